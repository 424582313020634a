#include "Generators.h"

void GenerateMeshes(const std::string& root) { (void)root; }
