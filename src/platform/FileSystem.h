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

// Reads a whole regular file (through ResolvePath); false when it cannot be
// read, is a pipe, device or folder, or is larger than maxBytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes = 256u << 20);

// Makes the content root the working directory: the current directory when it
// holds Data/, otherwise the content folder installed beside the executable.
// False when neither exists (the working directory is left as it is).
bool ChooseContentRoot(const char* argv0);
