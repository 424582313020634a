#pragma once

#include <string>

// The double door and the key door with the walls they stand in, the wall torch and its flame sheet,
// and the doors' sounds.
void GenerateDoorContent(const std::string& root);
