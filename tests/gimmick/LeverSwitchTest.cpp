/*
 * Drives a lever through the stage fixture and judges it by its recorded sound calls and the
 * stage's clear flag. Each test loads a block, finds the lever, hands it a hit directly and then
 * steps frames, because the hit takes effect in the frames that follow. The recorded calls are
 * cleared before each stretch under test, so that loading or an earlier stretch does not count.
 */
#include "gimmick/LeverSwitch.h"

#include <string>

#include "GimmickWorld.h"
#include "platform/Console.h"

using namespace gimmickworld;

namespace {

std::string LeverBlock(const std::string& pull = "Sound/Pull.wav", const std::string& thud = "Sound/Thud.wav") {
	return "CLeverSwitch{ 0,0,1 Xfile/Square.x Xfile/Box.x Xfile/Box.x -3 3 4,1,-2 0,180,0 1,1,1 " + pull + " " + thud +
	       " }";
}

using CLeverStage = CGimmickStage;

TEST_F(CLeverStage, CreaksWhenPulledAndThudsWhenItFires) {
	Load(LeverBlock());
	CLeverSwitch* lever = Find<CLeverSwitch>();
	ASSERT_NE(lever, nullptr);
	ASSERT_EQ(lever->m_pSoundID.size(), 2u);
	// Identifiers follow the order of the block, pull before thud, which is how the later plays
	// are told apart.
	EXPECT_EQ(lever->m_pSoundID[0], 100);
	EXPECT_EQ(lever->m_pSoundID[1], 101);
	// Both primed once from their start, at the lever.
	const auto primes = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(primes.size(), 2u);
	for (const auto& prime : primes) {
		EXPECT_EQ(prime.m_nValue, SOUND_ONCE);
		ExpectNear(prime.m_vPos, CVector3(4, 1, -2));
	}

	m_Sound.m_Calls.clear();
	lever->ReceiveHit(HIT_TOUCH, CVector3(), CVector3(0.1f, 0.0f, 0.9f));
	Frame();
	auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(plays.size(), 1u);
	EXPECT_EQ(plays[0].m_nID, 100) << "the pull";
	EXPECT_EQ(plays[0].m_nValue, SOUND_ONCE);
	ExpectNear(plays[0].m_vPos, CVector3(4, 1, -2));

	m_Sound.m_Calls.clear();
	std::string console;
	m_World.m_Console.SetCapture(&console);
	Frames(3);  // from -3 to 3 in four steps, the first in the press frame; fired in the fifth
	// Four frames bring the arm to its end angle without firing. The flag and the thud come
	// together one frame later.
	EXPECT_EQ(m_nClearFlag, 0);
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty());
	Frame();
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(m_nClearFlag, 1);
	plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(plays.size(), 1u);
	EXPECT_EQ(plays[0].m_nID, 101) << "the thud";
	// The line names the pull's identifier, the first of the storage.
	EXPECT_NE(console.find(":*m_pSoundID=100\n"), std::string::npos) << console;

	// Pulled once: touching it again makes no sound.
	m_Sound.m_Calls.clear();
	lever->ReceiveHit(HIT_TOUCH, CVector3(), CVector3(0, 0, 1));
	Frames(3);
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty());
}

// A touch mostly along x fails on direction, while the water hit has a good direction and fails on
// its kind. Ten frames is twice what a pull needs to fire, so a late reaction would show too.
TEST_F(CLeverStage, AWrongWayTouchOrWaterNeitherPullsNorCreaks) {
	Load(LeverBlock());
	CLeverSwitch* lever = Find<CLeverSwitch>();
	ASSERT_NE(lever, nullptr);
	m_Sound.m_Calls.clear();
	lever->ReceiveHit(HIT_TOUCH, CVector3(), CVector3(0.9f, 0.0f, 0.1f));
	Frames(10);
	lever->ReceiveHit(HIT_WATER, CVector3(), CVector3(0, 0, 1));
	Frames(10);
	EXPECT_EQ(lever->m_bOn, 0);
	EXPECT_EQ(lever->m_fAngle, -3.0f);
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty());
	EXPECT_EQ(m_nClearFlag, 0);
}

TEST_F(CLeverStage, EachSoundThatDoesNotLoadIsNamed) {
	struct SCase {
		const char* m_pPull;
		const char* m_pThud;
		const char* m_pConsole;
	};
	const SCase cases[] = {
	    {"Sound/MissingPull.wav", "Sound/Thud.wav", "Sound/MissingPull.wav:LoadMiss\n"},
	    {"Sound/Pull.wav", "Sound/MissingThud.wav", "Sound/MissingThud.wav:LoadMiss\n"},
	    {"Sound/MissingA.wav", "Sound/MissingB.wav", "Sound/MissingA.wav:LoadMiss\nSound/MissingB.wav:LoadMiss\n"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pConsole);
		std::string console;
		m_World.m_Console.SetCapture(&console);
		// The capture covers the load alone, so the comparison can be exact, including the order
		// of the two names.
		Load(LeverBlock(c.m_pPull, c.m_pThud));
		m_World.m_Console.SetCapture(nullptr);
		EXPECT_EQ(console, c.m_pConsole);
		CLeverSwitch* lever = Find<CLeverSwitch>();
		ASSERT_NE(lever, nullptr);
		lever->ReceiveHit(HIT_TOUCH, CVector3(), CVector3(0, 0, 1));
		// Cleared so that a 1 left by the previous case cannot pass for this lever's firing.
		m_nClearFlag = 0;
		Frames(6);
		EXPECT_EQ(m_nClearFlag, 1) << "it works without its sounds";
	}
}

}  // namespace
