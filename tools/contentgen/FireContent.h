#pragma once

#include <string>

// The camp fire, the floor button, the wall lever, the hint boards that teach them and their sounds.
void GenerateFireContent(const std::string& root);
