/*
 * Runs two linear congruential generators with separate states, so taking numbers from one never
 * shifts the other's sequence.
 */
#include "platform/Random.h"

namespace {
CRandom g_Random;
CRandom g_DrawRandom;
}  // namespace

int CRandom::Next() {
	m_nState = m_nState * 214013u + 2531011u;
	// Seed 1 gives 41 first.
	return static_cast<int>((m_nState >> 16) & 0x7FFF);
}

void SeedRandom(uint32_t seed) { g_Random.Seed(seed); }

int Random() { return g_Random.Next(); }

void SeedDrawRandom(uint32_t seed) { g_DrawRandom.Seed(seed); }

int DrawRandom() { return g_DrawRandom.Next(); }
