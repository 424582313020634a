#pragma once

#include <cstdio>
#include <set>
#include <string>

#include "base/Messages.h"

// The game's trace and error lines, UTF-8 on standard output and flushed per line, and the lines for
// designers that name a file or a keyword, on standard error. One console serves a whole run: the
// application makes it first, and everything that writes a line is handed it.
class CConsole {
public:
	CConsole() = default;
	CConsole(const CConsole&) = delete;
	CConsole& operator=(const CConsole&) = delete;

	void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
	void Write(const std::string& text);
	// Everything written from now on is also appended to `capture` (null stops).
	void SetCapture(std::string* capture) { m_pCapture = capture; }

	// The language of the messages the console writes for players (English unless set).
	void SetLanguage(ELanguage language) { m_nLanguage = language; }
	ELanguage GetLanguage() const { return m_nLanguage; }
	// The message's text in the console's language.
	const char* Message(EMessage message) const { return MessageText(message, m_nLanguage); }

	// A line for designers.
	void Note(const char* format, ...) __attribute__((format(printf, 2, 3)));
	// A designer's note about one data file, given once a run: later notes about the same file are left
	// out, so a damaged or missing file (every keyword of it lost) gives one line, not one a keyword and
	// a read.
	void FileNote(const std::string& file, const char* format, ...) __attribute__((format(printf, 3, 4)));
	// Designer notes from now on are also appended to `capture` (null stops).
	void SetNoteCapture(std::string* capture) { m_pNoteCapture = capture; }

private:
	void WriteNote(const std::string& text);

	ELanguage m_nLanguage = LANGUAGE_ENGLISH;
	std::string* m_pCapture = nullptr;
	std::string* m_pNoteCapture = nullptr;
	// The files designers have had a note about in this run.
	std::set<std::string> m_NotedFiles;
};
