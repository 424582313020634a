#pragma once

#include "base/Math.h"

class CDevice;

// The one camera: placed around its target by pitch, yaw and roll (degrees)
// and a distance along its own z axis (negative: behind the target).
class CCamera {
public:
	float m_fPitch = 30.0f;
	float m_fYaw = 0.0f;
	float m_fDistance = -5.0f;
	float m_fRoll = 0.0f;
	CVector3 m_vTarget;
	CMatrix m_matWorld;
	CMatrix m_matView;

	// Rebuilds world and view from the fields, sets the view transform on the
	// device (when given) and copies the view into *outView (when given).
	void UpdateView(CDevice* device, CMatrix* outView = nullptr);
	// Back to the start: pitch 30, yaw 0, distance -5, roll 0, target origin.
	void Reset();
};

// A camera axis in world space: the unit axis "x", "y" or "z" turned by the
// camera angles named in `axes` ("x" pitch, "y" yaw, "z" roll).
CVector3* GetCameraAxis(CVector3* result, const CCamera* camera, const char* axes, char axis);
