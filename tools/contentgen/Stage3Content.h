#pragma once

#include <string>

// The marble water gardens' own pieces: the pivot gate, the wheel's lift and the key's tower, the lever's
// pool with its back wall, and the boards.
void GenerateStage3Content(const std::string& root);
