#pragma once

#include <cstdint>

// The game's random numbers, the same on every machine for a given seed, with
// the range of C's rand.
constexpr int kRandomMax = 32767;

class CRandom {
public:
	explicit CRandom(uint32_t seed = 1) : m_nState(seed) {}
	void Seed(uint32_t seed) { m_nState = seed; }
	// 0 to kRandomMax.
	int Next();

private:
	uint32_t m_nState;
};

// The gameplay generator: only updates draw from it, so a run with a fixed
// seed plays the same however many of its frames a machine finds time to draw.
void SeedRandom(uint32_t seed);
int Random();

// The generator of how things look while drawn (a flying drop's shimmer):
// only drawing takes from it. Seeded with the same seed as the gameplay one.
void SeedDrawRandom(uint32_t seed);
int DrawRandom();
