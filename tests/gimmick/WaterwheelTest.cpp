/*
 * Drives a waterwheel gimmick through a recording stage: each test builds the wheel's text block,
 * loads it, feeds it water hits and steps frames, then compares speed, accumulated turn, world
 * matrix and sound calls with expected values. SWheel holds the block's tokens and WheelBlock
 * joins them in reading order, so a test changes just the field it studies. A hit is delivered
 * before the frame that consumes it, which is why Splash comes ahead of Frame or Update
 * throughout. The wheel's turn also feeds an optional gate loaded from the same block, and the
 * gate's end switches the wheel off.
 */
#include "gimmick/Waterwheel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GimmickWorld.h"
#include "data/TextReader.h"
#include "gimmick/MoveObject.h"
#include "gimmick/WaterSurface.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"

using namespace gimmickworld;

namespace {

// Stands before the direction token. Loading a mover takes both this header and a Sub1 block at
// the tail; either one alone gives none.
const char kMoverHeader[] = "SubGimmick{ CMoveObject }";
// Speed gained from one water hit, in degrees a frame. With friction taken off, a wheel hit every
// frame gains about 0.0106 a frame, and the frame counts in the tests below rest on that figure.
constexpr float kPush = 1.0f / 90.0f;
constexpr float kFriction = 0.0005f;

// A gate that rises by a hundredth of the wheel's turn, up to `distance`, reporting its end (state 2).
std::string Gate(const std::string& state = "2", const std::string& distance = "3") {
	return state + " 0,1,0 0 " + distance + " Xfile/Box.x 0,0,5 0,0,0 1,1,1 Sound/GateEnd.wav 0 }";
}

// Default tokens for a wheel that is switched on, works in the positive direction, creaks,
// publishes nothing and carries a gate. The numbers stay strings so that a case can put any token
// in their place.
struct SWheel {
	std::string m_Header = kMoverHeader;
	std::string m_Dir = "1";
	std::string m_On = "1";
	std::string m_Rot = "0,0,0";
	std::string m_Sound = "Sound/Creak.wav";
	std::string m_Publish = "0";
	std::string m_Tail = "Sub1{ " + Gate();
};

// The order of the pieces is the file format: header, direction, on flag, two meshes, position,
// rotation, scale, sound, publish flag, tail. The last brace closes the wheel, so a tail of "}"
// puts a brace where "Sub1{" would stand and leaves one more behind it.
std::string WheelBlock(const SWheel& w) {
	return "CWaterwheel{ " + w.m_Header + " " + w.m_Dir + " " + w.m_On + " Xfile/Box.x Xfile/Square.x 2,1,0 " +
	       w.m_Rot + " 1,1,1 " + w.m_Sound + " " + w.m_Publish + " " + w.m_Tail + " }";
}

class Waterwheel : public CGimmickStage {
protected:
	CWaterwheel* LoadWheel(const SWheel& wheel) {
		Load(WheelBlock(wheel));
		CWaterwheel* found = Find<CWaterwheel>();
		EXPECT_NE(found, nullptr);
		return found;
	}
	// Water from the given side of the wheel at (2, 1, 0), travelling along z in the given sense.
	static void Splash(CWaterwheel* wheel, float side, float sense = 1.0f) {
		// The strike point lies 0.4 to the chosen side of the axle and 0.6 upstream, so the water
		// always runs towards the wheel: side 1 and sense 1 give (2.4, 1, -0.6) moving along +z.
		wheel->ReceiveHit(HIT_WATER, CVector3(2.0f + side * 0.4f, 1.0f, -0.6f * sense), CVector3(0.0f, 0.0f, sense));
	}
	// One hit per frame, because an update uses up the water hit it finds; a single Splash before
	// many frames would push once.
	void HitFrames(CWaterwheel* wheel, int frames, float side = 1.0f, float sense = 1.0f) {
		for (int i = 0; i < frames; ++i) {
			Splash(wheel, side, sense);
			Frame();
		}
	}
	int CreakID(const CWaterwheel* wheel) const { return wheel->m_pSoundID[0]; }
};

TEST_F(Waterwheel, AWaterHitPushesItByTheSideOfTheAxleAndTheWaysTheWaterRuns) {
	struct SCase {
		const char* m_pName;
		std::string m_Dir;
		std::string m_Rot;
		float m_fSide;    // where the water strikes, along world x from the axle
		float m_fSense;   // which way along z it runs
		float m_fTurned;  // the turn before the hit
		// Speed and turn differ by one friction step because the wheel turns by the pushed speed
		// first and is slowed afterwards.
		float m_fSpeed;   // after the update: the push less one step of friction
		float m_fTurn;    // the turn it made
	};
	const SCase cases[] = {
	    {"right of the axle, running along +z: the working direction", "1", "0,0,0", 1, 1, 0, kPush - kFriction, kPush},
	    {"left of the axle: the other way, taken while the turn is not below 0", "1", "0,0,0", -1, 1, 0,
	     -kPush + kFriction, -kPush},
	    {"running along -z: the other way", "1", "0,0,0", 1, -1, 0, -kPush + kFriction, -kPush},
	    {"left of the axle and along -z: the working direction", "1", "0,0,0", -1, -1, 0, kPush - kFriction, kPush},
	    {"a working direction of -1 counts the other sense", "-3", "0,0,0", -1, 1, 0, -kPush + kFriction, kPush},
	    {"a direction of 0 works as -1", "0", "0,0,0", -1, 1, 0, -kPush + kFriction, kPush},
	    {"a wheel turned round reads the sides mirrored", "1", "0,180,0", 1, 1, 0, -kPush + kFriction, -kPush},
	    {"its roll in the block is left out of the sides", "1", "0,0,90", 1, 1, 0, kPush - kFriction, kPush},
	    {"below 0 a push back stops it dead", "1", "0,0,0", -1, 1, -0.5f, 0, 0},
	    {"below 0 a push forward is taken", "1", "0,0,0", 1, 1, -0.5f, kPush - kFriction, kPush},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		SWheel w;
		w.m_Dir = c.m_Dir;
		w.m_Rot = c.m_Rot;
		CWaterwheel* wheel = LoadWheel(w);
		ASSERT_NE(wheel, nullptr);
		// Set by hand so that the cases below 0 start there without having to be driven to it.
		wheel->m_fTurned = c.m_fTurned;
		const CMatrix before = wheel->m_matWorld;
		Splash(wheel, c.m_fSide, c.m_fSense);
		Frame();
		EXPECT_FLOAT_EQ(wheel->m_fSpeed, c.m_fSpeed);
		EXPECT_NEAR(wheel->m_fTurned - c.m_fTurned, c.m_fTurn, 1e-6f);
		EXPECT_EQ(wheel->m_bHit, 0);
		// The turn is a roll about the wheel's own axle by the speed before friction.
		CMatrix expected = before;
		// Gives back the friction already taken from the final speed: -kPush + kFriction becomes
		// -kPush, the angle really rolled. A speed of 0 must stay 0, or the stopped case would
		// expect a roll of one friction step.
		const float rolled =
		    c.m_fSpeed == 0.0f ? 0.0f : (c.m_fSpeed > 0.0f ? c.m_fSpeed + kFriction : c.m_fSpeed - kFriction);
		PreRotate(&expected, 0.0f, 0.0f, rolled);
		for (int i = 0; i < 4; ++i) {
			for (int j = 0; j < 4; ++j) EXPECT_NEAR(wheel->m_matWorld.m[i][j], expected.m[i][j], 1e-6f);
		}
	}
}

TEST_F(Waterwheel, ItsSpeedStaysWithinThreeDegreesAFrameEitherWay) {
	struct SCase {
		const char* m_pDir;
		float m_fSide;
		float m_fTop;
	};
	const SCase cases[] = {{"1", 1.0f, 3.0f - kFriction}, {"-1", -1.0f, -3.0f + kFriction}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pDir);
		SWheel w;
		w.m_Dir = c.m_pDir;
		// The default gate would end the run early: 300 degrees are reached after roughly 240
		// pushed frames, while the top speed takes about 283. A distance of 100 needs 10000
		// degrees, and 400 frames at 3 make 1200 at the most.
		w.m_Tail = "Sub1{ " + Gate("2", "100");
		CWaterwheel* wheel = LoadWheel(w);
		for (int i = 0; i < 400; ++i) {
			Splash(wheel, c.m_fSide);
			Frame();
			ASSERT_LE(std::fabs(wheel->m_fSpeed), 3.0f);
		}
		// The limit is applied before friction, so the settled speed is 3 less one friction step,
		// not 3 itself.
		EXPECT_FLOAT_EQ(wheel->m_fSpeed, c.m_fTop);
		EXPECT_TRUE(wheel->m_bOn);
	}
}

TEST_F(Waterwheel, UnpushedItSwingsBackUntilItsTurnIsSpentAndThenStandsStill) {
	SWheel w;
	w.m_Tail = "Sub1{ " + Gate("2", "100");
	CWaterwheel* wheel = LoadWheel(w);
	// At about 0.0106 more speed each frame, 120 frames add up to some 77 degrees, well short of
	// the gate's end.
	HitFrames(wheel, 120);
	ASSERT_GT(wheel->m_fTurned, 50.0f);
	float speed = wheel->m_fSpeed;
	int frames = 0;
	// The wheel first coasts further forward, then reverses and unwinds, so the turn grows before
	// it shrinks. The cap of 2000 frames keeps a wheel that never unwinds from hanging the test.
	while (wheel->m_fTurned > 0.0f && frames < 2000) {
		Frame();
		++frames;
		if (wheel->m_fTurned > 0.0f) {
			// Pulled back a hundredth a frame against its working direction, then slowed by friction.
			const float pulled = speed - 0.01f;
			// Friction acts towards 0 from either side, and a remainder below 0.001 becomes 0.
			// From 0.011 the pull leaves 0.001 and friction 0.0005, so the speed is 0; the next
			// frame's pull then starts the way back at -0.0095.
			float expected = pulled > 0.0f ? pulled - kFriction : pulled + kFriction;
			if (std::fabs(expected) < 0.001f) expected = 0.0f;
			EXPECT_NEAR(wheel->m_fSpeed, expected, 1e-5f) << "frame " << frames;
		}
		speed = wheel->m_fSpeed;
	}
	ASSERT_LE(wheel->m_fTurned, 0.0f);
	// The last step back may carry the turn slightly below 0. That value is kept as it is, not
	// reset to 0, and must not drift afterwards.
	const float rest = wheel->m_fTurned;
	Frame();
	EXPECT_EQ(wheel->m_fSpeed, 0.0f) << "it stops dead";
	m_Sound.m_Calls.clear();
	Frames(100);
	EXPECT_EQ(wheel->m_fSpeed, 0.0f);
	EXPECT_EQ(wheel->m_fTurned, rest);
	for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_PLAY)) EXPECT_NE(call.m_nID, CreakID(wheel));
}

TEST_F(Waterwheel, ItCreaksOnlyWhileTurningFasterThanHalfADegree) {
	CWaterwheel* wheel = LoadWheel(SWheel());
	int creaking = 0, quiet = 0;
	// The speed passes 0.5 on the 48th push, so 150 frames cover both states, and about 119
	// degrees of turn leave the gate unfinished.
	for (int i = 0; i < 150; ++i) {
		m_Sound.m_Calls.clear();
		Splash(wheel, 1.0f);
		Frame();
		bool played = false, stopped = false;
		for (const auto& call : m_Sound.m_Calls) {
			if (call.m_nID != CreakID(wheel)) continue;
			if (call.m_nOp == CRecordingSoundPort::OP_PLAY) {
				played = true;
				EXPECT_EQ(call.m_nValue, SOUND_CONTINUE_LOOP);
				ExpectNear(call.m_vPos, CVector3(2.0f, 1.0f, 0.0f));
			}
			if (call.m_nOp == CRecordingSoundPort::OP_STOP) stopped = true;
		}
		EXPECT_EQ(played, wheel->m_fSpeed > 0.5f) << "frame " << i << " speed " << wheel->m_fSpeed;
		// Each frame must issue exactly one of the two: a play while fast enough, otherwise a
		// stop.
		EXPECT_NE(played, stopped);
		(played ? creaking : quiet) += 1;
	}
	EXPECT_GT(creaking, 0);
	EXPECT_GT(quiet, 0);
}

TEST_F(Waterwheel, ItLiftsItsGateByAHundredthOfItsTurnAndStopsForGoodWhenTheGateIsUp) {
	CWaterwheel* wheel = LoadWheel(SWheel());
	CMoveObject* gate = Find<CMoveObject>();
	ASSERT_NE(gate, nullptr);
	// The gate holds the address of the wheel's turn rather than a copy, so it follows every
	// change without being told.
	EXPECT_EQ(gate->m_pLevel, &wheel->m_fTurned);
	HitFrames(wheel, 60);
	EXPECT_NEAR(gate->m_matWorld._42, wheel->m_fTurned / 100.0f, 1e-5f);
	EXPECT_TRUE(wheel->m_bOn);

	// Past 300 degrees the gate is at its top (3) and answers its end once, with its sound.
	int frames = 0;
	while (wheel->m_bOn && frames < 1000) {
		Splash(wheel, 1.0f);
		// Cleared on every pass, so that after the loop the record holds the calls of the
		// switching-off frame alone.
		m_Sound.m_Calls.clear();
		Frame();
		++frames;
	}
	ASSERT_FALSE(wheel->m_bOn) << "the wheel switched itself off";
	EXPECT_GT(wheel->m_fTurned, 300.0f);
	EXPECT_FLOAT_EQ(gate->m_matWorld._42, 3.0f);
	EXPECT_EQ(gate->m_nMoveState, CMoveObject::MOVE_FINISHED);
	ASSERT_GT(wheel->m_fSpeed, 0.5f) << "it was creaking when the gate reached the top";
	const auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(plays.size(), 1u);
	EXPECT_EQ(plays[0].m_nID, gate->m_pSoundID[0]) << "the gate's end, not another creak";
	const auto stops = m_Sound.Take(CRecordingSoundPort::OP_STOP);
	EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&](const auto& s) { return s.m_nID == CreakID(wheel); }))
	    << "a wheel that stands does not creak on";

	// From now on water does nothing to it.
	const CMatrix stood = wheel->m_matWorld;
	const float turned = wheel->m_fTurned;
	m_Sound.m_Calls.clear();
	// Frames with water and frames without are both needed: the first would show a push, the
	// second the swing back. Neither may move a wheel that is off, hence the exact comparisons.
	HitFrames(wheel, 50);
	Frames(50);
	EXPECT_EQ(wheel->m_fTurned, turned);
	for (int i = 0; i < 4; ++i) {
		for (int j = 0; j < 4; ++j) EXPECT_EQ(wheel->m_matWorld.m[i][j], stood.m[i][j]);
	}
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty());
	EXPECT_FLOAT_EQ(gate->m_matWorld._42, 3.0f) << "the gate stays up";
}

TEST_F(Waterwheel, ItsMoverIsMadeOnlyWhenTheHeaderNamesItAndItsBlockFollows) {
	struct SCase {
		const char* m_pName;
		std::string m_Header;
		std::string m_Tail;
		bool m_bMover;
	};
	const SCase cases[] = {
	    {"header and block", kMoverHeader, "Sub1{ " + Gate(), true},
	    {"a block without the header", "", "Sub1{ " + Gate(), false},
	    {"the header without the block", kMoverHeader, "}", false},
	    {"the header without the block, a value in its place", kMoverHeader, "7 " + Gate(), false},
	    {"another class in the header", "SubGimmick{ CRotObject }", "Sub1{ " + Gate(), false},
	    {"neither", "", "}", false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		SWheel w;
		w.m_Header = c.m_Header;
		w.m_Tail = c.m_Tail;
		// Unlike the on flag, which is 1, so a reader one token out of step would show in the
		// checks below.
		w.m_Dir = "-1";
		// The light is a probe: it loads only if the reader has left the wheel's block at the
		// right place, even where the Sub1 text was passed over.
		Load(WheelBlock(w) + " CLightObject{ 0 0,-1,0 1 Xfile/Box.x 0 }");
		CWaterwheel* wheel = Find<CWaterwheel>();
		ASSERT_NE(wheel, nullptr);
		EXPECT_EQ(wheel->m_nDir, -1) << "the direction is read after the header, or first without one";
		EXPECT_EQ(wheel->m_bOn, 1);
		ExpectNear(wheel->m_vPos, CVector3(2.0f, 1.0f, 0.0f));
		ASSERT_EQ(m_Objects.size(), c.m_bMover ? 3u : 2u) << "the block after the wheel loads as it stands";
		EXPECT_EQ(Find<CMoveObject>() != nullptr, c.m_bMover);
		EXPECT_EQ(wheel->m_pSubGimmick, Find<CMoveObject>());
		if (c.m_bMover) {
			EXPECT_EQ(m_Objects[1], wheel->m_pSubGimmick) << "the mover follows its wheel";
		}
		// A wheel without a mover turns all the same.
		HitFrames(wheel, 30, -1.0f);
		EXPECT_GT(wheel->m_fTurned, 0.0f);
	}
}

TEST_F(Waterwheel, LoadedWithoutAListItKeepsNoMover) {
	m_Root.Write("Data/Wheel.txt", "Gimmick{ " + WheelBlock(SWheel()) + " after");
	ASSERT_EQ(m_Reader.Find("Data/Wheel.txt", "CWaterwheel{"), 1);
	CWaterwheel* wheel = new CWaterwheel;
	// The null second member is the object list. With no list to take the mover, the test also
	// keeps the wheel itself and deletes it at the end.
	CLoadContext load{&m_Reader, nullptr, nullptr};
	EXPECT_EQ(wheel->Load(m_Services, load), wheel);
	EXPECT_EQ(wheel->m_pSubGimmick, nullptr) << "nobody would own it";
	EXPECT_EQ(m_Reader.GetString(), "}");
	EXPECT_EQ(m_Reader.GetString(), "}");
	EXPECT_EQ(m_Reader.GetString(), "after") << "its block was read all the same";
	m_Reader.Close();
	delete wheel;
}

TEST_F(Waterwheel, ItsSoundIsOptionalAndItsFlagCanBePublished) {
	struct SCase {
		const char* m_pName;
		std::string m_Sound;
		std::string m_Publish;
		bool m_bLoaded;
		const char* m_pConsole;
		bool m_bPublished;
	};
	const SCase cases[] = {
	    {"a sound", "Sound/Creak.wav", "0", true, "", false},
	    {"\"0\" is no sound and no message", "0", "0", false, "", false},
	    {"a sound that does not load says so", "Sound/Missing.wav", "0", false, "Sound/Missing.wav:LoadMiss\n", false},
	    {"a nonzero flag publishes", "Sound/Creak.wav", "3", true, "", true},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		SWheel w;
		w.m_Header = "";
		w.m_Tail = "}";
		w.m_Sound = c.m_Sound;
		w.m_Publish = c.m_Publish;
		m_Root.Write("Data/Wheel.txt", "Gimmick{ " + WheelBlock(w));
		ASSERT_EQ(m_Reader.Find("Data/Wheel.txt", "CWaterwheel{"), 1);
		m_Sound.m_Calls.clear();
		std::string console;
		m_World.m_Console.SetCapture(&console);
		CObjectList list;  // owns the wheel
		CWaterwheel& wheel = *new CWaterwheel;
		int flag = 0;
		// The link slot starts at a local flag; a publishing wheel replaces it with the address of
		// its own on flag, and any other leaves it alone.
		CLoadContext load{&m_Reader, &list, &flag};
		wheel.Load(m_Services, load);
		int* slot = load.m_pLinkSlot;
		// The capture points at a local string, so it is taken off before that string goes out of
		// scope.
		m_World.m_Console.SetCapture(nullptr);
		m_Reader.Close();
		EXPECT_EQ(m_Sound.Take(CRecordingSoundPort::OP_LOAD).size(), c.m_Sound == "0" ? 0u : 1u);
		EXPECT_EQ(wheel.m_pSoundID[0] != -1, c.m_bLoaded);
		EXPECT_EQ(console.find(":LoadMiss") != std::string::npos, *c.m_pConsole != '\0');
		if (*c.m_pConsole) {
			EXPECT_NE(console.find(c.m_pConsole), std::string::npos);
		}
		EXPECT_EQ(slot, c.m_bPublished ? &wheel.m_bOn : &flag);
		// Without its sound it turns silently.
		for (int i = 0; i < 200; ++i) {
			Splash(&wheel, 1.0f);
			wheel.Update();
		}
		EXPECT_GT(wheel.m_fSpeed, 0.5f);
	}
}

TEST_F(Waterwheel, SwitchedOffItIgnoresWaterUntilSwitchedOn) {
	SWheel w;
	w.m_On = "0";
	CWaterwheel* wheel = LoadWheel(w);
	const CMatrix start = wheel->m_matWorld;
	HitFrames(wheel, 40);
	EXPECT_EQ(wheel->m_fTurned, 0.0f);
	EXPECT_EQ(wheel->m_matWorld.m[0][0], start.m[0][0]);
	wheel->m_bOn = 1;
	HitFrames(wheel, 40);
	EXPECT_GT(wheel->m_fTurned, 0.0f);
	// A body walking into it pushes nothing; the hit stays recorded.
	const float speed = wheel->m_fSpeed;
	wheel->ReceiveHit(HIT_TOUCH, CVector3(2.4f, 1.0f, -0.6f), CVector3(0, 0, 1));
	Frame();
	// A push would have raised the speed; with none, the swing back and friction lower it. The
	// flag staying at 1 shows that only a water hit is consumed.
	EXPECT_LT(wheel->m_fSpeed, speed);
	EXPECT_EQ(wheel->m_bHit, 1);
}

TEST_F(Waterwheel, ItDrawsItsWheelMeshWhereItTurnsAndReleasesItsSound) {
	CWaterwheel* wheel = LoadWheel(SWheel());
	HitFrames(wheel, 20);
	m_Device.m_Subsets.clear();
	wheel->Draw(&m_Device);
	ASSERT_FALSE(m_Device.m_Subsets.empty());
	EXPECT_EQ(m_Device.m_Subsets[0].m_pMesh, wheel->m_pWheelMesh->m_pXMesh.get())
	    << "the drawn mesh, not the collision one";
	// This element holds the sine of the roll and is 0 before the wheel turns, so a draw with the
	// starting matrix would not match.
	EXPECT_EQ(m_Device.m_Subsets[0].m_matWorld.m[0][1], wheel->m_matWorld.m[0][1]);
	EXPECT_NE(wheel->m_pMesh, wheel->m_pWheelMesh);

	// The id and the gate pointer are copied now, since the wheel is gone once taken is reset.
	const int id = CreakID(wheel);
	CGimmickBase* gate = wheel->m_pSubGimmick;
	std::unique_ptr<CObject> taken = m_Objects.Release(0);
	m_Sound.m_Calls.clear();
	taken.reset();
	const auto released = m_Sound.Take(CRecordingSoundPort::OP_RELEASE);
	// One release, the creak's: the gate's sound must stay loaded because the gate lives on in the
	// list.
	ASSERT_EQ(released.size(), 1u);
	EXPECT_EQ(released[0].m_nID, id);
	ASSERT_EQ(m_Objects.size(), 1u);
	EXPECT_EQ(m_Objects[0], gate) << "the gate is the stage's";
}

TEST_F(Waterwheel, TheStageMakesPoolsAndWheelsByTheirKeywordsOnly) {
	SWheel wheel;
	wheel.m_Header = "";
	wheel.m_Tail = "}";
	const std::string pool = "CWaterSurface{ 0 a.png b.png 4,1,4 0 0,0,0 0,0,0 Xfile/Box.x 0,0,0 0,0,0 1,1,1 0 0 }";
	Load(pool + " " + WheelBlock(wheel) + " CWaterWheel{ 1 1 Xfile/Box.x } CWatersurface{ 0 }");
	ASSERT_EQ(m_Objects.size(), 2u) << "a keyword in other letter case names nothing";
	EXPECT_NE(dynamic_cast<CWaterSurface*>(m_Objects[0]), nullptr);
	EXPECT_NE(dynamic_cast<CWaterwheel*>(m_Objects[1]), nullptr);
}

}  // namespace
