#include "Generators.h"

void GenerateSounds(const std::string& root) { (void)root; }
