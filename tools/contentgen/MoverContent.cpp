#include "Generators.h"

void GenerateMoverContent(const std::string& root) { (void)root; }
