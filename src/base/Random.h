#pragma once

#include <cstdint>

// The game's random numbers, the same on every machine for a given seed, with
// the range of C's rand. The game keeps two generators, seeded alike: the
// gameplay one, which only updates draw from, so a run with a fixed seed plays
// the same however many of its frames a machine finds time to draw; and the
// one for how things look while drawn (a flying drop's shimmer), which only
// drawing takes from.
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
