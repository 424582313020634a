#pragma once

#include <string>

// The lettered pictures of the title, the results and the menus: Texture/TitleLogo.png,
// Texture/ResultLogo03.png and Texture/Menu.png.
void GeneratePictures(const std::string& root);
