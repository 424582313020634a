#pragma once

#include <cstdint>

// Seeded, tileable noise for the generated textures. Every function takes the
// period in lattice cells, so a texture built from them wraps seamlessly when
// the sample coordinates run over exactly one period. Beside it the scalar
// helpers every picture and shape uses.

constexpr float kPi = 3.14159265f;

uint32_t HashInts(uint32_t seed, int32_t x, int32_t y);
// 0..1 from the hash.
float HashUnit(uint32_t seed, int32_t x, int32_t y);

// Smooth value noise in 0..1 at (x, y), repeating every periodX cells along
// x and periodY cells along y (different periods stretch it, as wood grain).
float TileNoise(uint32_t seed, float x, float y, int periodX, int periodY);
// Sum of octaves of TileNoise, normalised to 0..1. The periods double with
// each octave, so the sum tiles as well.
float TileFbm(uint32_t seed, float x, float y, int periodX, int periodY, int octaves, float gain = 0.5f);
inline float TileFbm(uint32_t seed, float x, float y, int period, int octaves) {
	return TileFbm(seed, x, y, period, period, octaves);
}

// Jittered-grid cells repeating every `period` cells: the distances to the
// nearest and second-nearest feature point and the nearest cell's id.
struct CCellSample {
	float m_fNearest = 0.0f;
	float m_fSecond = 0.0f;
	uint32_t m_nCellId = 0;
};
CCellSample TileCells(uint32_t seed, float x, float y, int period, float jitter = 0.8f);

float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float x);
