#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "object/Collision.h"
#include "platform/Console.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "player/Player.h"
#include "player/PlayerWorld.h"
#include "support/HeldKeys.h"
#include "view/Camera.h"

using namespace playerworld;

namespace {

// A player on a wide floor whose top is at y = 0, tuned with values that floats hold exactly.
class PlayerMove : public testing::Test {
protected:
	void SetUp() override {
		m_pFloor = AddBox(&m_Stage, CVector3(-50, -1, -50), CVector3(50, 0, 50));
		m_Player.m_pObjects = m_Stage.GetObjects();
		m_Player.m_vPos = CVector3(0.0f, 0.5f, 0.0f);
		m_Player.m_vAim = CVector3();
		m_Player.m_vSize = CVector3(0.0f, 0.5f, 0.5f);
		m_Player.m_fMovePower = 0.125f;
		m_Player.m_fJumpPower = 0.3f;
		m_Player.m_fGravity = 0.02f;
		m_Player.m_fMouseAng = 5.0f;
		m_Player.m_SoundIDs = {7};
		m_Player.m_ptCursor = CPoint{320, 240};
	}
	void Frame() {
		m_Player.Move(m_Input);
		m_Player.ApplyGravity();
	}
	int LandingSounds() const {
		int n = 0;
		for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_PLAY)) n += call.m_nID == 7;
		return n;
	}

	CContentRoot m_Root;
	// What the player holds in the frames the test runs.
	CFrameInput m_Input;
	CTestServices m_World;
	CStageObjects m_Stage{&m_World.m_Meshes};
	CRecordingSoundPort m_Sound;
	CPlayer m_Player{WithSound(m_World, &m_Sound)};
	CProbe* m_pFloor = nullptr;
};

TEST_F(PlayerMove, StandingSettlesTheFeetOnTheFloor) {
	struct SCase {
		float m_fStartY;
		float m_fEndY;
		bool m_bStands;
	};
	const SCase cases[] = {{0.45f, 0.5f, true}, {0.5f, 0.5f, true}, {0.54f, 0.54f, true}, {0.6f, 0.58f, false}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_fStartY);
		m_pFloor->m_Hits.clear();
		m_Player.m_fVelY = 0.0f;
		m_Player.m_vPos.y = c.m_fStartY;
		m_Player.ApplyGravity();
		EXPECT_NEAR(m_Player.m_vPos.y, c.m_fEndY, 1e-5f);
		ASSERT_EQ(m_pFloor->m_Hits.size(), c.m_bStands ? 1u : 0u);
		if (c.m_bStands) {
			EXPECT_EQ(m_pFloor->m_Hits[0].m_nKind, HIT_TOUCH);
			EXPECT_EQ(m_pFloor->m_Hits[0].m_vDir, CVector3(0, -1, 0));
		}
	}
}

TEST_F(PlayerMove, WalkingIntoAWallStopsTheRadiusBeforeItAndTouchesItWithinReach) {
	CProbe* wall = AddBox(&m_Stage, CVector3(-5, 0, 10), CVector3(5, 4, 11));
	m_Input.SetDown(KEY_W, true);
	for (int frame = 0; frame < 120; ++frame) {
		const float gap = 10.0f - m_Player.m_vPos.z;
		const size_t before = wall->m_Hits.size();
		Frame();
		// The reach is the radius divided by the step: 4 units here.
		const bool touched = wall->m_Hits.size() == before + 1;
		EXPECT_EQ(touched, gap * 0.125f < 0.5f) << "frame " << frame << " gap " << gap;
		if (touched) {
			EXPECT_EQ(wall->m_Hits.back().m_nKind, HIT_TOUCH);
			EXPECT_EQ(wall->m_Hits.back().m_vDir, CVector3(0, 0, 1));
		}
		EXPECT_GE(10.0f - m_Player.m_vPos.z, 0.5f - 1e-5f);
	}
	EXPECT_FLOAT_EQ(10.0f - m_Player.m_vPos.z, 0.5f);
}

// Walking on into something that throws back (a burning fire): thrown back out of it as far as it throws, and
// no further than what stands behind allows; then walking in again. Something that does not throw back is
// only a wall.
TEST_F(PlayerMove, WhatThrowsBackThrowsBackThePlayerWhoWalksIntoIt) {
	struct SCase {
		const char* m_pName;
		float m_fRecoil;
		float m_fWallBehindZ;  // the face of a wall behind the start, towards the player; 0 for none
	};
	const SCase cases[] = {
	    {"a wall", 0.0f, 0.0f},
	    {"the whole throw in open ground", 1.2f, 0.0f},
	    {"cut short by the wall behind", 1.2f, 8.6f},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		CStageObjects stage{&m_World.m_Meshes};
		AddBox(&stage, CVector3(-50, -1, -50), CVector3(50, 0, 50));
		CProbe* fire = AddBox(&stage, CVector3(-5, 0, 10), CVector3(5, 4, 11));
		fire->m_fRecoil = c.m_fRecoil;
		if (c.m_fWallBehindZ != 0.0f)
			AddBox(&stage, CVector3(-5, 0, c.m_fWallBehindZ - 1.0f), CVector3(5, 4, c.m_fWallBehindZ));
		CPlayer player{WithSound(m_World, &m_Sound)};
		player.m_pObjects = stage.GetObjects();
		player.m_vPos = CVector3(0.0f, 0.5f, 9.0f);
		player.m_vSize = m_Player.m_vSize;
		player.m_fMovePower = m_Player.m_fMovePower;
		player.m_fGravity = m_Player.m_fGravity;
		CFrameInput walkOn;
		walkOn.SetDown(KEY_W, true);
		float furthest = 0.0f, start = 0.0f, nearest = 100.0f;
		int throws = 0;
		for (int frame = 0; frame < 90; ++frame) {
			const bool wasThrown = player.m_fRecoil > 0.0f;
			player.Move(walkOn);
			player.ApplyGravity();
			furthest = std::max(furthest, player.m_vPos.z);
			if (player.m_fRecoil > 0.0f && !wasThrown && ++throws == 1) start = player.m_vPos.z;
			if (throws == 1) nearest = std::min(nearest, player.m_vPos.z);
		}
		// The walk's last step may end within its length of the radius, as against any wall.
		EXPECT_LE(furthest, 9.5f + player.m_fMovePower) << "never into it";
		if (c.m_fRecoil == 0.0f) {
			EXPECT_EQ(throws, 0);
			EXPECT_FLOAT_EQ(player.m_vPos.z, 9.5f) << "stays against it";
			continue;
		}
		const float expected = c.m_fWallBehindZ != 0.0f ? c.m_fWallBehindZ + 0.5f : start - c.m_fRecoil;
		EXPECT_NEAR(nearest, expected, 1e-3f) << "thrown from " << start;
		EXPECT_GE(throws, 2) << "walks into it again, and is thrown again";
	}
}

TEST_F(PlayerMove, StepIsRefusedOnlyWhenTheWallIsWithinTheRadius) {
	AddBox(&m_Stage, CVector3(-5, 0, 10), CVector3(5, 4, 11));
	struct SCase {
		float m_fGap;
		float m_fGapAfter;
	};
	// Farther than the radius: the whole step, even when it ends inside the radius.
	const SCase cases[] = {{0.625f, 0.5f}, {0.5625f, 0.4375f}, {0.5f, 0.5f}, {0.25f, 0.5f}};
	m_Input.SetDown(KEY_W, true);
	for (const SCase& c : cases) {
		m_Player.m_vPos.z = 10.0f - c.m_fGap;
		m_Player.Move(m_Input);
		EXPECT_FLOAT_EQ(10.0f - m_Player.m_vPos.z, c.m_fGapAfter) << "gap " << c.m_fGap;
	}
}

TEST_F(PlayerMove, LowStepsAreClimbedAndHighOnesBlock) {
	struct SCase {
		float m_fHeight;
		float m_fEndY;
		bool m_bOnTop;
	};
	const SCase cases[] = {{0.25f, 0.75f, true}, {1.0f, 0.5f, false}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_fHeight);
		CStageObjects stage(&m_World.m_Meshes);
		AddBox(&stage, CVector3(-50, -1, -50), CVector3(50, 0, 50));
		AddBox(&stage, CVector3(-5, 0, 2), CVector3(5, c.m_fHeight, 20));
		m_Player.m_pObjects = stage.GetObjects();
		m_Player.m_vPos = CVector3(0.0f, 0.5f, 0.0f);
		m_Input.SetDown(KEY_W, true);
		for (int frame = 0; frame < 40; ++frame) Frame();
		EXPECT_NEAR(m_Player.m_vPos.y, c.m_fEndY, 1e-4f);
		EXPECT_EQ(m_Player.m_vPos.z > 2.0f, c.m_bOnTop);
		m_Player.m_pObjects = m_Stage.GetObjects();
	}
}

TEST_F(PlayerMove, WalkingOffALedgeKeepsTheGroundFlagAndAllowsOneJump) {
	AddBox(&m_Stage, CVector3(-5, -1, -5), CVector3(5, 2, 5));
	m_Player.m_vPos = CVector3(0.0f, 2.5f, 4.0f);
	m_Input.SetDown(KEY_W, true);
	int frame = 0;
	while (m_Player.m_vPos.y > 2.2f && frame++ < 200) Frame();
	ASSERT_LT(m_Player.m_vPos.y, 2.2f);
	EXPECT_LT(m_Player.m_fVelY, 0.0f);
	EXPECT_EQ(m_Player.m_bOnGround, 1);

	m_Input.SetDown(KEY_SPACE, true);
	m_Player.Move(m_Input);
	EXPECT_FLOAT_EQ(m_Player.m_fVelY, 0.3f);
	EXPECT_EQ(m_Player.m_bOnGround, 0);
}

TEST_F(PlayerMove, LandingSoundOnlyAfterAFastFall) {
	struct SCase {
		float m_fHeight;
		int m_nSounds;
	};
	const SCase cases[] = {{0.2f, 0}, {3.0f, 1}, {12.0f, 1}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_fHeight);
		m_Sound.m_Calls.clear();
		m_Player.m_fVelY = 0.0f;
		m_Player.m_bFastFall = 0;
		m_Player.m_vPos = CVector3(0.0f, 0.5f + c.m_fHeight, 0.0f);
		for (int frame = 0; frame < 300; ++frame) m_Player.ApplyGravity();
		EXPECT_NEAR(m_Player.m_vPos.y, 0.5f, 0.051f);
		EXPECT_EQ(m_Player.m_fVelY, 0.0f);
		EXPECT_EQ(LandingSounds(), c.m_nSounds);
	}
}

TEST_F(PlayerMove, ShortHopMakesNoLandingSound) {
	m_Player.m_fJumpPower = 0.08f;
	m_Input.SetDown(KEY_SPACE, true);
	for (int frame = 0; frame < 100; ++frame) Frame();
	EXPECT_EQ(LandingSounds(), 0);
	EXPECT_NEAR(m_Player.m_vPos.y, 0.5f, 0.051f);
}

TEST_F(PlayerMove, HeldSpaceJumpsOnceAndANewPressJumpsAgain) {
	int jumps = 0;
	auto run = [&](int frames) {
		for (int frame = 0; frame < frames; ++frame) {
			const float before = m_Player.m_fVelY;
			m_Player.Move(m_Input);
			jumps += before != 0.3f && m_Player.m_fVelY == 0.3f;
			m_Player.ApplyGravity();
		}
	};
	m_Input.SetDown(KEY_SPACE, true);
	run(150);
	EXPECT_EQ(jumps, 1);
	m_Input.SetDown(KEY_SPACE, false);
	run(1);
	m_Input.SetDown(KEY_SPACE, true);
	run(1);
	EXPECT_EQ(jumps, 2);
}

TEST_F(PlayerMove, PressingSpaceInTheAirAfterAJumpDoesNothing) {
	m_Input.SetDown(KEY_SPACE, true);
	Frame();
	m_Input.SetDown(KEY_SPACE, false);
	for (int frame = 0; frame < 5; ++frame) Frame();
	const float rising = m_Player.m_fVelY;
	m_Input.SetDown(KEY_SPACE, true);
	m_Player.Move(m_Input);
	EXPECT_EQ(m_Player.m_fVelY, rising);
}

TEST_F(PlayerMove, VerticalSpeedStaysWithinOneUnitPerFrame) {
	CStageObjects empty(&m_World.m_Meshes);
	m_Player.m_pObjects = empty.GetObjects();
	m_Player.m_fGravity = 0.5f;
	m_Player.m_fVelY = 0.0f;
	for (int frame = 0; frame < 20; ++frame) {
		m_Player.ApplyGravity();
		EXPECT_GE(m_Player.m_fVelY, -1.0f);
	}
	EXPECT_EQ(m_Player.m_fVelY, -1.0f);
	EXPECT_LT(m_Player.m_vPos.y, -10.0f);

	m_Player.m_fGravity = 0.02f;
	m_Player.m_fVelY = 3.0f;
	m_Player.ApplyGravity();
	EXPECT_EQ(m_Player.m_fVelY, 1.0f);
}

TEST_F(PlayerMove, JumpIntoACeilingTouchesItAndEndsTheRise) {
	CProbe* ceiling = AddBox(&m_Stage, CVector3(-5, 2, -5), CVector3(5, 3, 5));
	m_Input.SetDown(KEY_SPACE, true);
	int frame = 0;
	while (ceiling->m_Hits.empty() && frame++ < 60) Frame();
	ASSERT_FALSE(ceiling->m_Hits.empty());
	EXPECT_EQ(ceiling->m_Hits[0].m_nKind, HIT_TOUCH);
	EXPECT_EQ(ceiling->m_Hits[0].m_vDir, CVector3(0, -1, 0));
	EXPECT_EQ(m_Player.m_fVelY, 0.0f);
	EXPECT_EQ(m_Player.m_bOnGround, 1);
	EXPECT_LE(m_Player.m_vPos.y, 1.5f + 1e-4f);
}

// A one-sided square in the y = 0 plane facing up, made of two triangles.
std::string UpFacingSquareText() {
	return "xof 0303txt 0032\nMesh {\n4;\n"
	       "-0.5;0.0;-0.5;,\n-0.5;0.0;0.5;,\n0.5;0.0;0.5;,\n0.5;0.0;-0.5;;\n"
	       "2;\n3;0,1,2;,3;0,2,3;;\n"
	       "MeshMaterialList {\n1;\n2;\n0,0;\n"
	       "Material {\n1.0;1.0;1.0;1.0;;\n0.0;\n0.0;0.0;0.0;;\n0.0;0.0;0.0;;\n}\n}\n}\n";
}

// Rising into a face that faces up, as into a one-sided quad seen from below: the centre ray
// counts it as a ceiling, while the corner rays alone (which may start inside a ledge the
// player stands against) still pass faces that face away from them.
TEST_F(PlayerMove, RisingIntoAnUpwardFacingFaceIsACeilingOnlyForTheCentreRay) {
	m_Root.Write("Xfile/UpSquare.x", UpFacingSquareText());
	struct SCase {
		const char* m_pName;
		CVector3 m_vCentre;  // of a 1.4 x 1.4 square at the height of the ceiling
		bool m_bCeiling;
	};
	const SCase cases[] = {
	    {"square above the centre", {0.0f, 2.0f, 0.0f}, true},
	    {"square above one corner ray only", {1.05f, 2.0f, 1.05f}, false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		CStageObjects stage(&m_World.m_Meshes);
		AddBox(&stage, CVector3(-50, -1, -50), CVector3(50, 0, 50));
		CProbe* square = new CProbe();
		square->m_pMesh = m_World.m_Meshes.GetMesh("Xfile/UpSquare.x");
		BuildWorldMatrix(&square->m_matWorld, c.m_vCentre, CVector3(), CVector3(1.4f, 1.0f, 1.4f));
		AddToObjectList(stage.GetObjects(), square);
		m_Player.m_pObjects = stage.GetObjects();

		// The face really faces up: a ray from below meets it with an upward normal.
		const CVector3 below = c.m_vCentre - CVector3(0.0f, 1.0f, 0.0f);
		const CVector3 up(0.0f, 1.0f, 0.0f);
		int index = -1, face = -1;
		CVector3 normal;
		ASSERT_GT(RayNearestHit(stage.GetObjects(), &below, &up, &index, &face, &normal), 0.0f);
		ASSERT_GT(normal.y, 0.9f);

		m_Player.m_vPos = CVector3(0.0f, 0.5f, 0.0f);
		m_Player.m_fVelY = 0.0f;
		m_Player.m_bOnGround = 1;
		m_Player.m_bJumpLatch = 0;
		m_Input.SetDown(KEY_SPACE, true);
		// Only the rise: coming down onto the square's top is a landing either way.
		float highest = 0.0f;
		for (int frame = 0; frame < 40; ++frame) {
			Frame();
			highest = std::fmax(highest, m_Player.m_vPos.y);
			if (m_Player.m_fVelY <= 0.0f) break;
		}
		m_Input.ReleaseAll();
		EXPECT_EQ(!square->m_Hits.empty(), c.m_bCeiling);
		if (c.m_bCeiling) {
			EXPECT_EQ(square->m_Hits[0].m_nKind, HIT_TOUCH);
			EXPECT_LE(highest, 1.5f + 1e-4f) << "the rise ends under the square";
		} else {
			EXPECT_GT(highest, 2.0f) << "the jump goes on past the square's height";
		}
		m_Player.m_pObjects = m_Stage.GetObjects();
	}
}

TEST_F(PlayerMove, AimPitchIsClampedAndMouseTurnsByPixelsPerDegree) {
	struct SCase {
		int m_nDx;
		int m_nDy;
		float m_fPitch;
		float m_fYaw;
	};
	const SCase cases[] = {
	    {0, 1000, 30.0f, 0.0f}, {0, -1000, -30.0f, 0.0f}, {100, 50, 10.0f, 20.0f}, {-25, 0, 0.0f, -5.0f}};
	for (const SCase& c : cases) {
		m_Player.m_vAim = CVector3();
		m_Player.m_vCamAngle = CVector3();
		m_Player.m_ptCursor = CPoint{320, 240};
		CFrameInput input;
		input.m_nCursorDx = c.m_nDx;
		input.m_nCursorDy = c.m_nDy;
		m_Player.Look(input);
		EXPECT_FLOAT_EQ(m_Player.m_vAim.x, c.m_fPitch) << c.m_nDx << "," << c.m_nDy;
		EXPECT_FLOAT_EQ(m_Player.m_vAim.y, c.m_fYaw) << c.m_nDx << "," << c.m_nDy;
		EXPECT_FLOAT_EQ(m_Player.m_vCamAngle.x, c.m_fPitch);
	}
}

TEST_F(PlayerMove, LookStickTurnsByItsSpeedAndItsPitchIsClampedLikeTheMouse) {
	struct SCase {
		float m_fLookX;
		float m_fLookY;
		int m_nFrames;
		float m_fPitch;
		float m_fYaw;
	};
	// At speed 3, a full push for 20 frames turns as far as an arrow key held for 30.
	const SCase cases[] = {
	    {1.0f, 0.0f, 20, 0.0f, 60.0f},   {-1.0f, 0.0f, 1, 0.0f, -3.0f}, {0.0f, 1.0f, 5, 15.0f, 0.0f},
	    {0.0f, -1.0f, 40, -30.0f, 0.0f}, {0.25f, 0.5f, 4, 6.0f, 3.0f},
	};
	m_Player.m_fPadLookSpeed = 3.0f;
	for (const SCase& c : cases) {
		m_Player.m_vAim = CVector3();
		m_Player.m_vCamAngle = CVector3();
		CFrameInput input;
		input.m_fLookX = c.m_fLookX;
		input.m_fLookY = c.m_fLookY;
		for (int i = 0; i < c.m_nFrames; ++i) m_Player.Look(input);
		EXPECT_FLOAT_EQ(m_Player.m_vAim.x, c.m_fPitch) << c.m_fLookX << "," << c.m_fLookY;
		EXPECT_FLOAT_EQ(m_Player.m_vAim.y, c.m_fYaw) << c.m_fLookX << "," << c.m_fLookY;
	}
	m_Player.m_vAim = CVector3();
	for (int i = 0; i < 30; ++i) m_Player.Look(HeldKeys({KEY_RIGHT}));
	EXPECT_FLOAT_EQ(m_Player.m_vAim.y, 60.0f);
}

TEST_F(PlayerMove, CameraLagsTenDegreesAndCatchesUpInThirteenFrames) {
	m_Player.m_ptCursor = CPoint{320, 240};
	CFrameInput input;
	input.m_nCursorDx = 100;
	m_Player.Look(input);
	EXPECT_FLOAT_EQ(m_Player.m_vAim.y, 20.0f);
	EXPECT_FLOAT_EQ(m_Player.m_vCamAngle.y, 10.8f);
	int frames = 1;
	while (m_Player.m_vCamAngle.y != m_Player.m_vAim.y && frames < 100) {
		m_Player.Look(m_Input);
		++frames;
	}
	EXPECT_EQ(frames, 13);
	EXPECT_FLOAT_EQ(m_Player.m_vAim.y, 20.0f);
}

TEST_F(PlayerMove, YawFoldsWithTheCameraKeepingTheLag) {
	struct SCase {
		float m_fAim;
		float m_fCam;
		int m_nKey;
		float m_fAimAfter;
		float m_fCamAfter;
	};
	const SCase cases[] = {
	    {359.0f, 352.0f, KEY_RIGHT, 1.0f, -7.2f},
	    {-359.0f, -352.0f, KEY_LEFT, -1.0f, 7.2f},
	    {358.0f, 358.0f, KEY_RIGHT, 360.0f, 358.8f},
	};
	for (const SCase& c : cases) {
		m_Player.m_vAim.y = c.m_fAim;
		m_Player.m_vCamAngle.y = c.m_fCam;
		m_Input.SetDown(c.m_nKey, true);
		m_Player.Look(m_Input);
		m_Input.SetDown(c.m_nKey, false);
		EXPECT_NEAR(m_Player.m_vAim.y, c.m_fAimAfter, 1e-4f) << c.m_fAim;
		EXPECT_NEAR(m_Player.m_vCamAngle.y, c.m_fCamAfter, 1e-4f) << c.m_fAim;
	}
}

TEST_F(PlayerMove, CursorIsRecentredOnlyNearTheEdges) {
	CWindow window;
	m_Player.m_Services.m_pWindow = &window;
	struct SCase {
		CPoint m_ptStart;
		CPoint m_ptEnd;
	};
	const SCase cases[] = {
	    {{320, 240}, {320, 240}}, {{5, 240}, {320, 240}}, {{635, 100}, {320, 100}},
	    {{100, 475}, {100, 240}}, {{631, 9}, {320, 240}}, {{630, 10}, {630, 10}},
	};
	for (const SCase& c : cases) {
		m_Player.m_ptCursor = c.m_ptStart;
		m_Player.Look(CFrameInput());
		EXPECT_EQ(m_Player.m_ptCursor.x, c.m_ptEnd.x) << c.m_ptStart.x << "," << c.m_ptStart.y;
		EXPECT_EQ(m_Player.m_ptCursor.y, c.m_ptEnd.y) << c.m_ptStart.x << "," << c.m_ptStart.y;
	}
	m_Player.m_Services.m_pWindow = nullptr;
}

TEST_F(PlayerMove, WalkingFollowsTheCameraYawAndDiagonalsAreNotFaster) {
	struct SCase {
		int m_nKey1;
		int m_nKey2;
		float m_fCamYaw;
		CVector3 m_vDir;
	};
	const float r = std::sqrt(0.5f);
	const SCase cases[] = {
	    {KEY_W, KEY_S, 0.0f, {0, 0, 1}},   // W wins over S
	    {KEY_A, KEY_D, 0.0f, {-1, 0, 0}},  // A wins over D
	    {KEY_W, KEY_D, 0.0f, {r, 0, r}},
	    {KEY_W, -1, 90.0f, {1, 0, 0}},
	};
	for (const SCase& c : cases) {
		m_Player.m_vPos = CVector3(0.0f, 0.5f, 0.0f);
		m_Player.m_vAim.y = 45.0f;  // the aim does not steer the walk
		m_Player.m_vCamAngle.y = c.m_fCamYaw;
		m_Input.SetDown(c.m_nKey1, true);
		if (c.m_nKey2 >= 0) m_Input.SetDown(c.m_nKey2, true);
		m_Player.Move(m_Input);
		m_Input.ReleaseAll();
		const CVector3 moved = (m_Player.m_vPos - CVector3(0.0f, 0.5f, 0.0f)) / 0.125f;
		EXPECT_NEAR(moved.x, c.m_vDir.x, 1e-5f);
		EXPECT_NEAR(moved.y, c.m_vDir.y, 1e-5f);
		EXPECT_NEAR(moved.z, c.m_vDir.z, 1e-5f);
	}
}

TEST_F(PlayerMove, CameraKeepsClearOfWallsBehindAndBeside) {
	m_Player.m_vWaterPos = CVector3(0.25f, 0.0f, 0.55f);
	CCamera camera;
	m_Player.m_pCamera = &camera;
	m_Player.UpdateWorldMatrix();
	m_Player.UpdateCamera();
	EXPECT_FLOAT_EQ(camera.m_fDistance, -3.0f);
	EXPECT_NEAR(camera.m_vTarget.x, 0.75f, 1e-5f);
	EXPECT_NEAR(camera.m_vTarget.y, 2.0f, 1e-5f);

	AddBox(&m_Stage, CVector3(-5, 0, -3), CVector3(5, 10, -2));
	AddBox(&m_Stage, CVector3(1, 0, -1), CVector3(2, 10, 1));
	m_Player.UpdateCamera();
	// The side wall 1 unit to the right pulls the target in by the shortfall of 1.5; the eye stops its room
	// of 0.25 short of the wall 2 units behind.
	EXPECT_NEAR(camera.m_vTarget.x, 0.25f, 1e-5f);
	EXPECT_NEAR(camera.m_fDistance, -1.75f, 1e-5f);
}

TEST_F(PlayerMove, OneFrameWalksShootsFromTheFrameBeforeThenMovesTheBodyCameraAndListener) {
	CCamera camera;
	m_Player.m_pCamera = &camera;
	m_Player.m_vWaterPos = CVector3(0.25f, 0.0f, 0.55f);
	m_Player.m_nDropStraight = 100;
	m_Player.m_nDropLife = 60;
	m_Player.m_vAim.y = 90.0f;
	m_Player.m_vCamAngle.y = 90.0f;
	m_Player.UpdateWorldMatrix();
	const CMatrix before = m_Player.m_matWorld;
	m_Input.SetDown(KEY_W, true);
	m_Input.SetDown(KEY_Q, true);
	m_Player.Update(m_Input);

	// Walked along the camera yaw (+x), standing on the floor.
	EXPECT_NEAR(m_Player.m_vPos.x, 0.125f, 1e-5f);
	EXPECT_NEAR(m_Player.m_vPos.y, 0.5f, 1e-5f);
	// The shot leaves the muzzle of the body as it stood when the frame began, then flies its first half unit.
	ASSERT_EQ(m_Player.m_Drops.size(), 1u);
	const CWaterDrop& drop = *m_Player.m_Drops.front();
	const CMatrix armBefore = MatrixRotationYawPitchRoll(0.0f, 0.0f, 0.0f) * MatrixTranslation(0, 0.3388f, 0) * before;
	const CVector3 muzzle = Vec3TransformCoord(m_Player.m_vWaterPos, armBefore);
	const CVector3 start = drop.m_vPos - drop.m_vDir * 0.5f;
	EXPECT_NEAR(Vec3Length(start - muzzle), 0.0f, 1e-5f);
	// Body, camera and listener follow the new position in the same frame.
	EXPECT_NEAR(m_Player.m_matWorld._41, 0.125f, 1e-5f);
	EXPECT_NEAR(camera.m_vTarget.x, 0.125f, 1e-5f);
	EXPECT_NEAR(camera.m_vTarget.z, -0.75f, 1e-5f);
	EXPECT_FLOAT_EQ(camera.m_fYaw, 90.0f);
	const auto listeners = m_Sound.Take(CRecordingSoundPort::OP_LISTENER);
	ASSERT_EQ(listeners.size(), 1u);
	EXPECT_EQ(listeners[0].m_vPos, m_Player.m_vPos);
	CVector3 front;
	GetCameraAxis(&front, &camera, "xy", 'z');
	EXPECT_NEAR(m_Sound.m_vFront.x, 1.0f, 1e-5f);
	EXPECT_EQ(m_Sound.m_vFront, front);
}

TEST_F(PlayerMove, ZPrintsThePositionWithItsFrame) {
	std::string console;
	m_World.m_Console.SetCapture(&console);
	m_Player.m_vPos = CVector3(1.5f, 0.5f, -2.0f);
	m_Input.SetDown(KEY_Z, true);
	m_Input.m_nFrame = 381;
	m_Player.UpdateControl(m_Input);
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(console, "frame 381: 1.500000, 0.500000, -2.000000\n");
}

}  // namespace

namespace {

// The corner rays of a jump start 0.5 ahead of the body's origin, past the radius that keeps it from a
// ledge: against the ledge they begin inside it.
TEST_F(PlayerMove, JumpStartsWhilePressedAgainstALedge) {
	AddBox(&m_Stage, CVector3(-5, 0, 2), CVector3(5, 1, 6));
	m_Input.SetDown(KEY_W, true);
	for (int frame = 0; frame < 30; ++frame) Frame();
	ASSERT_NEAR(m_Player.m_vPos.z, 1.5f, 1e-4f);
	m_Input.SetDown(KEY_SPACE, true);
	float highest = 0.0f;
	for (int frame = 0; frame < 40; ++frame) {
		Frame();
		highest = std::fmax(highest, m_Player.m_vPos.y);
	}
	EXPECT_GT(highest, 2.0f);
	EXPECT_GT(m_Player.m_vPos.z, 2.0f);
	EXPECT_NEAR(m_Player.m_vPos.y, 1.5f, 0.051f);  // standing on the ledge
}

}  // namespace

namespace {

// A round post of `sides` faces, radius 1 and height 1, standing on y = 0 about its own axis; faces wound
// clockwise seen from outside, as the cube's.
std::string PostMeshText(int sides) {
	std::vector<CVector3> v;
	for (int i = 0; i < sides; ++i) {
		const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
		v.push_back(CVector3(std::cos(a), 0.0f, std::sin(a)));
		v.push_back(CVector3(std::cos(a), 1.0f, std::sin(a)));
	}
	v.push_back(CVector3(0.0f, 0.0f, 0.0f));
	v.push_back(CVector3(0.0f, 1.0f, 0.0f));
	const int bottom = 2 * sides, top = bottom + 1;
	std::vector<std::array<int, 3>> faces;
	auto add = [&](int a, int b, int c, const CVector3& outward) {
		if (Vec3Dot(Vec3Cross(v[b] - v[a], v[c] - v[a]), outward) < 0.0f) std::swap(b, c);
		faces.push_back({a, b, c});
	};
	for (int i = 0; i < sides; ++i) {
		const int j = (i + 1) % sides;
		const CVector3 out = (v[2 * i] + v[2 * j]) * 0.5f;
		add(2 * i, 2 * j, 2 * j + 1, out);
		add(2 * i, 2 * j + 1, 2 * i + 1, out);
		add(bottom, 2 * i, 2 * j, CVector3(0, -1, 0));
		add(top, 2 * j + 1, 2 * i + 1, CVector3(0, 1, 0));
	}
	std::string text = "xof 0303txt 0032\nMesh {\n" + std::to_string(v.size()) + ";\n";
	for (size_t i = 0; i < v.size(); ++i)
		text += std::to_string(v[i].x) + ";" + std::to_string(v[i].y) + ";" + std::to_string(v[i].z) + ";" +
		        (i + 1 < v.size() ? ",\n" : ";\n");
	text += std::to_string(faces.size()) + ";\n";
	for (size_t i = 0; i < faces.size(); ++i)
		text += "3;" + std::to_string(faces[i][0]) + "," + std::to_string(faces[i][1]) + "," +
		        std::to_string(faces[i][2]) + ";" + (i + 1 < faces.size() ? ",\n" : ";\n");
	return text + "}\n";
}

// How near the body's middle comes to a surface round it.
float Clearance(const CObjectList* objects, const CVector3& at) {
	float nearest = 1e9f;
	for (int i = 0; i < 72; ++i) {
		const float a = 6.2831853f * static_cast<float>(i) / 72.0f;
		const CVector3 dir(std::cos(a), 0.0f, std::sin(a));
		const float t = RayNearestDistance(objects, &at, &dir);
		if (t != 0.0f) nearest = std::fmin(nearest, t);
	}
	return nearest;
}

// A barrel stands in the corner of two walls with a gap narrower than the body between it and each wall.
// Sliding along a wall into that gap, the walking rays meet the barrel's round side, whose normal points
// into the other wall: the push off the barrel must not carry the body into the wall. Whatever way the
// player walks and turns, no step leaves the body deeper in a surface than one step's overlap (the walking
// rays let a step that starts beyond the radius end inside it).
TEST_F(PlayerMove, ABarrelBesideAWallNeverPushesTheBodyIntoTheWall) {
	m_Root.Write("Xfile/Post.x", PostMeshText(16));
	CObject* barrel = new CObject();
	barrel->m_pMesh = m_World.m_Meshes.GetMesh("Xfile/Post.x");
	ASSERT_NE(barrel->m_pMesh, nullptr);
	// Radius 0.58 and 1.4 high at (-1.3, -1.3); the walls' faces at x = -2 and z = -2: gaps of 0.12.
	BuildWorldMatrix(&barrel->m_matWorld, CVector3(-1.3f, 0.0f, -1.3f), CVector3(), CVector3(0.58f, 1.4f, 0.58f));
	barrel->m_fBoundSize = 4.0f;
	AddToObjectList(m_Stage.GetObjects(), barrel);
	AddBox(&m_Stage, CVector3(-3, 0, -3), CVector3(-2, 4, 10));
	AddBox(&m_Stage, CVector3(-3, 0, -3), CVector3(10, 4, -2));
	m_Player.m_vSize = CVector3(0.0f, 0.5f, 0.4f);
	m_Player.m_fMovePower = 0.1f;
	const float allowed = 0.4f - 0.1f - 1e-3f;
	struct SCase {
		const char* m_pName;
		CVector3 m_vStart;
		float m_fYaw;   // degrees, 0 along +z
		float m_fTurn;  // degrees a frame
	};
	const SCase cases[] = {
	    {"south along the west wall into the gap", {-1.6f, 0.5f, 2.0f}, 185.0f, 0.0f},
	    {"west along the south wall into the gap", {2.0f, 0.5f, -1.6f}, 265.0f, 0.0f},
	    {"into the wall, turning into the corner", {0.0f, 0.5f, 0.0f}, 339.0f, -1.0f},
	    {"straight at the corner past the barrel", {0.0f, 0.5f, 1.0f}, 225.0f, 0.0f},
	    {"round the barrel, turning right", {-0.2f, 0.5f, -0.3f}, 270.0f, 1.5f},
	};
	m_Input.SetDown(KEY_W, true);
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		m_Player.m_vPos = c.m_vStart;
		m_Player.m_vAim = CVector3(0.0f, c.m_fYaw, 0.0f);
		float nearest = 1e9f;
		for (int frame = 0; frame < 150; ++frame) {
			m_Player.m_vAim.y += c.m_fTurn;
			m_Player.m_vCamAngle = m_Player.m_vAim;
			Frame();
			nearest = std::fmin(nearest, Clearance(m_Stage.GetObjects(), m_Player.m_vPos));
		}
		EXPECT_GE(nearest, allowed);
		EXPECT_NEAR(m_Player.m_vPos.y, 0.5f, 0.05f) << "it never climbs onto the barrel";
	}
}

}  // namespace
