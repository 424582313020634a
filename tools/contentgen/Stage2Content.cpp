#include "Generators.h"

void GenerateStage2Content(const std::string& root) { (void)root; }
