/*
 * Casts rays at objects by carrying the ray into each mesh's own space and intersecting it there.
 * RayHitObject tests one object; the three list walks call it and keep the smallest nonzero t, so
 * 0 serves both as "no hit" and as the empty starting value. A list index they write stays
 * meaningful only while the list is unchanged, and NotifyHit takes such an index to pass a hit on
 * to its object.
 */
#include "object/Collision.h"

#include <algorithm>
#include <cmath>

#include "object/Placement.h"
#include "resource/MeshIntersect.h"
#include "resource/MeshManager.h"

float RayHitObject(const CObject* object, const CVector3* origin, const CVector3* direction, uint32_t* faceOut,
                   CVector3* normalOut, ERayBoundCheck boundCheck) {
	if (!object || !object->m_bCollide) return 0.0f;
	const CMeshData* mesh = object->m_pMesh;
	if (!mesh || !mesh->m_pXMesh) return 0.0f;

	const CMatrix& world = object->m_matWorld;
	const CVector3 position(world._41, world._42, world._43);
	const float r = Vec3Length(*origin - position);
	// The distance runs from the ray's start to the object's position, whatever the ray's
	// direction: with a bound of 5, a start 8 units away skips the object even when the ray points
	// at it.
	if (boundCheck && r > object->m_fBoundSize && object->m_fBoundSize != 0.0f) return 0.0f;

	// A world matrix flattened to nothing (a scale of 0) has no inverse: the object has no volume to hit,
	// and an identity in its place would test the mesh at the world's origin instead.
	CMatrix inverse;
	if (!MatrixInverse(&inverse, world)) return 0.0f;
	const CVector3 localOrigin = Vec3TransformCoord(*origin, inverse);
	// Not normalised: t keeps its meaning along the world direction.
	const CVector3 localDirection = Vec3TransformNormal(*direction, inverse);

	uint32_t face = 0;
	float t = 0.0f;
	const bool hit = IntersectMesh(*mesh->m_pXMesh, localOrigin, localDirection, &face, &t);
	if (!hit) return 0.0f;
	if (faceOut) *faceOut = face;
	// A face without a stored normal leaves normalOut untouched, though the hit still counts.
	if (normalOut && face < mesh->m_pFaceNormals.size()) {
		*normalOut = Vec3Normalize(Vec3TransformNormal(mesh->m_pFaceNormals[face], world));
	}
	return t;
}

float RayNearestDistance(const CObjectList* list, const CVector3* origin, const CVector3* direction) {
	if (!list) return 0.0f;
	float best = 0.0f;
	for (const CObject* object : *list) {
		const float t = RayHitObject(object, origin, direction, nullptr, nullptr);
		if (t != 0.0f && (best == 0.0f || t < best)) best = t;
	}
	return best;
}

float RayNearestHit(const CObjectList* list, const CVector3* origin, const CVector3* direction, int* indexOut,
                    int* faceOut, CVector3* normalOut, ERayBoundCheck boundCheck) {
	float best = 0.0f;
	const size_t count = list ? list->size() : 0;
	for (size_t i = 0; i < count; ++i) {
		uint32_t face = 0;
		CVector3 normal;
		const float t = RayHitObject((*list)[i], origin, direction, &face, &normal, boundCheck);
		// On equal distances the earlier object in the list stays the answer.
		if (t == 0.0f || (best != 0.0f && t >= best)) continue;
		best = t;
		if (indexOut) *indexOut = static_cast<int>(i);
		if (faceOut) *faceOut = static_cast<int>(face);
		if (normalOut) *normalOut = normal;
	}
	if (best == 0.0f) {
		if (faceOut) *faceOut = -1;
		if (normalOut) *normalOut = CVector3(0.0f, 0.0f, 0.0f);
		if (indexOut) *indexOut = -1;
	}
	return best;
}

float RayNearestViewHit(const CObjectList* list, const CVector3* origin, const CVector3* direction, float length,
                        int* indexOut, CVector3* normalOut) {
	float best = 0.0f;
	// The miss values are written first because any object below may be passed over.
	if (normalOut) *normalOut = CVector3(0.0f, 0.0f, 0.0f);
	if (indexOut) *indexOut = -1;
	const size_t count = list ? list->size() : 0;
	for (size_t i = 0; i < count; ++i) {
		const CObject* object = (*list)[i];
		if (!object || !object->m_bBlocksView) continue;
		const CVector3 centre = PositionOf(object->m_matWorld) - *origin;
		if (object->m_fBoundSize != 0.0f) {
			// Finds the segment's point nearest the centre. With length 10 and a centre 14 ahead
			// and 3 aside, along clamps to 10 and the squared distance is 16 + 9 = 25: a bound of
			// 4 skips the object, a bound of 5 still tests it.
			const float along = std::clamp(Vec3Dot(centre, *direction), 0.0f, length);
			if (Vec3LengthSq(centre - *direction * along) > object->m_fBoundSize * object->m_fBoundSize) continue;
		}
		// A segment wholly inside the room a mesh leaves free round its origin (a sky) meets none of it.
		if (object->m_pMesh && object->m_pMesh->m_fInnerRadius > 0.0f) {
			const CMatrix& m = object->m_matWorld;
			// The matrix rows are the scaled axes. Taking the shortest keeps the free radius from
			// being overstated: scales 2, 3 and 4 turn a radius of 10 into 20. With both ends
			// inside that sphere, the whole segment is.
			const float scale = std::sqrt(std::fmin(
			    std::fmin(m._11 * m._11 + m._12 * m._12 + m._13 * m._13, m._21 * m._21 + m._22 * m._22 + m._23 * m._23),
			    m._31 * m._31 + m._32 * m._32 + m._33 * m._33));
			const float inner = object->m_pMesh->m_fInnerRadius * scale;
			if (Vec3Length(centre) < inner && Vec3Length(centre - *direction * length) < inner) continue;
		}
		CVector3 normal;
		// The segment test above replaces the bound check, which would drop objects that merely
		// lie far from the start.
		const float t = RayHitObject(object, origin, direction, nullptr, &normal, BOUND_CHECK_OFF);
		if (t == 0.0f || t > length || (best != 0.0f && t >= best)) continue;
		best = t;
		if (indexOut) *indexOut = static_cast<int>(i);
		if (normalOut) *normalOut = normal;
	}
	return best;
}

void NotifyHit(const CObjectList* list, int index, int kind, CVector3 point, CVector3 direction) {
	// The index -1 left by a miss is ignored here, so callers can pass it unchecked.
	if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return;
	CObject* object = (*list)[index];
	if (object) object->ReceiveHit(kind, point, direction);
}
