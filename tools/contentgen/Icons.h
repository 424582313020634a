#pragma once

#include <string>

// The window icon at the desktop icon theme's sizes, as dir/NxN.png: for installing, not game content.
void GenerateIcons(const std::string& dir);
