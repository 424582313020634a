#pragma once

#include <string>

// The grey stone labyrinth's own pieces: the camp fire's gateway and the first stage's hint boards.
void GenerateStage1Content(const std::string& root);
