#pragma once

#include <string>

#include "kit/MeshBuilder.h"

// Pools and their rafts, waterwheels and the sluice gates they lift, with their pictures and sounds.
void GenerateWaterContent(const std::string& root);

// What a stage's own pool is built of, the same as the family's pool.
// The bed stands this high above the ground the basin stands on, and the walls this high.
constexpr float kPoolBed = 0.1f;
constexpr float kPoolRim = 1.6f;
// The basin's stone: moss-grown walls, a slate coping and a greenish bed.
struct CPoolMaterials {
	int m_nWall, m_nCoping, m_nBed;
};
CPoolMaterials AddPoolMaterials(CMeshBuilder& mesh);
// Collision only: the faces the pool's water meets, facing into it, with a water material of their own:
// the bed at height `bed` and the four sides up to `top`, the one at -x up to `backTop`.
void AddWaterTray(CMeshBuilder& mesh, float halfX, float halfZ, float bed, float top, float backTop);
