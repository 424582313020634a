#include "Generators.h"

void GenerateFireContent(const std::string& root) { (void)root; }
