#pragma once

#include <string>

// The title and game music, the landing and the shot (Sound/*.wav).
void GenerateSounds(const std::string& root);
