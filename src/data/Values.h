#pragma once

#include <string>

#include "base/Math.h"

// Values from data-file tokens, read the way the data files were always read:
// an integer like atoi (optional blanks and sign, then digits, anything else
// ends it, no digits give 0), a number like atof, a vector as numbers between
// commas (5 gives 5,5,5; 1,2 gives 1,2,2).

int IntFromToken(const std::string& token);
float FloatFromToken(const std::string& token);
CVector3 VectorFromToken(const std::string& token);
