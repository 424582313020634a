/*
 * Checks the box arithmetic that decides which lights matter to drawn geometry, what rectangle it
 * covers and whether it is in view. Tests mostly walk a table of named cases, and the name is
 * printed on failure. A default SBounds stands for nothing drawn, and its expected answer differs
 * by question: no light reaches it, it is outside the view, yet it still projects. Doubtful input
 * such as NaN must lead to keeping a light or declining to give a rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/DrawBounds.h"

namespace {

// Grows a default box by two opposite corners, so those two points alone set its extent.
SBounds Box(CVector3 lo, CVector3 hi) {
	SBounds b;
	b.Add(lo);
	b.Add(hi);
	return b;
}

// Only type, position and range are set, so a spot light here keeps its default direction and
// cone.
CLight PointAt(CVector3 position, float range, ELightType type = LIGHT_POINT) {
	CLight light;
	light.Type = type;
	light.Position = position;
	light.Range = range;
	return light;
}

TEST(DrawBounds, ALightIsLeftOutOnlyWhenItsRangeMissesTheBox) {
	struct SCase {
		const char* m_pName;
		CLight m_Light;
		bool m_bReaches;
	};
	CLight directional;
	directional.Type = LIGHT_DIRECTIONAL;
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// The limit is inclusive: from x = 3 to the face at x = 1 is 2, so range 2.0 reaches and 1.9
	// does not. From (2, 2, 0) the nearest point is (1, 1, 0), about 1.414 away, which lies
	// between the ranges 1.3 and 1.5.
	const SCase cases[] = {
	    {"inside the box", PointAt({0, 0, 0}, 0.5f), true},
	    {"range ends on the face", PointAt({3, 0, 0}, 2.0f), true},
	    {"range just short of the face", PointAt({3, 0, 0}, 1.9f), false},
	    // Beside a corner the distance is the diagonal, not the distance along one axis.
	    {"near a corner along the diagonal", PointAt({2, 2, 0}, 1.3f), false},
	    {"near a corner, range past the diagonal", PointAt({2, 2, 0}, 1.5f), true},
	    {"spot lights reach as far as points", PointAt({0, 10, 0}, 5.0f, LIGHT_SPOT), false},
	    {"directional lights reach everything", directional, true},
	    {"a range that is not a number is never exceeded", PointAt({50, 0, 0}, nan), true},
	    {"a position that is not a number is kept", PointAt({nan, 0, 0}, 1.0f), true},
	};
	const SBounds box = Box({-1, -1, -1}, {1, 1, 1});
	for (const SCase& c : cases) EXPECT_EQ(LightReaches(c.m_Light, box), c.m_bReaches) << c.m_pName;
	EXPECT_FALSE(LightReaches(PointAt({0, 0, 0}, 100.0f), SBounds())) << "nothing drawn, nothing lit";
}

// Through a 90-degree lens with the eye at the origin, a box of half-size 1
// at depth 4 covers a quarter of the view each way.
TEST(DrawBounds, ABoxCoversTheRectangleItsCornersProjectTo) {
	const CMatrix lens = MatrixPerspectiveFovLH(3.14159265f / 2, 1.0f, 1.0f, 100.0f);
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct SCase {
		const char* m_pName;
		SBounds m_Box;
		bool m_bTold;
		float m_Ndc[4];
	};
	// m_Ndc holds min x, min y, max x, max y, and with this lens each is the coordinate divided by
	// depth. For the deep box x runs from 1/4 at the far corners to 2/2 at the near ones. Values
	// are not clamped to the view, so 8/4 stays 2.
	const SCase cases[] = {
	    {"ahead", Box({-1, -1, 4}, {1, 1, 4}), true, {-0.25f, -0.25f, 0.25f, 0.25f}},
	    // The near corners spread wider than the far ones.
	    {"deep", Box({1, 1, 2}, {2, 2, 4}), true, {0.25f, 0.25f, 1.0f, 1.0f}},
	    {"off to the side it is still told", Box({8, -1, 4}, {9, 1, 4}), true, {2.0f, -0.25f, 2.25f, 0.25f}},
	    {"reaching behind the eye", Box({-1, -1, -1}, {1, 1, 4}), false, {}},
	    {"a corner that is not a number", Box({nan, -1, 4}, {1, 1, 4}), false, {}},
	};
	for (const SCase& c : cases) {
		float ndc[4];
		ASSERT_EQ(ProjectedBounds(c.m_Box, lens, ndc), c.m_bTold) << c.m_pName;
		// A refused box has no expected rectangle, so ndc is not read.
		if (!c.m_bTold) continue;
		for (int i = 0; i < 4; ++i) EXPECT_NEAR(ndc[i], c.m_Ndc[i], 1e-5f) << c.m_pName << ", value " << i;
	}
	float ndc[4];
	// An empty box succeeds with its minimum above its maximum, so callers must not take a true
	// result to mean a non-empty rectangle.
	ASSERT_TRUE(ProjectedBounds(SBounds(), lens, ndc));
	EXPECT_GT(ndc[0], ndc[2]) << "nothing drawn covers nothing";
}

TEST(DrawBounds, MovedBoxesStayTightUnderRightAngleTurnsAndFlips) {
	// A wall 10 long and 1 thick, turned a quarter about y and moved.
	const SBounds wall = Box({-5, 0, -0.5f}, {5, 3, 0.5f});
	// The turn acts before the move, about the origin. The thickness of 0.5 each way then lies
	// along x as 2 ± 0.5, and the half-length of 5 along z as 7 ± 5.
	CMatrix turn = MatrixRotationY(static_cast<float>(kDegToRad * 90.0)) * MatrixTranslation(2, 0, 7);
	const SBounds moved = TransformBounds(wall, turn);
	EXPECT_NEAR(moved.m_vMin.x, 1.5f, 1e-5f);
	EXPECT_NEAR(moved.m_vMax.x, 2.5f, 1e-5f);
	EXPECT_NEAR(moved.m_vMin.z, 2.0f, 1e-5f);
	EXPECT_NEAR(moved.m_vMax.z, 12.0f, 1e-5f);
	EXPECT_NEAR(moved.m_vMax.y, 3.0f, 1e-5f);
	// A mirrored scale swaps the ends, and the box still holds them in order.
	const SBounds flipped = TransformBounds(wall, MatrixScaling(-2, 1, 1));
	EXPECT_FLOAT_EQ(flipped.m_vMin.x, -10.0f);
	EXPECT_FLOAT_EQ(flipped.m_vMax.x, 10.0f);
	// A box turned by 45 degrees is held by the box around its corners.
	const SBounds square = Box({-1, 0, -1}, {1, 0, 1});
	const SBounds diagonal = TransformBounds(square, MatrixRotationY(static_cast<float>(kDegToRad * 45.0)));
	// The corners at distance sqrt(2) from the y axis land on the x axis, so the half-width grows
	// from 1 to about 1.414.
	EXPECT_NEAR(diagonal.m_vMax.x, std::sqrt(2.0f), 1e-5f);
}

TEST(DrawBounds, OnlyBoxesWhollyBeyondOneSideOfTheViewAreUnseen) {
	struct SCase {
		const char* m_pName;
		SBounds m_Box;
		bool m_bOutside;
	};
	// Boxes are in view space with the eye at the origin. At depth 11 the half-width seen is about
	// 6.1, so x up to -30 is outside, while -12 to -3 straddles the edge. The box around the eye
	// has no corner in view, yet no single side has them all beyond it, so it must count as seen.
	const SCase cases[] = {
	    {"straight ahead", Box({-1, -1, 9}, {1, 1, 11}), false},
	    {"behind the eye", Box({-1, -1, -11}, {1, 1, -9}), true},
	    {"far to the left", Box({-40, -1, 9}, {-30, 1, 11}), true},
	    {"over a side edge", Box({-12, -1, 9}, {-3, 1, 11}), false},
	    {"well beyond the far plane", Box({-1, -1, 2000}, {1, 1, 2100}), true},
	    {"across the near plane, around the eye", Box({-300, -300, -300}, {300, 300, 300}), false},
	    {"above the top", Box({-1, 20, 9}, {1, 30, 11}), true},
	    {"nothing", SBounds(), true},
	};
	const CMatrix proj = MatrixPerspectiveFovLH(3.14159265f / 4, 4.0f / 3.0f, 1.0f, 1000.0f);
	for (const SCase& c : cases) EXPECT_EQ(BoundsOutsideView(c.m_Box, proj), c.m_bOutside) << c.m_pName;
}

TEST(DrawBounds, LightsAddNothingOnlyToBlackAmbientAndUnusedOrBlackDiffuse) {
	struct SCase {
		const char* m_pName;
		CColorValue m_Diffuse;
		CColorValue m_Ambient;
		bool m_bHasNormal;
		bool m_bVertexDiffuse;
		bool m_bNothing;
	};
	const CColorValue black{0, 0, 0, 1};
	const CColorValue grey{0.5f, 0.5f, 0.5f, 1};
	// With a normal, vertex colours replace the material's diffuse, so a black material proves
	// nothing. Without a normal the diffuse goes unused, and grey does no harm.
	const SCase cases[] = {
	    {"a glowing sky: black diffuse and ambient", black, black, true, false, true},
	    {"a lit wall", grey, grey, true, false, false},
	    {"black diffuse but an ambient", black, grey, true, false, false},
	    {"vertex colours give the diffuse", black, black, true, true, false},
	    {"quads without normals use only the ambient", grey, black, false, true, true},
	};
	for (const SCase& c : cases) {
		CMaterial m;
		m.Diffuse = c.m_Diffuse;
		m.Ambient = c.m_Ambient;
		// White emission in every case shows that a material's own glow does not count as light
		// added.
		m.Emissive = CColorValue{1, 1, 1, 1};
		EXPECT_EQ(LightsAddNothing(m, c.m_bHasNormal, c.m_bVertexDiffuse), c.m_bNothing) << c.m_pName;
	}
}

}  // namespace
