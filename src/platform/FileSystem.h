#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Paths from data files are relative to the content root (the working
// directory, see ChooseContentRoot). A backslash is a separator, and a name
// that differs only in letter case from a file on disk still finds it.
// Returns the path to open: the existing file when one matches, otherwise the
// path with its separators mended.
std::string ResolvePath(const std::string& path);

// Whether the path (through ResolvePath) names a regular file.
bool IsFile(const std::string& path);

// Reads a whole regular file (through ResolvePath); false when it cannot be
// read, is a pipe, device or folder, or is larger than maxBytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes = 256u << 20);

// Writes a whole file so that a reader sees either the old file or the new one, never a part: the text
// goes to a temporary file of its own in the same folder (made as needed, private to the user), which is
// flushed to the disk and then renamed over the path. False with a reason in *error; the old file is then
// left as it was, and no temporary file stays behind.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);
// The two halves of WriteFileAtomically, for a test that stops between them (as a crash would): the
// temporary file written and flushed beside the path (its name in *temporary), then renamed over it.
bool WriteTemporaryBeside(const std::string& path, const std::string& text, std::string* temporary, std::string* error);
bool ReplaceWithTemporary(const std::string& temporary, const std::string& path, std::string* error);
// Makes a folder and the folders above it that are missing, each private to the user (rwx------).
bool MakeFolders(const std::string& folder, std::string* error);

// The content folder of an executable in exeDir: content/ beside it (a build
// folder), else ../share/morrowgate/ (an installed game), else
// ../share/games/morrowgate/ (Debian's place for a game's data). Empty when
// none is a folder.
std::string FindContentBeside(const std::string& exeDir);

// Makes the content root the working directory: the current directory when it
// holds Data/ (a designer's folder), otherwise FindContentBeside of the
// executable's folder. False when none exists (the working directory is left
// as it is).
bool ChooseContentRoot(const char* argv0);
