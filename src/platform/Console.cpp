#include "platform/Console.h"

#include <cstdarg>
#include <set>
#include <vector>

namespace {
std::string* g_pCapture = nullptr;
std::string* g_pNoteCapture = nullptr;
// The files designers have had a note about in this run.
std::set<std::string>& NotedFiles() {
	static std::set<std::string> files;
	return files;
}

std::string Format(const char* format, va_list args) {
	va_list copy;
	va_copy(copy, args);
	const int n = std::vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	if (n <= 0) return std::string();
	std::vector<char> buffer(static_cast<size_t>(n) + 1);
	std::vsnprintf(buffer.data(), buffer.size(), format, args);
	return std::string(buffer.data(), static_cast<size_t>(n));
}
}  // namespace

void ConsoleWrite(const std::string& text) {
	std::fwrite(text.data(), 1, text.size(), stdout);
	std::fflush(stdout);
	if (g_pCapture) g_pCapture->append(text);
}

void ConsolePrintf(const char* format, ...) {
	va_list args;
	va_start(args, format);
	const std::string text = Format(format, args);
	va_end(args);
	if (!text.empty()) ConsoleWrite(text);
}

void SetConsoleCapture(std::string* capture) { g_pCapture = capture; }

namespace {
void WriteNote(const std::string& text) {
	std::fwrite(text.data(), 1, text.size(), stderr);
	std::fflush(stderr);
	if (g_pNoteCapture) g_pNoteCapture->append(text);
}
}  // namespace

void DesignerNote(const char* format, ...) {
	va_list args;
	va_start(args, format);
	const std::string text = Format(format, args);
	va_end(args);
	WriteNote(text);
}

void DesignerFileNote(const std::string& file, const char* format, ...) {
	if (!NotedFiles().insert(file).second) return;
	va_list args;
	va_start(args, format);
	const std::string text = Format(format, args);
	va_end(args);
	WriteNote(text);
}

void SetDesignerNoteCapture(std::string* capture) { g_pNoteCapture = capture; }
