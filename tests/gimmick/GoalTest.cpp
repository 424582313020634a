/*
 * Loads goals from stage text and checks what a touch sets off: the chest opens, a flag is raised
 * and a fanfare is played. The flag is the stage's clear flag, or that of a publisher standing
 * above the goal in the file. Each test builds its block with a helper, loads it through the
 * fixture, delivers a hit and runs a frame, then reads the objects, the recorded sound calls and
 * the captured text. Goals lacking a chest, a subscription or a sound are covered as well.
 */
#include "gimmick/Goal.h"

#include <string>

#include "GimmickWorld.h"
#include "gimmick/MoveObject.h"
#include "gimmick/RotObject.h"
#include "gimmick/TreasureBox.h"
#include "platform/Console.h"

using namespace gimmickworld;

namespace {

// Nested gimmicks are written one after the other, not inside each other: the chest's values end
// with their own brace and the lid's values follow. The lid's closing brace is left out here and
// added by GoalBlock.
const char kChestBlock[] =
    " SubGimmick{ Lid }\n Xfile/Square.x Xfile/Box.x 0,0.6,8.4 0,0,0 1 Sound/ChestOpen.wav 0 }\n"
    " 1.6,0,0 50 Xfile/Box.x 0,1.35,8.95 0,0,0 1 0\n";

// A goal at (0, 0, 8) turned 180 degrees; its chest follows when `chest` is set.
std::string GoalBlock(bool chest, const std::string& sound = "Sound/Fanfare.wav", const std::string& subscribe = "1") {
	// A goal without a chest has a single 0 where the header would stand, so the values after it
	// keep their order.
	const std::string header = chest ? "SubGimmick{ CTreasureBox }" : "0";
	return "CGoal{ " + header + " Xfile/Box.x 0,0,8 0,180,0 4 " + sound + " " + subscribe + " }" +
	       (chest ? kChestBlock + std::string("}") : std::string());
}
// Publishes its flag, as a door with a publish value does.
const char kPublisher[] = "CMoveObject{ 0 0,1,0 0 0 Xfile/Box.x 0,0,0 0,0,0 1 0 1 }";

class Goal : public CGimmickStage {
protected:
	// Delivers the hit first and then runs one frame, so callers see the state after the goal has
	// answered it. The point lies one unit in front of the goal at z = 8.
	void Touch(CGoal* goal, int kind = HIT_TOUCH) {
		goal->ReceiveHit(kind, CVector3(0, 0.5f, 7), CVector3(0, 0, 1));
		Frame();
	}
};

// The list order matters: the sub-gimmicks come directly behind their goal, and the CObject after
// them proves that reading went on at the right place.
TEST_F(Goal, FirstTouchOpensTheChestClearsTheStageAndPlaysItsFanfare) {
	Load(GoalBlock(true) + "\nCObject{ Xfile/Box.x 9,9,9 0,0,0 1 }");
	ASSERT_EQ(m_Objects.size(), 4u) << "goal, chest, lid, then the next block";
	CGoal* goal = Find<CGoal>();
	CTreasureBox* chest = Find<CTreasureBox>();
	EXPECT_EQ(m_Objects[0], goal);
	EXPECT_EQ(m_Objects[1], chest);
	EXPECT_EQ(m_Objects[2], Find<CRotObject>());
	EXPECT_EQ(PositionOf(m_Objects[3]->m_matWorld), CVector3(9, 9, 9));
	EXPECT_EQ(goal->m_pSubGimmick, chest);
	EXPECT_EQ(goal->m_pTarget, &m_nClearFlag);
	const int fanfare = goal->m_pSoundID[0];
	// Loading makes sound calls of its own, so they are dropped before the touch is measured.
	m_Sound.m_Calls.clear();

	Frames(10);
	Touch(goal, HIT_WATER);
	EXPECT_EQ(m_nClearFlag, 0) << "water does nothing";
	EXPECT_EQ(chest->m_bOn, 0);

	std::string console;
	m_World.m_Console.SetCapture(&console);
	Touch(goal);
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(m_nClearFlag, 1);
	EXPECT_EQ(chest->m_bOn, 1);
	EXPECT_EQ(console, "TreasureBox_Open\n");
	const auto volumes = m_Sound.Take(CRecordingSoundPort::OP_VOLUME);
	ASSERT_EQ(volumes.size(), 1u);
	EXPECT_EQ(volumes[0].m_nID, fanfare);
	EXPECT_EQ(volumes[0].m_nValue, 0) << "at its file's level in the mix";
	const auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	// More plays than one are allowed in this frame, but the goal's own must come first.
	ASSERT_GE(plays.size(), 1u);
	EXPECT_EQ(plays[0].m_nID, fanfare);
	EXPECT_EQ(plays[0].m_nValue, SOUND_ONCE);
	EXPECT_EQ(plays[0].m_vPos, CVector3(0, 0, 8));

	// The scene lowers the flag at once; later touches never raise it again.
	m_nClearFlag = 0;
	// Lowered by hand, so that a second opening would show as 1 again.
	chest->m_bOn = 0;
	m_Sound.m_Calls.clear();
	m_World.m_Console.SetCapture(&console);
	for (int i = 0; i < 5; ++i) Touch(goal);
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(m_nClearFlag, 0);
	EXPECT_EQ(chest->m_bOn, 0);
	// The same string is captured into again without being emptied, so a single line here means
	// that the five further touches printed nothing.
	EXPECT_EQ(console, "TreasureBox_Open\n");
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_VOLUME).empty());
	EXPECT_NE(goal->m_nTouchCount, 0);
}

TEST_F(Goal, RaisesTheFlagOfAPublisherAboveIt) {
	Load(std::string(kPublisher) + "\n" + GoalBlock(true));
	CGoal* goal = Find<CGoal>();
	// A reference to the mover's live flag, so the value read after the touch is what the goal
	// wrote.
	int& door = Find<CMoveObject>()->m_bOn;
	EXPECT_EQ(goal->m_pTarget, &door);
	Touch(goal);
	EXPECT_EQ(door, 1);
	EXPECT_EQ(m_nClearFlag, 0);
}

// Each case takes one part away and checks that the others still work. The chest and the flag are
// independent: without a chest the stage is still cleared, and without a subscription the chest
// still opens.
TEST_F(Goal, AGoalMissingAPartLoadsWithANoteAndSkipsThatPartOfTheTouch) {
	struct SCase {
		const char* m_pName;
		std::string m_Block;
		const char* m_pNote;  // what the designer's line must name
		bool m_bClears;
		bool m_bChest;
	};
	const SCase cases[] = {
	    {"no chest", GoalBlock(false), "SubGimmick{ CTreasureBox }", true, false},
	    {"a header naming another class", "CGoal{ SubGimmick{ Lid } Xfile/Box.x 0,0,8 0,0,0 1 0 1 0 }",
	     "SubGimmick{ CTreasureBox }", true, false},
	    {"no subscription", GoalBlock(true, "Sound/Fanfare.wav", "0"), "raises no flag", false, true},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		// The notes go to the error stream, not to the game console, so capture has to start
		// before the load.
		testing::internal::CaptureStderr();
		Load(c.m_Block);
		const std::string notes = testing::internal::GetCapturedStderr();
		EXPECT_NE(notes.find(std::string("Data/Test.txt: CGoal{")), std::string::npos) << notes;
		EXPECT_NE(notes.find(c.m_pNote), std::string::npos) << notes;
		CGoal* goal = Find<CGoal>();
		ASSERT_NE(goal, nullptr);
		m_Sound.m_Calls.clear();
		Touch(goal);
		EXPECT_EQ(m_nClearFlag, c.m_bClears ? 1 : 0);
		EXPECT_EQ(Find<CTreasureBox>() != nullptr, c.m_bChest);
		if (c.m_bChest) {
			EXPECT_EQ(Find<CTreasureBox>()->m_bOn, 1);
		}
		EXPECT_EQ(m_Sound.Take(CRecordingSoundPort::OP_VOLUME).size(), 1u) << "the fanfare still plays";
		// The flag belongs to the fixture and outlives the pass, so it is lowered for the next
		// case.
		m_nClearFlag = 0;
	}
}

TEST_F(Goal, FanfareOfNoneOrMissingIsSilentWithoutALine) {
	struct SCase {
		const char* m_pSound;
		size_t m_nLoads;
	};
	// "0" asks for no sound and causes no load, while a missing file is tried once. Both leave the
	// sound's id at -1.
	const SCase cases[] = {{"0", 0}, {"Sound/Missing.wav", 1}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pSound);
		std::string console;
		m_World.m_Console.SetCapture(&console);
		Load(GoalBlock(true, c.m_pSound));
		m_World.m_Console.SetCapture(nullptr);
		EXPECT_EQ(console.find("LoadMiss"), std::string::npos) << console;
		size_t fanfareLoads = 0;
		// The chest loads sounds too, so loads are counted by name; each match adds 1.
		for (const auto& load : m_Sound.Take(CRecordingSoundPort::OP_LOAD)) fanfareLoads += load.m_Name == c.m_pSound;
		EXPECT_EQ(fanfareLoads, c.m_nLoads);
		CGoal* goal = Find<CGoal>();
		EXPECT_EQ(goal->m_pSoundID[0], -1);
		Touch(goal);
		EXPECT_EQ(m_nClearFlag, 1) << "a silent goal still clears";
		m_nClearFlag = 0;
	}
}

TEST_F(Goal, ZoneIsNeverDrawnOnlyTheChest) {
	Load(GoalBlock(true));
	CGoal* goal = Find<CGoal>();
	EXPECT_EQ(goal->m_bVisible, 0);
	EXPECT_EQ(goal->m_bCollide, 1);
	EXPECT_GT(goal->m_fBoundSize, 0.0f);
	m_Device.m_Subsets.clear();
	Draw();
	ASSERT_EQ(m_Device.m_Subsets.size(), 2u) << "the chest and its lid";
	// The lid uses the same Xfile/Box.x as the goal, so the mesh could not tell them apart and the
	// world matrix is compared instead.
	for (const auto& draw : m_Device.m_Subsets) EXPECT_FALSE(draw.m_matWorld == goal->m_matWorld);
}

}  // namespace
