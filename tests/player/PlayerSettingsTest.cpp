/*
 * Checks that the player obeys the look speeds, the inversion and the key bindings in its
 * settings. The fixture gives the player a pointer to a settings object of its own, so a test
 * edits the settings after the player exists and the next call works with the new values. Input is
 * made by hand and passed straight to Look, Move or UpdateWater, and the outcome is read from the
 * aim, position, vertical speed or drop list.
 */
#include <gtest/gtest.h>

#include "data/SettingsFile.h"
#include "platform/Input.h"
#include "player/Player.h"
#include "player/PlayerWorld.h"
#include "support/HeldKeys.h"

using namespace playerworld;

namespace {

// A player on a wide floor, whose services carry the player's own settings (kept in no file).
class PlayerSettings : public testing::Test {
protected:
	void SetUp() override {
		AddBox(&m_Stage, CVector3(-50, -1, -50), CVector3(50, 0, 50));
		m_Player.m_pObjects = m_Stage.GetObjects();
		m_Player.m_vPos = CVector3(0.0f, 0.5f, 0.0f);
		m_Player.m_vAim = CVector3();
		m_Player.m_vSize = CVector3(0.0f, 0.5f, 0.5f);
		m_Player.m_fMovePower = 0.125f;
		m_Player.m_fJumpPower = 0.3f;
		m_Player.m_fGravity = 0.02f;
		m_Player.m_fMouseAng = 5.0f;
		m_Player.m_fPadLookSpeed = 3.0f;
		m_Player.m_ptCursor = CPoint{320, 240};
	}
	// Changes a copy, so the world's own services keep their settings pointer.
	static CServices WithSettings(const CTestServices& world, CSettingsFile* settings) {
		CServices services = world.m_Services;
		services.m_pSettings = settings;
		return services;
	}
	CSettings& Set() { return m_Settings.Edit(); }

	CContentRoot m_Root;
	CTestServices m_World;
	CSettingsFile m_Settings{"", nullptr};
	CStageObjects m_Stage{&m_World.m_Meshes};
	// Built last and destroyed first, because it holds pointers to the settings and the world
	// declared above it.
	CPlayer m_Player{WithSettings(m_World, &m_Settings)};
};

TEST_F(PlayerSettings, MouseAndStickSpeedsArePercentagesOfTheDesignersAndInvertTurnsUpAndDown) {
	// Mouse turn is pixels / 5 * percent / 100: 40 across and 20 down at 25 % give yaw 2 and pitch
	// 1. Stick turn is push * 3 * percent / 100. Inversion flips the pitch alone; the last yaw is
	// negative because the stick is pushed to -1.
	const struct {
		const char* m_pName;
		int m_nMouseSpeed;
		int m_nPadSpeed;
		bool m_bInvert;
		int m_nDx, m_nDy;
		float m_fStickX, m_fStickY;
		float m_fPitch, m_fYaw;
	} cases[] = {
	    // MouseAng 5: 5 pixels a degree at 100 %.
	    {"the designer's speed", 100, 100, false, 50, 25, 0, 0, 5.0f, 10.0f},
	    {"a quarter", 25, 100, false, 40, 20, 0, 0, 1.0f, 2.0f},
	    {"four times", 400, 100, false, 10, 5, 0, 0, 4.0f, 8.0f},
	    {"inverted mouse", 100, 100, true, 50, 25, 0, 0, -5.0f, 10.0f},
	    // PadLookSpeed 3: 3 degrees a frame at a full push.
	    {"the stick at half speed", 100, 50, false, 0, 0, 1.0f, 1.0f, 1.5f, 1.5f},
	    {"the stick inverted at double speed", 100, 200, true, 0, 0, -1.0f, 1.0f, -6.0f, -6.0f},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.m_pName);
		Set().m_nMouseSpeed = c.m_nMouseSpeed;
		Set().m_nPadLookSpeed = c.m_nPadSpeed;
		Set().m_bInvertLook = c.m_bInvert;
		// From a zero aim, the expected angles are the turn of a single call.
		m_Player.m_vAim = CVector3();
		m_Player.m_ptCursor = CPoint{320, 240};
		CFrameInput input;
		input.m_nCursorDx = c.m_nDx;
		input.m_nCursorDy = c.m_nDy;
		input.m_fLookX = c.m_fStickX;
		input.m_fLookY = c.m_fStickY;
		m_Player.Look(input);
		EXPECT_FLOAT_EQ(m_Player.m_vAim.x, c.m_fPitch);
		EXPECT_FLOAT_EQ(m_Player.m_vAim.y, c.m_fYaw);
	}
	// The look keys say which way they look, inverted or not.
	m_Player.m_vAim = CVector3();
	// The last case left inversion on, and up is still the negative pitch.
	m_Player.Look(HeldKeys({KEY_UP}));
	EXPECT_FLOAT_EQ(m_Player.m_vAim.x, -2.0f);
}

TEST_F(PlayerSettings, ReboundKeysWalkJumpAndShootAndTheOldOnesNoLonger) {
	Set().m_Keys.Bind(ACTION_JUMP, KEY_E);
	Set().m_Keys.Bind(ACTION_FORWARD, KEY_UP);  // swaps: the up arrow walks, W looks up
	for (int i = 0; i < 10; ++i) {
		m_Player.Move(HeldKeys({KEY_SPACE}));
		m_Player.ApplyGravity();
	}
	EXPECT_EQ(m_Player.m_fVelY, 0.0f) << "Space no longer jumps";
	// No gravity step follows, so the speed is still exactly the jump power.
	m_Player.Move(HeldKeys({KEY_E}));
	EXPECT_EQ(m_Player.m_fVelY, 0.3f) << "E jumps";

	m_Player.m_vPos = CVector3(0.0f, 0.5f, 0.0f);
	m_Player.Move(HeldKeys({KEY_UP}));
	EXPECT_FLOAT_EQ(m_Player.m_vPos.z, 0.125f) << "the up arrow walks forward";
	m_Player.m_vAim = CVector3();
	m_Player.Look(HeldKeys({KEY_W}));
	EXPECT_FLOAT_EQ(m_Player.m_vAim.x, -2.0f) << "W looks up";

	CFrameInput pad;
	// Pad input has its own array, still read as W for forward although the keyboard's W now looks
	// up.
	pad.m_bPadDown[KEY_W] = true;
	m_Player.m_vPos = CVector3(0.0f, 0.5f, 0.0f);
	m_Player.Move(pad);
	EXPECT_FLOAT_EQ(m_Player.m_vPos.z, 0.125f) << "the pad's stick still walks forward";

	Set().m_Keys.Bind(ACTION_SHOOT, KEY_RBUTTON);
	// No player file is loaded here, so the drop's lifetime must be set for a shot to stay in the
	// list.
	m_Player.m_nDropLife = 60;
	m_Player.m_nDropStraight = 15;
	EXPECT_TRUE(m_Player.m_Drops.empty());
	m_Player.UpdateWater(HeldKeys({KEY_Q}));
	EXPECT_TRUE(m_Player.m_Drops.empty()) << "Q (now unbound) does not shoot";
	m_Player.UpdateWater(HeldKeys({KEY_RBUTTON}));
	EXPECT_EQ(m_Player.m_Drops.size(), 1u);
}

}  // namespace
