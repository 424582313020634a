#pragma once

#include "base/Lighting.h"
#include "base/Math.h"

// What the bounds of a draw tell before anything is drawn: whether it can be
// seen at all, and which lights can change its colour. A draw wholly outside
// the view leaves no pixel, and a point or spot light adds nothing to a pixel
// farther from it than its range, so such draws and lights can be left out
// without changing a single pixel; a software rasteriser then spends its time
// only on what is on screen and the lights near it.

struct SBounds {
	CVector3 m_vMin;
	CVector3 m_vMax;
	bool m_bEmpty = true;

	void Add(const CVector3& point);
};

// The axis-aligned box around the box b once the affine world matrix has
// moved it (a tight fit for turns by right angles).
SBounds TransformBounds(const SBounds& b, const CMatrix& world);

// False only when the light surely adds nothing anywhere in the bounds.
// Directional lights reach everything; empty bounds are reached by nothing.
bool LightReaches(const CLight& light, const SBounds& bounds);

// True when no light can add anything to a draw with this material: its
// ambient is black, and the diffuse term is left out (no normals) or comes
// from a black material diffuse (a sky that only glows by its emissive).
bool LightsAddNothing(const CMaterial& material, bool hasNormal, bool vertexDiffuse);

// True when the box, taken through the matrix into clip space (depth 0 to w),
// lies wholly beyond one side of the view volume. Empty bounds are never seen.
bool BoundsOutsideView(const SBounds& bounds, const CMatrix& worldViewProj);

// The rectangle the box covers on screen, in normalised device coordinates
// (-1 to 1 across the view), written to ndc as min x, min y, max x, max y.
// False when it cannot be told: some corner lies at or behind the eye, or a
// value is not a number. Empty bounds cover nothing and give an empty rectangle.
bool ProjectedBounds(const SBounds& bounds, const CMatrix& worldViewProj, float ndc[4]);
