#pragma once

#include <string>

// Pools and their rafts, waterwheels and the sluice gates they lift, with their pictures and sounds.
void GenerateWaterContent(const std::string& root);
