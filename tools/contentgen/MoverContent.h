#pragma once

#include <string>

// What moves, opens or is carried: the key, the treasure chest, the goal's zone, the sliding platform
// and gate, the turnstile, their metal textures and their sounds.
void GenerateMoverContent(const std::string& root);
