/*
 * Finds the nearest face along a ray by testing the triangles in index order and keeping the
 * smallest ray parameter, with the outputs written after the whole walk.
 */
#include "resource/MeshIntersect.h"

#include <cmath>

namespace {

// Two-sided ray/triangle test (Moller-Trumbore); the parameter along the ray
// on a hit with t >= 0.
bool IntersectTriangle(const CVector3& origin, const CVector3& dir, const CVector3& v0, const CVector3& v1,
                       const CVector3& v2, float* t) {
	const CVector3 edge1 = v1 - v0;
	const CVector3 edge2 = v2 - v0;
	const CVector3 p = Vec3Cross(dir, edge2);
	const float det = Vec3Dot(edge1, p);
	// Zero means the ray runs parallel to the triangle or the triangle has no area. The sign is
	// not tested, which is what makes both sides count.
	if (det == 0.0f || !std::isfinite(det)) return false;
	const float invDet = 1.0f / det;
	const CVector3 s = origin - v0;
	const float u = Vec3Dot(s, p) * invDet;
	if (u < 0.0f || u > 1.0f) return false;
	const CVector3 q = Vec3Cross(s, edge1);
	const float v = Vec3Dot(dir, q) * invDet;
	if (v < 0.0f || u + v > 1.0f) return false;
	const float hit = Vec3Dot(edge2, q) * invDet;
	// Written as a negation so that NaN is rejected too.
	if (!(hit >= 0.0f)) return false;
	*t = hit;
	return true;
}

}  // namespace

bool IntersectMesh(const CMeshGeometry& mesh, const CVector3& origin, const CVector3& dir, uint32_t* face, float* t) {
	const uint32_t faceCount = mesh.GetNumFaces();
	const size_t vertexCount = mesh.m_Vertices.size();
	bool found = false;
	float best = 0.0f;
	uint32_t bestFace = 0;
	for (uint32_t f = 0; f < faceCount; ++f) {
		const uint32_t* index = &mesh.m_Indices[static_cast<size_t>(f) * 3];
		// A face that names a vertex beyond the array is skipped instead of being read out of
		// bounds.
		if (index[0] >= vertexCount || index[1] >= vertexCount || index[2] >= vertexCount) continue;
		float hit;
		if (!IntersectTriangle(origin, dir, mesh.m_Vertices[index[0]].m_vPos, mesh.m_Vertices[index[1]].m_vPos,
		                       mesh.m_Vertices[index[2]].m_vPos, &hit)) {
			continue;
		}
		// On a tie the face with the lower index stays.
		if (found && hit >= best) continue;
		found = true;
		best = hit;
		bestFace = f;
	}
	if (!found) return false;
	if (face) *face = bestFace;
	if (t) *t = best;
	return true;
}
