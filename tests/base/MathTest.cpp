/*
 * Pins down the conventions of the vector and matrix functions: row vectors, a left-handed world
 * and depth from 0 to 1. Points and directions go through the builders' matrices and are compared
 * with hand-worked results by the two Near helpers, which allow for float rounding. Matrices are
 * also checked against products of simpler ones, and inverses by multiplying back to the identity.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Math.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kEps = 1e-5f;

::testing::AssertionResult Near(const CVector3& a, const CVector3& b, float eps = kEps) {
	// The tolerance applies to each component, not to the distance between the points. A NaN
	// component makes its comparison false and so fails.
	if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps) {
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
	                                     << b.y << ", " << b.z << ")";
}

::testing::AssertionResult Near(const CMatrix& a, const CMatrix& b, float eps = kEps) {
	for (int r = 0; r < 4; ++r) {
		for (int c = 0; c < 4; ++c) {
			if (std::fabs(a.m[r][c] - b.m[r][c]) > eps) {
				// Reports the first differing element by its one-based name, so r = 3, c = 2 reads
				// _43.
				return ::testing::AssertionFailure()
				       << "element _" << r + 1 << c + 1 << ": " << a.m[r][c] << " vs " << b.m[r][c];
			}
		}
	}
	return ::testing::AssertionSuccess();
}

struct STransformCase {
	const char* m_pName;
	CMatrix m_mat;
	CVector3 m_vIn;
	CVector3 m_vCoord;   // the point moved
	CVector3 m_vNormal;  // the direction turned
};

TEST(Math, BuildersMovePointsAndDirectionsAsInALeftHandedWorld) {
	const float h = kPi / 2;
	// Each order case is chosen so that the wrong order gives another answer. In "roll before
	// pitch", right rolls to up and then pitches to forward; pitching first would leave right
	// alone and end at up.
	const STransformCase cases[] = {
	    {"translation moves points, not directions", MatrixTranslation(1, 2, 3), {1, 1, 1}, {2, 3, 4}, {1, 1, 1}},
	    {"scaling", MatrixScaling(2, 3, 4), {1, 1, 1}, {2, 3, 4}, {2, 3, 4}},
	    // Yaw right: forward (+z) turns to the right (+x), right turns to the back.
	    {"yaw turns forward to the right", MatrixRotationY(h), {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
	    {"yaw turns right to the back", MatrixRotationY(h), {1, 0, 0}, {0, 0, -1}, {0, 0, -1}},
	    // Pitch down: forward turns down, up turns forward.
	    {"pitch turns forward down", MatrixRotationX(h), {0, 0, 1}, {0, -1, 0}, {0, -1, 0}},
	    {"pitch turns up forward", MatrixRotationX(h), {0, 1, 0}, {0, 0, 1}, {0, 0, 1}},
	    {"roll turns right to up", MatrixRotationZ(h), {1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
	    // Roll first, then pitch, then yaw.
	    {"pitch before yaw", MatrixRotationYawPitchRoll(h, h, 0), {0, 0, 1}, {0, -1, 0}, {0, -1, 0}},
	    {"roll before pitch", MatrixRotationYawPitchRoll(0, h, h), {1, 0, 0}, {0, 0, 1}, {0, 0, 1}},
	    {"roll, pitch, yaw together", MatrixRotationYawPitchRoll(h, h, h), {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
	    // Row vectors: the left matrix acts first.
	    {"translate then scale", MatrixTranslation(1, 0, 0) * MatrixScaling(2, 2, 2), {0, 0, 0}, {2, 0, 0}, {0, 0, 0}},
	    {"scale then translate", MatrixScaling(2, 2, 2) * MatrixTranslation(1, 0, 0), {0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
	    {"multiply is the operator",
	     MatrixMultiply(MatrixRotationY(h), MatrixTranslation(0, 0, 5)),
	     {0, 0, 1},
	     {1, 0, 5},
	     {1, 0, 0}},
	};
	for (const STransformCase& c : cases) {
		EXPECT_TRUE(Near(Vec3TransformCoord(c.m_vIn, c.m_mat), c.m_vCoord)) << c.m_pName;
		EXPECT_TRUE(Near(Vec3TransformNormal(c.m_vIn, c.m_mat), c.m_vNormal)) << c.m_pName;
	}
}

TEST(Math, YawPitchRollIsRollThenPitchThenYawForAnyAngles) {
	// Three different angles, none a quarter turn, keep the elements from collapsing to 0 or 1,
	// where a swapped angle or sign could hide.
	const float yaw = 0.7f, pitch = -0.4f, roll = 1.9f;
	const CMatrix expected = MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
	EXPECT_TRUE(Near(MatrixRotationYawPitchRoll(yaw, pitch, roll), expected));
}

TEST(Math, InverseUndoesAndSingularMatricesAreRefused) {
	const CMatrix m =
	    MatrixScaling(2, 0.5f, 3) * MatrixRotationYawPitchRoll(0.3f, 1.1f, -0.6f) * MatrixTranslation(4, -2, 7);
	CMatrix inverse;
	ASSERT_TRUE(MatrixInverse(&inverse, m));
	// Both products are checked, and a default CMatrix is the identity.
	EXPECT_TRUE(Near(m * inverse, CMatrix()));
	EXPECT_TRUE(Near(inverse * m, CMatrix()));
	// The tolerance is looser because rounding from two transforms adds up.
	EXPECT_TRUE(Near(Vec3TransformCoord(Vec3TransformCoord(CVector3(1, 2, 3), m), inverse), CVector3(1, 2, 3), 1e-4f));

	// Scaling y by 0 flattens all points onto one plane, so the determinant is 0 and nothing can
	// undo it.
	const CMatrix flat = MatrixScaling(1, 0, 1);
	CMatrix untouched = MatrixTranslation(9, 9, 9);
	// On failure this form returns false and leaves the output as it was, while the form returning
	// a matrix gives the identity.
	EXPECT_FALSE(MatrixInverse(&untouched, flat));
	EXPECT_EQ(untouched, MatrixTranslation(9, 9, 9));
	EXPECT_EQ(MatrixInverse(flat), CMatrix());
}

TEST(Math, PerspectiveMapsNearToZeroFarToOneAndDividesByDepth) {
	// 90 degrees, square: the frustum edge is at x = z.
	const CMatrix p = MatrixPerspectiveFovLH(kPi / 2, 1.0f, 1.0f, 101.0f);
	// The 1 in _34 copies z into w, which makes the division by depth. At z = 101 the depth is
	// (101 * 1.01 - 1.01) / 101 = 1.
	EXPECT_TRUE(Near(p, CMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 101.0f / 100.0f, 1, 0, 0, -101.0f / 100.0f, 0)));
	EXPECT_TRUE(Near(Vec3TransformCoord(CVector3(0, 0, 1), p), CVector3(0, 0, 0)));
	EXPECT_TRUE(Near(Vec3TransformCoord(CVector3(0, 0, 101), p), CVector3(0, 0, 1)));
	EXPECT_TRUE(Near(Vec3TransformCoord(CVector3(10, -10, 10), p), CVector3(1, -1, (10.0f - 1.0f) * 1.01f / 10.0f)));
	// The game's projection: 45 degrees high, 4:3 wide.
	const CMatrix game = MatrixPerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1.0f, 1000.0f);
	// Half the 45 degree height gives y = 10 * tan(22.5 degrees), about 4.14 at depth 10, and 4:3
	// widens x to about 5.52. That point is the view's top right corner.
	const float edgeY = 10.0f * std::tan(kPi / 8);
	const CVector3 corner = Vec3TransformCoord(CVector3(edgeY * 4.0f / 3.0f, edgeY, 10.0f), game);
	EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
	EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
}

TEST(Math, LookAtPutsTheEyeAtTheOriginLookingDownPlusZ) {
	struct SCase {
		CVector3 m_vEye;
		CVector3 m_vAt;
		CVector3 m_vWorld;
		CVector3 m_vView;
	};
	const SCase cases[] = {
	    {{0, 0, -5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 5}},
	    {{0, 0, -5}, {0, 0, 0}, {1, 2, 0}, {1, 2, 5}},
	    // Looking along -x from +x: world +z is on the right.
	    {{5, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 5}},
	    // Looking down from above with +z as up on screen.
	    {{0, 10, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 10}},
	};
	for (const SCase& c : cases) {
		// The up vector must not lie along the line of sight, or no sideways axis can be derived.
		// Only the eye at height 10 looks straight down, so it takes +z instead.
		const CVector3 up = c.m_vEye.y > 5 ? CVector3(0, 0, 1) : CVector3(0, 1, 0);
		const CMatrix view = MatrixLookAtLH(c.m_vEye, c.m_vAt, up);
		EXPECT_TRUE(Near(Vec3TransformCoord(c.m_vWorld, view), c.m_vView));
		EXPECT_TRUE(Near(Vec3TransformCoord(c.m_vEye, view), CVector3(0, 0, 0)));
	}
}

}  // namespace
