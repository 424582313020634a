/*
 * Expands printf-style text and writes it to standard output or, for notes, to standard error.
 * Each write is flushed and then appended to the matching capture string, if one is set.
 */
#include "platform/Console.h"

#include <cstdarg>
#include <vector>

namespace {

std::string Format(const char* format, va_list args) {
	va_list copy;
	// The measuring pass uses up its va_list, so it gets a copy and args stays fresh for the
	// second pass.
	va_copy(copy, args);
	const int n = std::vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	if (n <= 0) return std::string();
	// The extra byte is for the terminator: a text of 5 characters needs 6.
	std::vector<char> buffer(static_cast<size_t>(n) + 1);
	std::vsnprintf(buffer.data(), buffer.size(), format, args);
	return std::string(buffer.data(), static_cast<size_t>(n));
}

}  // namespace

void CConsole::Write(const std::string& text) {
	(void)std::fwrite(text.data(), 1, text.size(), stdout);  // a console that takes nothing has no one to tell
	std::fflush(stdout);
	if (m_pCapture) m_pCapture->append(text);
}

void CConsole::Printf(const char* format, ...) {
	va_list args;
	va_start(args, format);
	const std::string text = Format(format, args);
	va_end(args);
	if (!text.empty()) Write(text);
}

void CConsole::WriteNote(const std::string& text) {
	(void)std::fwrite(text.data(), 1, text.size(), stderr);
	std::fflush(stderr);
	if (m_pNoteCapture) m_pNoteCapture->append(text);
}

void CConsole::Note(const char* format, ...) {
	va_list args;
	va_start(args, format);
	const std::string text = Format(format, args);
	va_end(args);
	WriteNote(text);
}

void CConsole::FileNote(const std::string& file, const char* format, ...) {
	// The insert succeeds only for a name not yet in the set, so it both tests and marks the file.
	if (!m_NotedFiles.insert(file).second) return;
	va_list args;
	va_start(args, format);
	const std::string text = Format(format, args);
	va_end(args);
	WriteNote(text);
}
