#include "Generators.h"

void GenerateWaterContent(const std::string& root) { (void)root; }
