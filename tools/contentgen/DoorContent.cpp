#include "Generators.h"

void GenerateDoorContent(const std::string& root) { (void)root; }
