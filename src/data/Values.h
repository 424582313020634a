#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/Rect.h"

// The value readers every loader uses on the file the text reader has open,
// one token per value. Numbers are read the way the data files were always
// read: an integer like atoi (optional blanks and sign, then digits, anything
// else ends it, no digits give 0), a number like atof.

int IntFromToken(const std::string& token);
float FloatFromToken(const std::string& token);

// A mesh, picture or sound file name, as written.
std::string ReadFileName();
// A file name where "0" means none: empty for "0".
std::string ReadFileNameOrNone();
// One "x,y,z" token (5 gives 5,5,5; 1,2 gives 1,2,2).
CVector3 ReadVectorValue();
int ReadInt();
float ReadFloat();
// An integer whose only meaning is zero or not.
bool ReadFlag();
// Four integers: left, top, right, bottom.
CRect ReadRect();

// Opens the file at the keyword, reads one value or one rectangle and closes it again.
std::string ReadValueAt(const std::string& file, const std::string& keyword);
CRect ReadRectAt(const std::string& file, const std::string& keyword);
