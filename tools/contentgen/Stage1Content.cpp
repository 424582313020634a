#include "Generators.h"

void GenerateStage1Content(const std::string& root) { (void)root; }
