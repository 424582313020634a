#pragma once

#include <string>

// The lettered pictures of the title and the results: Texture/TitleLogo.png and Texture/ResultLogo03.png.
void GeneratePictures(const std::string& root);
