#include "Generators.h"

void GenerateTextures(const std::string& root) { (void)root; }
