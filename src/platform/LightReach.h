#pragma once

#include "platform/Device.h"
#include "platform/Math.h"

// Which lights can change the colour of a draw. A point or spot light adds
// nothing at all to a pixel farther from it than its range, so a light whose
// range sphere misses the bounds of what is drawn can be left out of that draw
// without changing a single pixel; the frame then costs only the lights near
// each object, which a software rasteriser needs.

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
