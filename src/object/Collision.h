#pragma once

#include <cstdint>

#include "object/Object.h"

// Whether a ray passes over an object whose bound it starts outside of. The game always checks; a
// benchmark switches it off to measure what the check is worth.
enum ERayBoundCheck : bool {
	BOUND_CHECK_OFF = false,
	BOUND_CHECK_ON = true,
};

// Ray casts against the meshes of objects. A returned distance is the ray
// parameter t (hit = origin + t * direction); 0 means nothing was hit.
float RayHitObject(const CObject* object, const CVector3* origin, const CVector3* direction, uint32_t* faceOut,
                   CVector3* normalOut, ERayBoundCheck boundCheck = BOUND_CHECK_ON);
float RayNearestDistance(const CObjectList* list, const CVector3* origin, const CVector3* direction);
// Writes the list index, face index and world normal of the nearest hit, or
// -1, -1 and (0, 0, 0) when nothing was hit.
float RayNearestHit(const CObjectList* list, const CVector3* origin, const CVector3* direction, int* indexOut,
                    int* faceOut, CVector3* normalOut, ERayBoundCheck boundCheck = BOUND_CHECK_ON);
// The nearest hit within `length` along a unit direction, of the objects the camera cannot look through
// (m_bBlocksView), however far from them the ray starts: only an object whose bound the segment misses is
// skipped. Writes the hit's list index and world normal, or -1 and (0, 0, 0) when nothing was hit.
float RayNearestViewHit(const CObjectList* list, const CVector3* origin, const CVector3* direction, float length,
                        int* indexOut, CVector3* normalOut);
void NotifyHit(const CObjectList* list, int index, int kind, CVector3 point, CVector3 direction);
