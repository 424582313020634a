#include "Generators.h"

void GeneratePictures(const std::string& root) { (void)root; }
