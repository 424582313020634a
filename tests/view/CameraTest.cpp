#include <gtest/gtest.h>

#include <cmath>

#include "support/FakeDevice.h"
#include "view/Camera.h"

namespace {

void ExpectNear(const CVector3& actual, const CVector3& expected) {
	EXPECT_NEAR(actual.x, expected.x, 1e-4f);
	EXPECT_NEAR(actual.y, expected.y, 1e-4f);
	EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

CVector3 Row(const CMatrix& m, int row) { return CVector3(m.m[row][0], m.m[row][1], m.m[row][2]); }

TEST(CameraTest, StartCameraLooksAtTheOriginFromAboveAndBehind) {
	CCamera camera;
	CFakeDevice device;
	camera.UpdateView(&device);
	const CVector3 eye = Row(camera.m_matWorld, 3);
	EXPECT_NEAR(Vec3Length(eye), 5.0f, 1e-5f);
	EXPECT_GT(eye.y, 0.0f);
	EXPECT_LT(eye.z, 0.0f);
	ExpectNear(eye, CVector3(0.0f, 2.5f, -4.330127f));
	// The origin is straight ahead of the eye in view space.
	ExpectNear(Vec3TransformCoord(CVector3(0, 0, 0), device.GetTransform(TS_VIEW)), CVector3(0, 0, 5));
}

TEST(CameraTest, UpdateViewPlacesTheEyeAroundTheTarget) {
	struct SCase {
		float m_fPitch, m_fYaw, m_fRoll, m_fDistance;
		CVector3 m_vTarget;
		CVector3 m_vEye;
		CVector3 m_vUp;
	};
	const SCase cases[] = {
	    // Straight behind: eye on -z of the target.
	    {0, 0, 0, -4, CVector3(1, 2, 3), CVector3(1, 2, -1), CVector3(0, 1, 0)},
	    // Pitched 90 degrees: looking straight down, up points along +z.
	    {90, 0, 0, -2, CVector3(1, 2, 3), CVector3(1, 4, 3), CVector3(0, 0, 1)},
	    // Turned 90 degrees to the right: the eye moves to -x.
	    {0, 90, 0, -2, CVector3(0, 0, 0), CVector3(-2, 0, 0), CVector3(0, 1, 0)},
	    // Roll turns the picture about the line of sight, the eye stays.
	    {0, 0, 90, -3, CVector3(0, 1, 0), CVector3(0, 1, -3), CVector3(-1, 0, 0)},
	    // A positive distance puts the eye in front, looking away.
	    {0, 0, 0, 2, CVector3(0, 0, 0), CVector3(0, 0, 2), CVector3(0, 1, 0)},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(testing::Message() << c.m_fPitch << " " << c.m_fYaw << " " << c.m_fRoll << " " << c.m_fDistance);
		CCamera camera;
		camera.m_fPitch = c.m_fPitch;
		camera.m_fYaw = c.m_fYaw;
		camera.m_fRoll = c.m_fRoll;
		camera.m_fDistance = c.m_fDistance;
		camera.m_vTarget = c.m_vTarget;
		CFakeDevice device;
		CMatrix copy;
		camera.UpdateView(&device, &copy);
		ExpectNear(Row(camera.m_matWorld, 3), c.m_vEye);
		ExpectNear(Row(camera.m_matWorld, 1), c.m_vUp);
		EXPECT_TRUE(copy == camera.m_matView);
		EXPECT_TRUE(device.GetTransform(TS_VIEW) == camera.m_matView);
		// The view undoes the camera's own transform.
		ExpectNear(Vec3TransformCoord(c.m_vEye, camera.m_matView), CVector3(0, 0, 0));
		ExpectNear(Vec3TransformCoord(c.m_vTarget, camera.m_matView), CVector3(0, 0, -c.m_fDistance));
	}
}

TEST(CameraTest, ResetReturnsToTheStartCamera) {
	CCamera camera;
	camera.m_fPitch = 10;
	camera.m_fYaw = 20;
	camera.m_fRoll = 30;
	camera.m_fDistance = -40;
	camera.m_vTarget = CVector3(1, 2, 3);
	camera.Reset();
	EXPECT_EQ(camera.m_fPitch, 30.0f);
	EXPECT_EQ(camera.m_fYaw, 0.0f);
	EXPECT_EQ(camera.m_fRoll, 0.0f);
	EXPECT_EQ(camera.m_fDistance, -5.0f);
	ExpectNear(camera.m_vTarget, CVector3(0, 0, 0));
}

TEST(CameraAxisTest, AxesTextSelectsTheCameraAngles) {
	CCamera camera;
	camera.m_fPitch = 30;
	camera.m_fYaw = 90;
	camera.m_fRoll = 45;
	const float h = std::sqrt(0.5f);
	struct SCase {
		const char* m_pAxes;
		char m_cAxis;
		CVector3 m_vExpected;
	};
	const SCase cases[] = {
	    // Forward without roll: pitched down 30 degrees, then turned to +x.
	    {"xy", 'z', CVector3(0.866025f, -0.5f, 0)},
	    {"yx", 'z', CVector3(0.866025f, -0.5f, 0)},
	    {"xy", 'x', CVector3(0, 0, -1)},
	    {"xy", 'y', CVector3(0.5f, 0.866025f, 0)},
	    {"z", 'x', CVector3(h, h, 0)},
	    {"xyz", 'z', CVector3(0.866025f, -0.5f, 0)},
	    {"", 'y', CVector3(0, 1, 0)},
	    // A repeated or foreign letter drops every angle: the plain axis.
	    {"xx", 'z', CVector3(0, 0, 1)},
	    {"yxy", 'x', CVector3(1, 0, 0)},
	    {"xw", 'y', CVector3(0, 1, 0)},
	    {"X", 'z', CVector3(0, 0, 1)},
	    // Longer than three letters: nothing at all.
	    {"xyzx", 'z', CVector3(0, 0, 0)},
	    {"xyzw", 'x', CVector3(0, 0, 0)},
	    // An axis letter that is not x, y or z has no direction.
	    {"xy", 'q', CVector3(0, 0, 0)},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(testing::Message() << '"' << c.m_pAxes << "\" " << c.m_cAxis);
		CVector3 result(9, 9, 9);
		EXPECT_EQ(GetCameraAxis(&result, &camera, c.m_pAxes, c.m_cAxis), &result);
		ExpectNear(result, c.m_vExpected);
	}
}

}  // namespace
