#include "Generators.h"
#include "MaterialTextures.h"

void GenerateMeshes(const std::string& root) { GenerateMaterialTextures(root); }
