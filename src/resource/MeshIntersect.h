#pragma once

#include <cstdint>

#include "base/Math.h"
#include "platform/MeshGeometry.h"

// The nearest triangle of the mesh met by the ray origin + t * dir with t >= 0.
// Both sides of a triangle count. The direction is used as given, so t is in
// units of its length. False (outputs untouched) when nothing is hit; a mesh
// without faces never hits.
bool IntersectMesh(const CMeshGeometry& mesh, const CVector3& origin, const CVector3& dir, uint32_t* face, float* t);
