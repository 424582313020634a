/*
 * Computes repeatable noise by hashing integer lattice points. HashInts is the root: HashUnit
 * turns its bits into a float, TileNoise blends four such floats, TileFbm layers octaves of
 * TileNoise, and TileCells takes point positions and cell ids from the hash. Nothing keeps state,
 * so equal arguments give equal results. Tiling comes from wrapping the lattice coordinates before
 * they are hashed, so periods must be above zero.
 */
#include "Procedural.h"

#include <cmath>

namespace {

// C++ keeps the sign of v in a remainder: -1 % 4 is -1, which the added period turns into 3.
int Wrap(int v, int period) {
	const int m = v % period;
	return m < 0 ? m + period : m;
}

float Fade(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

uint32_t HashInts(uint32_t seed, int32_t x, int32_t y) {
	uint32_t h = seed * 0x9E3779B1u;
	h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
	h = (h << 13) | (h >> 19);
	h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
	h ^= h >> 16;
	h *= 0x7FEB352Du;
	h ^= h >> 15;
	h *= 0x846CA68Bu;
	h ^= h >> 16;
	return h;
}

float HashUnit(uint32_t seed, int32_t x, int32_t y) {
	// 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, just below 1.
	return static_cast<float>(HashInts(seed, x, y) >> 8) / 16777216.0f;
}

float TileNoise(uint32_t seed, float x, float y, int periodX, int periodY) {
	const float fx = std::floor(x);
	const float fy = std::floor(y);
	const int ix = static_cast<int>(fx);
	const int iy = static_cast<int>(fy);
	const float tx = Fade(x - fx);
	const float ty = Fade(y - fy);
	const int x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
	const int y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
	const float a = HashUnit(seed, x0, y0);
	const float b = HashUnit(seed, x1, y0);
	const float c = HashUnit(seed, x0, y1);
	const float d = HashUnit(seed, x1, y1);
	const float top = a + (b - a) * tx;
	const float bottom = c + (d - c) * tx;
	return top + (bottom - top) * ty;
}

float TileFbm(uint32_t seed, float x, float y, int periodX, int periodY, int octaves, float gain) {
	float sum = 0.0f;
	float norm = 0.0f;
	float amp = 1.0f;
	float scale = 1.0f;
	for (int i = 0; i < octaves; ++i) {
		const int k = 1 << i;
		sum += amp * TileNoise(seed + static_cast<uint32_t>(i) * 1013u, x * scale, y * scale, periodX * k, periodY * k);
		norm += amp;
		amp *= gain;
		scale *= 2.0f;
	}
	// octaves must be at least 1, or this divides zero by zero.
	return sum / norm;
}

CCellSample TileCells(uint32_t seed, float x, float y, int period, float jitter) {
	const int ix = static_cast<int>(std::floor(x));
	const int iy = static_cast<int>(std::floor(y));
	CCellSample out;
	out.m_fNearest = 1e9f;
	out.m_fSecond = 1e9f;
	for (int dy = -2; dy <= 2; ++dy) {
		for (int dx = -2; dx <= 2; ++dx) {
			const int cx = ix + dx;
			const int cy = iy + dy;
			const int wx = Wrap(cx, period);
			const int wy = Wrap(cy, period);
			// The hash takes the wrapped cell but the position the unwrapped one; with wx here, a
			// point across the seam would lie a whole period away.
			const float px = static_cast<float>(cx) + 0.5f + (HashUnit(seed, wx, wy) - 0.5f) * jitter;
			const float py = static_cast<float>(cy) + 0.5f + (HashUnit(seed + 7u, wx, wy) - 0.5f) * jitter;
			const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
			if (d < out.m_fNearest) {
				out.m_fSecond = out.m_fNearest;
				out.m_fNearest = d;
				out.m_nCellId = HashInts(seed + 13u, wx, wy);
			} else if (d < out.m_fSecond) {
				out.m_fSecond = d;
			}
		}
	}
	return out;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float SmoothStep(float edge0, float edge1, float x) {
	// The edges must differ. Swapped edges give a falling ramp: edges 1 and 0 with x = 0.25 give t
	// = 0.75.
	const float t = Clamp01((x - edge0) / (edge1 - edge0));
	return t * t * (3.0f - 2.0f * t);
}
