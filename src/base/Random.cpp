/*
 * Advances a linear congruential generator, wrapping modulo 2^32, and returns bits 16 to 30 of its
 * state.
 */
#include "base/Random.h"

int CRandom::Next() {
	m_nState = m_nState * 214013u + 2531011u;
	return static_cast<int>((m_nState >> 16) & 0x7FFF);
}
