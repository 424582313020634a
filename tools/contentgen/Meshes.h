#pragma once

#include <string>

// The stages' building blocks in both looks, the player and its water, the title scene, the skies and
// the props (Xfile/*.x), and the surface textures their materials name.
void GenerateMeshes(const std::string& root);
