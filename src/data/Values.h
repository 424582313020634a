#pragma once

#include <string>

// Numbers from data-file tokens, read the way the data files were always read:
// an integer like atoi (optional blanks and sign, then digits, anything else
// ends it, no digits give 0), a number like atof.

int IntFromToken(const std::string& token);
float FloatFromToken(const std::string& token);
