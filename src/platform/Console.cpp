#include "platform/Console.h"

#include <cstdarg>
#include <vector>

namespace {
std::string* g_pCapture = nullptr;
}

void ConsoleWrite(const std::string& text) {
	std::fwrite(text.data(), 1, text.size(), stdout);
	std::fflush(stdout);
	if (g_pCapture) g_pCapture->append(text);
}

void ConsolePrintf(const char* format, ...) {
	va_list args;
	va_start(args, format);
	va_list copy;
	va_copy(copy, args);
	const int n = std::vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	if (n > 0) {
		std::vector<char> buffer(static_cast<size_t>(n) + 1);
		std::vsnprintf(buffer.data(), buffer.size(), format, args);
		ConsoleWrite(std::string(buffer.data(), static_cast<size_t>(n)));
	}
	va_end(args);
}

void SetConsoleCapture(std::string* capture) { g_pCapture = capture; }

void DesignerNote(const char* format, ...) {
	va_list args;
	va_start(args, format);
	std::vfprintf(stderr, format, args);
	va_end(args);
	std::fflush(stderr);
}
