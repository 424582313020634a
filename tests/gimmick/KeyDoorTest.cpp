/*
 * Follows a key door from loading to standing open, and checks what a locked one does when the
 * player pushes against it. The door needs two things to unlock: its flag raised, as a taken key
 * does, and then a touch, which is handled in the next frame. After that the tests step frame by
 * frame, comparing the leaf's angle with the recorded sound calls and the mesh drawn. For the
 * locked door they count rattles and watch the hint picture come and go.
 */
#include "gimmick/KeyDoor.h"

#include <cmath>
#include <filesystem>

#include "gimmick/GimmickWorld.h"
#include "platform/Console.h"
#include "platform/Image.h"
#include "platform/Sprite.h"
#include "resource/MeshManager.h"

using namespace gimmickworld;

namespace {

using CKeyDoorStage = CGimmickStage;
using SCall = CRecordingSoundPort::SCall;

// Offset, closed mesh, open mesh, position, rotation, scale, unlock sound, opening sound, publish.
const char kKeyDoor[] =
    "CKeyDoor{ 1.2,0,0 Xfile/Box.x Xfile/Square.x 0,0,10 0,0,0 1,1,1 Sound/Unlock.wav Sound/Open.wav 1 }";

// Starts each test with a loaded door and an empty sound record. The flag is still down here; a
// test raises it itself or calls Unlock.
class CArmedKeyDoor : public CKeyDoorStage {
protected:
	// Also called again by a test that needs a fresh door for each case, so it must work more than
	// once. The hint picture has to be on disk before Load, because the door takes it from the
	// content root.
	void SetUp() override {
		CImage hint;
		hint.Resize(8, 4);
		std::filesystem::create_directories(m_Root.Root() / "Texture");
		ASSERT_TRUE(SaveImagePNG((m_Root.Root() / CKeyDoor::kLockedHint).string(), hint));
		Load(kKeyDoor);
		m_pDoor = Find<CKeyDoor>();
		ASSERT_NE(m_pDoor, nullptr);
		m_nUnlock = m_pDoor->m_pSoundID[CKeyDoor::SOUND_UNLOCK];
		m_nOpening = m_pDoor->m_pSoundID[CKeyDoor::SOUND_OPENING];
		// Drops the calls made while loading, which play and stop each sound once.
		m_Sound.m_Calls.clear();
	}
	// The frame in which the player walks into the armed door.
	void Unlock() {
		// The flag must be up before the frame runs, or the same touch would only rattle the door.
		m_pDoor->m_bOn = 1;  // as the key does when it is taken
		m_pDoor->ReceiveHit(HIT_TOUCH, CVector3(0, 0.5f, 9.5f), CVector3(0, 0, 1));
		Frame();
	}
	// Picks out one sound's calls in the order they were made. The result is a copy and stays
	// valid when the record is cleared for the next frame.
	std::vector<SCall> CallsOf(int id) const {
		std::vector<SCall> out;
		for (const SCall& call : m_Sound.m_Calls) {
			if (call.m_nID == id) out.push_back(call);
		}
		return out;
	}

	// Points into the fixture's object list, so it is out of date after a Load until SetUp finds
	// the door again.
	CKeyDoor* m_pDoor = nullptr;
	int m_nUnlock = -1;
	int m_nOpening = -1;
};

TEST_F(CKeyDoorStage, LoadsOneLeafAtItsHingeWithItsSoundsPrimed) {
	std::string console;
	m_World.m_Console.SetCapture(&console);
	Load(kKeyDoor);
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(console, "");
	ASSERT_EQ(m_Objects.size(), 1u) << "a single leaf";
	CKeyDoor* door = Find<CKeyDoor>();
	ASSERT_NE(door, nullptr);
	EXPECT_EQ(door->m_pSecondLeaf, nullptr);
	EXPECT_EQ(door->m_pMesh, m_World.m_Meshes.GetMesh("Xfile/Box.x"));
	EXPECT_EQ(door->m_pOpenMesh, m_World.m_Meshes.GetMesh("Xfile/Square.x"));
	// The offset is added to the position: 0 + 1.2 gives x = 1.2, and z stays 10.
	EXPECT_EQ(PositionOf(door->m_matWorld), CVector3(1.2f, 0, 10));
	// The square root of 0.75, about 0.866, is the distance from centre to corner of a cube with
	// edge 1; the bound is twice that, about 1.732.
	EXPECT_FLOAT_EQ(door->m_fBoundSize, 2.0f * std::sqrt(0.75f));
	EXPECT_EQ(door->m_bOpening, 0);
	EXPECT_EQ(door->m_bOn, 0);

	ASSERT_EQ(door->m_pSoundName.size(), 3u);
	EXPECT_EQ(door->m_pSoundName[CKeyDoor::SOUND_UNLOCK], "Sound/Unlock.wav");
	EXPECT_EQ(door->m_pSoundName[CKeyDoor::SOUND_OPENING], "Sound/Open.wav");
	EXPECT_EQ(door->m_pSoundName[CKeyDoor::SOUND_RATTLE], "Sound/DoorRattle.wav") << "every key door's own";
	// Each sound: loaded, then played once and stopped at once, at the hinge.
	ASSERT_EQ(m_Sound.m_Calls.size(), 9u);
	// The nine calls come in groups of three, one group for each sound: sound 1, for example, has
	// calls 3, 4 and 5.
	for (size_t i = 0; i < 3; ++i) {
		const SCall* calls = &m_Sound.m_Calls[i * 3];
		EXPECT_EQ(calls[0].m_nOp, CRecordingSoundPort::OP_LOAD);
		EXPECT_EQ(calls[1].m_nOp, CRecordingSoundPort::OP_PLAY);
		EXPECT_EQ(calls[1].m_nValue, SOUND_ONCE);
		EXPECT_EQ(calls[1].m_vPos, CVector3(1.2f, 0, 10));
		EXPECT_EQ(calls[2].m_nOp, CRecordingSoundPort::OP_STOP);
		EXPECT_EQ(calls[0].m_nID, door->m_pSoundID[i]);
		EXPECT_EQ(calls[2].m_nID, door->m_pSoundID[i]);
	}
}

TEST_F(CKeyDoorStage, EachSoundThatDoesNotLoadNamesItselfAndTheDoorStillWorks) {
	std::string console;
	m_World.m_Console.SetCapture(&console);
	Load(
	    "CKeyDoor{ 1.2,0,0 Xfile/Box.x Xfile/Square.x 0,0,10 0,0,0 1,1,1 Sound/MissingClick.wav Sound/MissingLoop.wav "
	    "0 }");
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(console, "Sound/MissingClick.wav:LoadMiss\nSound/MissingLoop.wav:LoadMiss\n");
	CKeyDoor* door = Find<CKeyDoor>();
	ASSERT_NE(door, nullptr);
	EXPECT_EQ(door->m_pSoundID[0], -1);
	EXPECT_EQ(door->m_pSoundID[1], -1);
	door->m_bOn = 1;
	door->ReceiveHit(HIT_TOUCH, CVector3(), CVector3());
	// Enough for the whole opening: one frame to unlock and 180 to turn the leaf by 90 degrees
	// leave 19 to spare.
	Frames(200);
	EXPECT_EQ(door->m_fOpenAngle, 90.0f);
}

TEST_F(CArmedKeyDoor, OnlyTheTouchOfAnArmedDoorUnlocksIt) {
	struct SCase {
		const char* m_pWhat;
		int m_bArmed;
		int m_nKind;  // 0: no hit
		bool m_bUnlocks;
	};
	// The flag and the touch are varied separately, so the table shows that neither is enough
	// alone and that water does not count as a touch.
	const SCase cases[] = {
	    {"not armed, walked into (it only rattles)", 0, HIT_TOUCH, false},
	    {"armed, struck by water", 1, HIT_WATER, false},
	    {"armed, never touched", 1, 0, false},
	    {"armed, walked into", 1, HIT_TOUCH, true},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pWhat);
		// A door that has unlocked stays that way, so each case begins with a newly loaded one.
		SetUp();
		m_pDoor->m_bOn = c.m_bArmed;
		if (c.m_nKind) m_pDoor->ReceiveHit(c.m_nKind, CVector3(0, 0.5f, 9.5f), CVector3(0, 0, 1));
		Frame();
		EXPECT_EQ(m_pDoor->m_bOpening, c.m_bUnlocks ? 1 : 0);
		// Unlocking lowers the flag (the key's sign that it was used) and keeps the touch for this frame.
		EXPECT_EQ(m_pDoor->m_bOn, c.m_bUnlocks ? 0 : c.m_bArmed);
		EXPECT_EQ(m_pDoor->m_bHit, c.m_bUnlocks ? 1 : 0);
		// Long enough to see a difference: at half a degree a frame an unlocked leaf has turned
		// about 30 degrees, while a locked one stands at 0.
		Frames(60);
		EXPECT_EQ(m_pDoor->m_fOpenAngle > 0.0f, c.m_bUnlocks);
		m_Device.m_Subsets.clear();
		m_pDoor->m_bVisible = 0;  // the key door draws whatever this says
		Draw();
		ASSERT_EQ(m_Device.m_Subsets.size(), 1u);
		const CMeshData* shown = c.m_bUnlocks ? m_pDoor->m_pOpenMesh : m_pDoor->m_pMesh;
		EXPECT_EQ(m_Device.m_Subsets[0].m_pMesh, shown->m_pXMesh.get());
		if (!c.m_bUnlocks) {
			const int rattle = m_pDoor->m_pSoundID[CKeyDoor::SOUND_RATTLE];
			// A locked door may rattle, but a call for the unlock or the opening sound would fail
			// here.
			for (const SCall& call : m_Sound.m_Calls) EXPECT_EQ(call.m_nID, rattle);
		}
	}
}

TEST_F(CArmedKeyDoor, UnlockClicksOnceThenTheLeafSwingsForOneHundredEightyFrames) {
	Unlock();
	std::vector<SCall> unlock = CallsOf(m_nUnlock);
	ASSERT_EQ(unlock.size(), 1u);
	EXPECT_EQ(unlock[0].m_nOp, CRecordingSoundPort::OP_PLAY);
	EXPECT_EQ(unlock[0].m_nValue, SOUND_ONCE);
	// The sound is played at the door's own position, not at the hinge at x = 1.2 where the sounds
	// were primed.
	EXPECT_EQ(unlock[0].m_vPos, CVector3(0, 0, 10));
	EXPECT_EQ(m_pDoor->m_fOpenAngle, 0.0f) << "the leaf starts turning in the next frame";

	// Frame by frame: the opening sound is issued in every frame that starts above 5 degrees, looping on from
	// where it stands, and stopped from the frame that starts at 90.
	int firstLoopFrame = 0, firstStopFrame = 0;
	for (int frame = 1; frame <= 200; ++frame) {
		// The angle is read before the frame, because the sound follows from where the leaf stands
		// when the frame starts. Frame n starts at (n - 1) * 0.5 degrees: frame 11 at 5.0, still
		// silent, and frame 12 at 5.5.
		const float before = m_pDoor->m_fOpenAngle;
		m_Sound.m_Calls.clear();
		Frame();
		const std::vector<SCall> calls = CallsOf(m_nOpening);
		// From frame 181 on the sound is both played and stopped in the same frame, so the play is
		// looked for at the front and the stop at the back.
		const bool played = !calls.empty() && calls[0].m_nOp == CRecordingSoundPort::OP_PLAY;
		const bool stopped = !calls.empty() && calls.back().m_nOp == CRecordingSoundPort::OP_STOP;
		EXPECT_EQ(played, before > 5.0f) << "frame " << frame;
		EXPECT_EQ(stopped, before >= 90.0f) << "frame " << frame;
		if (played) {
			EXPECT_EQ(calls[0].m_nValue, SOUND_CONTINUE_LOOP);
			EXPECT_EQ(calls[0].m_vPos, CVector3(0, 0, 10));
		}
		if (played && !firstLoopFrame) firstLoopFrame = frame;
		if (stopped && !firstStopFrame) firstStopFrame = frame;
		EXPECT_TRUE(CallsOf(m_nUnlock).empty()) << "frame " << frame;
		// Frame 179 ends at 89.5 degrees and frame 180 reaches 90, where the angle must then stay.
		if (frame < 180) {
			EXPECT_LT(m_pDoor->m_fOpenAngle, 90.0f);
		} else {
			EXPECT_EQ(m_pDoor->m_fOpenAngle, 90.0f);
		}
	}
	EXPECT_EQ(firstLoopFrame, 12) << "the first frame that starts at 5.5 degrees";
	EXPECT_EQ(firstStopFrame, 181);
	EXPECT_EQ(m_pDoor->m_fOpenAngle, 90.0f);
	EXPECT_EQ(m_pDoor->m_bOpening, 1);

	// One way only: the leaf turned +90 about its hinge, its free edge on the far side.
	CMatrix open;
	BuildWorldMatrix(&open, CVector3(1.2f, 0, 10), CVector3(0, 90, 0), CVector3(1, 1, 1));
	EXPECT_EQ(m_pDoor->m_matWorld, open);
	// The free edge at x = -1 from the hinge swings to z = +1, so it ends at 1.2,0,11; with the
	// door shut it was at 0.2,0,10.
	ExpectNear(Vec3TransformCoord(CVector3(-1, 0, 0), m_pDoor->m_matWorld), CVector3(1.2f, 0, 11), 1e-4f);
}

// The player keeps walking into the locked door for 100 frames, then walks away.
TEST_F(CArmedKeyDoor, WalkedIntoWhileLockedItRattlesNowAndThenAndShowsItsHint) {
	const int rattle = m_pDoor->m_pSoundID[CKeyDoor::SOUND_RATTLE];
	ASSERT_NE(m_pDoor->m_pHintTex, nullptr) << "the hint's picture, from the content root";
	m_World.m_Sprites.SetSprite(new CSprite(&m_Device));
	// Empties the queues before drawing, so the count comes from this Draw alone, and again
	// afterwards, so nothing is left for the next look.
	auto hintShown = [this] {
		m_World.m_Sprites.ClearQueues();
		Draw();
		const bool shown = m_World.m_Sprites.GetPictureCount() == 1;
		m_World.m_Sprites.ClearQueues();
		return shown;
	};
	// Walking towards it from four units away touches it too, but is no knock.
	for (int frame = 0; frame < 60; ++frame) {
		// The hit is given again in each frame, since one hit stands for one frame's touch. The
		// player's position is passed to the frame as well and agrees with it.
		m_pDoor->ReceiveHit(HIT_TOUCH, CVector3(0, 0.5f, 6.0f), CVector3(0, 0, 1));
		Frame(CVector3(0, 0.5f, 6.0f));
	}
	EXPECT_TRUE(CallsOf(rattle).empty());
	EXPECT_FALSE(hintShown());
	std::vector<int> rattles;
	const CVector3 atTheDoor(0, 0.5f, 9.5f);
	for (int frame = 0; frame < 100; ++frame) {
		m_Sound.m_Calls.clear();
		m_pDoor->ReceiveHit(HIT_TOUCH, atTheDoor, CVector3(0, 0, 1));
		Frame(atTheDoor);
		for (const SCall& call : CallsOf(rattle)) {
			EXPECT_EQ(call.m_nOp, CRecordingSoundPort::OP_PLAY);
			EXPECT_EQ(call.m_nValue, SOUND_ONCE);
			rattles.push_back(frame);
		}
	}
	// Exactly three rattles fit into 100 frames as long as the gap is from 34 to 49: the third
	// must come by frame 99 and a fourth must not. A gap outside that range needs another loop
	// length.
	EXPECT_EQ(rattles, (std::vector<int>{0, CKeyDoor::kRattleGap, 2 * CKeyDoor::kRattleGap}));
	EXPECT_TRUE(hintShown());
	EXPECT_EQ(m_pDoor->m_bOpening, 0) << "a locked door stays shut";
	Frames(CKeyDoor::kHintFrames - 10);
	EXPECT_TRUE(hintShown()) << "the hint stays a while after the last push";
	// Together with the frames above, this goes one frame past the holding time and the fade after
	// the last push.
	Frames(10 + static_cast<int>(CHintPanel::kFadeOutFrames) + 1);
	EXPECT_FALSE(hintShown()) << "and fades";

	// Standing on it, water on it, or walking into it once it is unlocked: no rattle, no hint.
	m_Sound.m_Calls.clear();
	// The hit points straight down from above the door, which is how standing on it differs from
	// walking into it.
	m_pDoor->ReceiveHit(HIT_TOUCH, CVector3(0, 1.5f, 10), CVector3(0, -1, 0));
	Frame(CVector3(0, 1.5f, 10));
	m_pDoor->ReceiveHit(HIT_WATER, atTheDoor, CVector3(0, 0, 1));
	Frame(atTheDoor);
	EXPECT_TRUE(CallsOf(rattle).empty());
	Unlock();
	m_Sound.m_Calls.clear();
	for (int frame = 0; frame < 60; ++frame) {
		m_pDoor->ReceiveHit(HIT_TOUCH, atTheDoor, CVector3(0, 0, 1));
		Frame(atTheDoor);
	}
	EXPECT_TRUE(CallsOf(rattle).empty());
	// Gives a hint that was still fading the time to disappear before looking.
	Frames(static_cast<int>(CHintPanel::kFadeOutFrames));
	EXPECT_FALSE(hintShown());
	m_World.m_Sprites.SetSprite(nullptr);
}

}  // namespace
