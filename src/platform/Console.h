#pragma once

#include <cstdio>
#include <string>

// The game's trace and error lines: UTF-8 on standard output, flushed per line.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsoleWrite(const std::string& text);

// Everything written from now on is also appended to `capture` (null stops).
void SetConsoleCapture(std::string* capture);
// Lines for designers that name a file or a keyword go to standard error.
void DesignerNote(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A designer's note about one data file, given once a run: later notes about the same file are left
// out, so a damaged or missing file (every keyword of it lost) gives one line, not one a keyword and
// a read.
void DesignerFileNote(const std::string& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Designer notes from now on are also appended to `capture` (null stops).
void SetDesignerNoteCapture(std::string* capture);
