#pragma once

#include <string>

// The glyph atlas the game letters run-time text with (values on the options screen, key names on the
// boards): Texture/Font.png and its metrics, Texture/Font.txt.
void GenerateFontAtlas(const std::string& root);
