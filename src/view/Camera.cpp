/*
 * Derives the camera's matrices from its angles, distance and target, and gives axes turned by
 * chosen angles. A changed field reaches the matrices only at the next UpdateView; GetCameraAxis
 * reads the angles directly and does not need that call.
 */
#include "view/Camera.h"

#include <cstring>

#include "platform/Device.h"

void CCamera::UpdateView(CDevice* device, CMatrix* outView) {
	const CMatrix t1 = MatrixTranslation(0.0f, 0.0f, m_fDistance);
	const CMatrix r = MatrixRotationYawPitchRoll(m_fYaw * kDegToRad, m_fPitch * kDegToRad, m_fRoll * kDegToRad);
	const CMatrix t2 = MatrixTranslation(m_vTarget.x, m_vTarget.y, m_vTarget.z);
	// Applied left to right: back off along z, turn, then move to the target. The turn therefore
	// orbits the target, and the view is this placement inverted.
	m_matWorld = t1 * r * t2;
	m_matView = MatrixInverse(m_matWorld);
	if (device) device->SetTransform(TS_VIEW, m_matView);
	if (outView) *outView = m_matView;
}

void CCamera::Reset() {
	m_fPitch = 30.0f;
	m_fYaw = 0.0f;
	m_fDistance = -5.0f;
	m_fRoll = 0.0f;
	m_vTarget = CVector3(0.0f, 0.0f, 0.0f);
}

CVector3* GetCameraAxis(CVector3* result, const CCamera* camera, const char* axes, char axis) {
	*result = CVector3(0.0f, 0.0f, 0.0f);
	// A null or overlong list gives the zero vector, while a bad letter below gives the unturned
	// axis.
	if (!axes || std::strlen(axes) > 3) return result;

	bool pitch = false, yaw = false, roll = false;
	for (const char* p = axes; *p; ++p) {
		bool* slot = nullptr;
		if (*p == 'x') slot = &pitch;
		else if (*p == 'y') slot = &yaw;
		else if (*p == 'z') slot = &roll;
		if (!slot || *slot) {
			// A foreign or repeated letter drops every selection.
			pitch = yaw = roll = false;
			break;
		}
		*slot = true;
	}

	const CMatrix r =
	    MatrixRotationYawPitchRoll(yaw ? camera->m_fYaw * kDegToRad : 0.0f, pitch ? camera->m_fPitch * kDegToRad : 0.0f,
	                               roll ? camera->m_fRoll * kDegToRad : 0.0f);
	CVector3 unit;
	if (axis == 'x') unit = CVector3(1, 0, 0);
	else if (axis == 'y') unit = CVector3(0, 1, 0);
	else if (axis == 'z') unit = CVector3(0, 0, 1);
	*result = Vec3TransformNormal(unit, r);
	return result;
}
