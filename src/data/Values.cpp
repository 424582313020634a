#include "data/Values.h"

#include <cstdlib>

int IntFromToken(const std::string& token) { return std::atoi(token.c_str()); }

float FloatFromToken(const std::string& token) { return static_cast<float>(std::atof(token.c_str())); }
