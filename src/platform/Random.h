#pragma once

#include <cstdint>

// The game's one random generator, the same on every machine for a given seed.
constexpr int kRandomMax = 32767;

void SeedRandom(uint32_t seed);
// 0 to kRandomMax.
int Random();
