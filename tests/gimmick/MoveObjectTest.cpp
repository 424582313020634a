/*
 * Checks a mover's two ways of moving, a slide along its direction while its flag is on and a
 * placement by a level fed through a pointer, along with the sounds and end reports that go with
 * them. Tests build a block as text, load it into the stage fixture, set the flag or the level on
 * the mover itself and step frames. They then compare the world matrix, the distance travelled,
 * the state returned by Drive and the calls recorded by the sound port. Loading also records
 * calls, so tests that count sounds clear the record first.
 */
#include "gimmick/MoveObject.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GimmickWorld.h"
#include "data/TextReader.h"
#include "platform/Console.h"

using namespace gimmickworld;

namespace {

// Position, rotation, scale, sound file and publish flag, the part of the block that most tests
// leave alone.
const char kPlainTail[] = "0,0,0 0,0,0 1 Sound/Rumble.wav 0 }";

// The values of a mover's block in order, without the keyword; the mesh is the unit box.
std::string MoverValues(const std::string& state, const std::string& dir, const std::string& speed,
                        const std::string& distance, const std::string& tail = kPlainTail) {
	return state + " " + dir + " " + speed + " " + distance + " Xfile/Box.x " + tail;
}
// The whole block, as the fixture's Load takes it. Tests that call the loader themselves use
// MoverValues and pass the keyword separately.
std::string Mover(const std::string& state, const std::string& dir, const std::string& speed,
                  const std::string& distance, const std::string& tail = kPlainTail) {
	return "CMoveObject{ " + MoverValues(state, dir, speed, distance, tail);
}

CVector3 Where(const CObject* object) { return PositionOf(object->m_matWorld); }

void ExpectNear(CVector3 got, CVector3 want) {
	EXPECT_NEAR(got.x, want.x, 1e-4f);
	EXPECT_NEAR(got.y, want.y, 1e-4f);
	EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class MoveObject : public CGimmickStage {};

// The step that reaches the distance moves by the excess, not by what was left. At speed 3 over 10
// the total runs 3, 6, 9, 12; the last step is 12 - 10 = 2, so the mover rests at 11 with 12
// travelled. At speed 2 the total lands on 10 exactly, the last step is 0 and it rests at 8.
TEST_F(MoveObject, SlidesWhileOnAndEndsOnItsOvershoot) {
	struct SCase {
		const char* m_pName;
		std::string m_Block;
		int m_nFrames;
		CVector3 m_vWhere;
		float m_fTravelled;
	};
	const SCase cases[] = {
	    {"speed 3 over 10 moves 3, 3, 3 and the overshoot 2", Mover("0", "0,1,0", "3", "10"), 4, {0, 11, 0}, 12},
	    {"nothing moves once the distance is covered", Mover("0", "0,1,0", "3", "10"), 40, {0, 11, 0}, 12},
	    {"speed 2 over 10 ends with a step of 0", Mover("0", "0,1,0", "2", "10"), 30, {0, 8, 0}, 10},
	    {"the direction is made a unit", Mover("0", "0,5,0", "1", "2"), 1, {0, 1, 0}, 1},
	    {"the direction turns with the loaded rotation",
	     Mover("0", "1,0,0", "1", "5", "4,0,0 0,90,0 1 Sound/Rumble.wav 0 }"),
	     2,
	     {4, 0, -2},
	     2},
	    {"the slide is in the object's own scale",
	     Mover("0", "0,1,0", "1", "5", "0,0,0 0,0,0 2 0 0 }"),
	     1,
	     {0, 2, 0},
	     1},
	    {"a zero direction does not slide", Mover("0", "0,0,0", "3", "10"), 10, {0, 0, 0}, 0},
	    {"a direction that is not a number does not slide", Mover("0", "nan,0,0", "3", "10"), 10, {0, 0, 0}, 0},
	    {"a finished mover still slides", Mover("-1", "0,0,1", "1", "3"), 5, {0, 0, 2}, 3},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		Load(c.m_Block);
		CMoveObject* mover = Find<CMoveObject>();
		ASSERT_NE(mover, nullptr);
		mover->m_bOn = 1;
		Frames(c.m_nFrames);
		ExpectNear(Where(mover), c.m_vWhere);
		EXPECT_FLOAT_EQ(mover->m_fTravelled, c.m_fTravelled);
		// The whole matrix is checked, because a direction that cannot be made a unit could spoil
		// the axes while the position still looked right.
		for (int i = 0; i < 4; ++i) {
			for (int j = 0; j < 4; ++j) EXPECT_FALSE(std::isnan(mover->m_matWorld.m[i][j]));
		}
	}
}

TEST_F(MoveObject, StaysWhileOffAndResumesWhenOnAgain) {
	Load(Mover("0", "0,1,0", "1", "5"));
	CMoveObject* mover = Find<CMoveObject>();
	Frames(10);
	ExpectNear(Where(mover), CVector3());
	mover->m_bOn = 1;
	Frames(2);
	mover->m_bOn = 0;
	Frames(10);
	ExpectNear(Where(mover), CVector3(0, 2, 0));
	// The distance travelled survives the pause: 2 of 5 are done, so two more steps reach 4 and
	// the last adds nothing. Starting over from zero would end at 6.
	mover->m_bOn = 1;
	Frames(10);
	ExpectNear(Where(mover), CVector3(0, 4, 0));  // 1, 1, 1, 1 and the overshoot 0
}

TEST_F(MoveObject, ReadsItsStateAsTheBlockGivesIt) {
	struct SCase {
		const char* m_pState;
		int m_nLoaded;
	};
	// Values above 3 load as 0, while negative ones are kept as written.
	const SCase cases[] = {{"0", 0}, {"2", 2}, {"3", 3}, {"4", 0}, {"7", 0}, {"-1", -1}, {"-5", -5}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pState);
		Load(Mover(c.m_pState, "0,1,0", "1", "1"));
		EXPECT_EQ(Find<CMoveObject>()->m_nMoveState, c.m_nLoaded);
	}
}

TEST_F(MoveObject, ReportsTheEndOnceOnlyWhenTheSlideOvershot) {
	Load(Mover("2", "0,1,0", "3", "10"));
	CMoveObject* mover = Find<CMoveObject>();
	const int id = mover->m_pSoundID[0];
	mover->m_bOn = 1;
	Frames(3);
	// Three steps make 9 of 10, so there is no end to report yet.
	EXPECT_EQ(mover->Drive(0, 0.0f), CMoveObject::MOVE_REPORTS_END);
	// Drops the sound of setting off, leaving the end as the one play that can be counted below.
	m_Sound.m_Calls.clear();
	Frame();
	EXPECT_EQ(mover->Drive(0, 0.0f), CMoveObject::MOVE_FINISHED);
	EXPECT_EQ(mover->Drive(0, 0.0f), CMoveObject::MOVE_FINISHED);
	const auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(plays.size(), 1u) << "the end sounds once";
	EXPECT_EQ(plays[0].m_nID, id);
	EXPECT_EQ(plays[0].m_nValue, SOUND_ONCE);
	ExpectNear(plays[0].m_vPos, CVector3(0, 11, 0));

	// The total stops at exactly 10 here. Reporting needs strictly more than the distance, so this
	// mover keeps its state however long it is asked.
	Load(Mover("2", "0,1,0", "2", "10"));
	mover = Find<CMoveObject>();
	mover->m_bOn = 1;
	for (int i = 0; i < 20; ++i) {
		Frame();
		EXPECT_EQ(mover->Drive(0, 0.0f), CMoveObject::MOVE_REPORTS_END) << "10 is not more than 10";
	}
}

TEST_F(MoveObject, DriveStartMarksItStartedForOneUpdate) {
	Load(Mover("2", "0,1,0", "1", "10"));
	CMoveObject* mover = Find<CMoveObject>();
	// The call that marks the start already returns the new state, and asking again does not use
	// it up; the next update does.
	EXPECT_EQ(mover->Drive(CMoveObject::DRIVE_START, 0.0f), CMoveObject::MOVE_STARTED);
	EXPECT_EQ(mover->Drive(0, 0.0f), CMoveObject::MOVE_STARTED);
	EXPECT_EQ(mover->Drive(5, 0.0f), CMoveObject::MOVE_STARTED) << "other modes only ask";
	ExpectNear(Where(mover), CVector3());  // the start alone moves nothing
	Frame();
	// The update leaves it free rather than back in the state 2 it was loaded with.
	EXPECT_EQ(mover->Drive(0, 0.0f), CMoveObject::MOVE_FREE);
}

// A level counts hundredths of a unit along the object's own y axis, held between 0 and the
// distance: 150 raises it 1.5, while 250 is held at 2 and -50 at 0. Pitched by 90 degrees, that
// axis points along z, so level 100 moves z from 3 to 4. Speed is 0 to keep the slide out of it,
// and three frames show that the offset is taken from the loaded place and does not add up.
TEST_F(MoveObject, LevelPlacesItUpItsOwnAxisFromWhereItWasLoaded) {
	struct SCase {
		float m_fLevel;
		std::string m_Tail;
		CVector3 m_vWhere;
		float m_fTravelled;
	};
	const std::string upright = "1,2,3 0,0,0 1 Sound/Rumble.wav 0 }";
	const SCase cases[] = {
	    {150.0f, upright, {1, 3.5f, 3}, 0},
	    {250.0f, upright, {1, 4, 3}, 3},
	    {200.0f, upright, {1, 4, 3}, 0},
	    {-50.0f, upright, {1, 2, 3}, 0},
	    {100.0f, "1,2,3 90,0,0 1 Sound/Rumble.wav 0 }", {1, 2, 4}, 0},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_fLevel);
		Load(Mover("0", "1,0,0", "0", "2", c.m_Tail));
		CMoveObject* mover = Find<CMoveObject>();
		float level = c.m_fLevel;
		mover->m_pLevel = &level;
		Frames(3);
		ExpectNear(Where(mover), c.m_vWhere);
		EXPECT_FLOAT_EQ(mover->m_fTravelled, c.m_fTravelled);
		// The mover outlives this pass of the loop but level does not, so the pointer must be
		// dropped before level goes out of scope.
		mover->m_pLevel = nullptr;
	}
}

// With a distance of 2 the ends are levels 0 and 200. In state 3 a level strictly between them
// asks for the loop, and one at or beyond either end asks for a stop.
TEST_F(MoveObject, LevelSoundLoopsBetweenTheEndsInStateThree) {
	struct SCase {
		const char* m_pState;
		float m_fLevel;
		int m_nPlays;
		int m_nStops;
		int m_nMode;
	};
	// In the other states a first placement off the base is the start of a movement: one play, from the start.
	const SCase cases[] = {
	    {"3", 50.0f, 1, 0, SOUND_CONTINUE_LOOP},
	    {"3", 0.0f, 0, 1, 0},
	    {"3", 200.0f, 0, 1, 0},
	    {"3", 900.0f, 0, 1, 0},
	    {"3", -10.0f, 0, 1, 0},
	    {"0", 50.0f, 1, 0, SOUND_ONCE},
	    {"2", 50.0f, 1, 0, SOUND_ONCE},
	    {"0", 0.0f, 0, 0, 0},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.m_pState) + " at " + std::to_string(c.m_fLevel));
		Load(Mover(c.m_pState, "0,1,0", "0", "2"));
		CMoveObject* mover = Find<CMoveObject>();
		float level = c.m_fLevel;
		mover->m_pLevel = &level;
		m_Sound.m_Calls.clear();
		Frame();
		const auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
		EXPECT_EQ(static_cast<int>(plays.size()), c.m_nPlays);
		EXPECT_EQ(static_cast<int>(m_Sound.Take(CRecordingSoundPort::OP_STOP).size()), c.m_nStops);
		// Checked for plays alone, so the mode of 0 in the silent cases is just a filler.
		for (const auto& play : plays) EXPECT_EQ(play.m_nValue, c.m_nMode);
		mover->m_pLevel = nullptr;
	}
}

// A gate moved from somewhere else is heard where it stands when it sets off and when it has come to rest,
// not on every frame between; a wheel that slows and turns back within a few frames is one movement.
TEST_F(MoveObject, SoundsWhenItStartsAndWhenItHasComeToRest) {
	struct SCase {
		const char* m_pName;
		std::string m_Block;
		int m_bOn;  // switched on from the first frame
		// The level a parent feeds, frame by frame (empty: no level placement).
		std::vector<float> m_Levels;
		int m_nFrames;
		std::vector<int> m_PlayFrames;
	};
	// Twenty rising levels fill frames 0 to 19, the hold fills 20 to 23 and the descent 24 to 43.
	// The hold is shorter than the 8 frames that count as rest, so the one closing sound comes at
	// 43 + 8 = 51.
	std::vector<float> upAndBack;
	for (int i = 1; i <= 20; ++i) upAndBack.push_back(10.0f * static_cast<float>(i));
	for (int i = 0; i < 4; ++i) upAndBack.push_back(200.0f);  // a moment's stop at the turn
	for (int i = 19; i >= 0; --i) upAndBack.push_back(10.0f * static_cast<float>(i));
	std::vector<float> upThenStill = {50.0f, 100.0f, 150.0f};
	// Pads the three rising levels to 40 entries. The last rise is in frame 2, which puts the rest
	// sound at frame 10.
	upThenStill.resize(40, 150.0f);
	// The slide of 0.5 over 2 moves in frames 0, 1 and 2 and then takes a step of 0. That step
	// does not count as movement, so its rest also falls on frame 10.
	const SCase cases[] = {
	    {"a slide: at its first step, and 8 frames after its last",
	     Mover("0", "0,1,0", "0.5", "2"),
	     1,
	     {},
	     30,
	     {0, 10}},
	    {"a slide that is never switched on is silent", Mover("0", "0,1,0", "0.5", "2"), 0, {}, 30, {}},
	    {"a level that rises and stops", Mover("2", "0,1,0", "0", "3"), 0, upThenStill, 40, {0, 10}},
	    {"up, a short stop at the turn, and back down: one movement",
	     Mover("2", "0,1,0", "0", "3"),
	     0,
	     upAndBack,
	     60,
	     {0, 51}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		Load(c.m_Block);
		CMoveObject* mover = Find<CMoveObject>();
		float level = 0.0f;
		if (!c.m_Levels.empty()) mover->m_pLevel = &level;
		mover->m_bOn = c.m_bOn;
		std::vector<int> played;
		for (int frame = 0; frame < c.m_nFrames; ++frame) {
			// Frames beyond the end of the list keep its last level, as 60 frames run over 44
			// levels.
			if (!c.m_Levels.empty()) level = c.m_Levels[std::min<size_t>(frame, c.m_Levels.size() - 1)];
			// Cleared each frame, so that a play can be put down to the frame that made it.
			m_Sound.m_Calls.clear();
			Frame();
			for (const auto& play : m_Sound.Take(CRecordingSoundPort::OP_PLAY)) {
				EXPECT_EQ(play.m_nValue, SOUND_ONCE);
				EXPECT_EQ(play.m_vPos, Where(mover)) << "heard where it stands";
				played.push_back(frame);
			}
		}
		EXPECT_EQ(played, c.m_PlayFrames);
		mover->m_pLevel = nullptr;
	}
}

// The end a mover in state 2 reports already sounds: coming to rest right after it does not sound again.
TEST_F(MoveObject, TheReportedEndSoundsOnce) {
	// The third step brings the total to 3, more than 2.5, so the end is reported. Thirty frames
	// leave ample room for the rest sound, 8 frames after the last step, to show up if it were not
	// held back.
	Load(Mover("2", "0,1,0", "1", "2.5"));
	CMoveObject* mover = Find<CMoveObject>();
	mover->m_bOn = 1;
	int plays = 0;
	for (int frame = 0; frame < 30; ++frame) {
		m_Sound.m_Calls.clear();
		Frame();
		mover->Drive(0, 0.0f);
		// Counted after Drive, so a sound made by either the update or the query is included.
		plays += static_cast<int>(m_Sound.Take(CRecordingSoundPort::OP_PLAY).size());
	}
	EXPECT_EQ(mover->m_nMoveState, CMoveObject::MOVE_FINISHED);
	EXPECT_EQ(plays, 2) << "its start, and its end as reported";
}

// The display mesh is an optional name between the sound and the publish flag, and the block may
// also close straight after the sound. The cases make sure that neither shape is mistaken for the
// other.
TEST_F(MoveObject, LoadsItsSoundDisplayMeshAndPublication) {
	m_Root.Write("Xfile/Plank.x", CubeText(2.0f));
	struct SCase {
		const char* m_pTail;
		bool m_bDisplay;
		bool m_bPublishes;
	};
	const SCase cases[] = {
	    {"0,0,0 0,0,0 1 Sound/Rumble.wav 0 }", false, false},
	    {"0,0,0 0,0,0 1 Sound/Rumble.wav 1 }", false, true},
	    {"0,0,0 0,0,0 1 Sound/Rumble.wav Xfile/Plank.x 1 }", true, true},
	    {"0,0,0 0,0,0 1 Sound/Rumble.wav Xfile/Plank.x 0 }", true, false},
	    {"0,0,0 0,0,0 1 Sound/Rumble.wav }", false, false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pTail);
		// Empties the stage, so that the size of 1 below speaks for this mover alone.
		DeleteObjects(&m_Objects);
		OpenBlock(m_Root, m_Reader, MoverValues("0", "0,1,0", "1", "1", c.m_pTail));
		CLoadContext load{&m_Reader, &m_Objects, &m_nClearFlag};
		CObject* made = CreateStageObject(m_Services, load, "CMoveObject{");
		int* slot = load.m_pLinkSlot;
		m_Reader.Close();
		CMoveObject* mover = dynamic_cast<CMoveObject*>(made);
		ASSERT_NE(mover, nullptr);
		EXPECT_EQ(m_Objects.size(), 1u);
		EXPECT_EQ(mover->m_pDrawMesh != nullptr, c.m_bDisplay);
		// Publishing moves the slot to the mover's own flag. Otherwise it still points at the
		// stage's clear flag, where it began.
		EXPECT_EQ(slot, c.m_bPublishes ? &mover->m_bOn : &m_nClearFlag);
		EXPECT_EQ(mover->m_pSoundName, std::vector<std::string>{"Sound/Rumble.wav"});
		ASSERT_EQ(mover->m_pSoundID.size(), 1u);
		EXPECT_NE(mover->m_pSoundID[0], -1);
	}
}

TEST_F(MoveObject, ASubGimmickMoverNeverPublishes) {
	OpenBlock(m_Root, m_Reader, MoverValues("0", "0,1,0", "1", "1", "0,0,0 0,0,0 1 Sound/Rumble.wav 1 } after"));
	CMoveObject* sub = new CMoveObject;
	// The context has neither a list nor a slot. The mover joins the list given as the last
	// argument, and its publish value of 1 has nowhere to go but must still be consumed, or the
	// parent would read on from the wrong place.
	EXPECT_EQ(LoadSubGimmick(sub, "CMoveObject", m_Services, CLoadContext{&m_Reader, nullptr, nullptr}, &m_Objects),
	          sub);
	EXPECT_EQ(m_Reader.GetString(), "}");
	EXPECT_EQ(m_Reader.GetString(), "after") << "the publish value was read and dropped";
	m_Reader.Close();
	ASSERT_EQ(m_Objects.size(), 1u);
}

TEST_F(MoveObject, SoundThatDoesNotLoadLeavesItSilent) {
	std::string console;
	m_World.m_Console.SetCapture(&console);
	Load(Mover("2", "0,1,0", "3", "1", "0,0,0 0,0,0 1 Sound/Missing.wav 0 }"));
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_NE(console.find("Sound/Missing.wav:LoadMiss\n"), std::string::npos);
	CMoveObject* mover = Find<CMoveObject>();
	EXPECT_EQ(mover->m_pSoundID[0], -1);
	mover->m_bOn = 1;
	// One step of 3 passes the distance of 1, so the end is due after a single frame.
	Frame();
	EXPECT_EQ(mover->Drive(0, 0.0f), CMoveObject::MOVE_FINISHED) << "it still reports its end";
}

TEST_F(MoveObject, StopsAndReleasesItsSoundWhenDestroyed) {
	Load(Mover("0", "0,1,0", "1", "1"));
	// Read before the deletion, since the mover is gone when the calls are compared.
	const int id = Find<CMoveObject>()->m_pSoundID[0];
	m_Sound.m_Calls.clear();
	DeleteObjects(&m_Objects);
	const auto stops = m_Sound.Take(CRecordingSoundPort::OP_STOP);
	const auto releases = m_Sound.Take(CRecordingSoundPort::OP_RELEASE);
	ASSERT_EQ(stops.size(), 1u);
	EXPECT_EQ(stops[0].m_nID, id);
	ASSERT_EQ(releases.size(), 1u);
	EXPECT_EQ(releases[0].m_nID, id);
}

}  // namespace
