/*
 * Checks a chest that, once its flag m_bOn is raised, turns a lid object frame by frame and then
 * plays a sound. The tests write the chest and its lid as one text block, load it, raise the flag
 * by hand and count frames. The chest drives the lid through m_pLid, while both stand in the
 * stage's object list, the chest first. Without a usable lid the chest goes straight to its sound.
 */
#include "gimmick/TreasureBox.h"

#include <string>

#include "GimmickWorld.h"
#include "gimmick/RotObject.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"

using namespace gimmickworld;

namespace {

// A chest (drawn as the square, colliding as the box) with a lid of the given frame limit; "" gives no lid.
std::string Chest(const std::string& lidLimit, const std::string& publish = "0",
                  const std::string& sound = "Sound/ChestOpen.wav", const std::string& lidPublish = "0") {
	// With a lid limit, the header announces a lid and the lid's own values follow after the
	// chest's closing brace. An empty limit writes 0 as the header and leaves those values out.
	const std::string header = lidLimit.empty() ? "0" : "SubGimmick{ Lid }";
	const std::string lid =
	    lidLimit.empty() ? "" : " 1.6,0,0 " + lidLimit + " Xfile/Box.x 0,1,0.5 0,0,0 1 " + lidPublish;
	return "CTreasureBox{ " + header + " Xfile/Square.x Xfile/Box.x 2,0,3 0,0,0 1 " + sound + " " + publish + " }" +
	       lid + " }";
}

class TreasureBox : public CGimmickStage {
protected:
	// Counts the plays of the chest's own sound since m_Calls was last cleared. Take leaves the
	// recording as it is, so asking twice gives the same count. A test must set m_nChestID first.
	int ChestSounds() const {
		int n = 0;
		for (const auto& play : m_Sound.Take(CRecordingSoundPort::OP_PLAY)) {
			if (play.m_nID == m_nChestID) ++n;
		}
		return n;
	}
	int m_nChestID = -1;
};

TEST_F(TreasureBox, TurnsItsLidFiftyFramesThenSoundsOnce) {
	struct SCase {
		const char* m_pLimit;
		int m_nFramesToSound;  // frames of a raised flag until the sound plays
		int m_nLidTurned;
	};
	// The sound comes one frame after the lid's last turn: 50 turns give frame 51, and a lid
	// limited to 30 gives frame 31. A limit of 200 is cut at the chest's 50.
	const SCase cases[] = {
	    {"50", 51, 50},  {"0", 51, 50},   // a lid without a limit is stopped by the chest
	    {"200", 51, 50}, {"30", 31, 30},  // a lid that stops short is finished too: the chest does not wait for good
	    {"-1", 1, 0},    {"", 1, 0},      // no lid: the chest counts as open at once
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string("lid limit \"") + c.m_pLimit + "\"");
		testing::internal::CaptureStderr();
		Load(Chest(c.m_pLimit));
		const std::string notes = testing::internal::GetCapturedStderr();
		// A note is expected for the case without a lid block alone; the limit of -1 still loads a
		// lid and is not noted.
		EXPECT_EQ(notes.find("Data/Test.txt: CTreasureBox{") != std::string::npos, *c.m_pLimit == '\0') << notes;
		CTreasureBox* box = Find<CTreasureBox>();
		ASSERT_NE(box, nullptr);
		EXPECT_EQ(box->m_pLid, Find<CRotObject>());
		m_nChestID = box->m_pSoundID[0];
		m_Sound.m_Calls.clear();
		Frames(20);
		EXPECT_EQ(ChestSounds(), 0) << "a closed chest waits for its flag";
		box->m_bOn = 1;
		// Runs one frame fewer than the expected count, so that the single frame after it must
		// bring the sound, neither earlier nor later.
		for (int frame = 1; frame < c.m_nFramesToSound; ++frame) Frame();
		EXPECT_EQ(ChestSounds(), 0);
		m_Sound.m_Calls.clear();
		Frame();
		ASSERT_EQ(ChestSounds(), 1);
		const auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
		EXPECT_EQ(plays[0].m_nValue, SOUND_ONCE);
		EXPECT_EQ(plays[0].m_vPos, CVector3(2, 0, 3));
		Frames(100);
		EXPECT_EQ(ChestSounds(), 1) << "an open chest sounds once";
		// The frame that sounded counts as 1, and the hundred after it make 101.
		EXPECT_EQ(box->m_nOpenFrame, 101);
		if (box->m_pLid) {
			EXPECT_EQ(box->m_pLid->m_nRotFrame, c.m_nLidTurned);
			EXPECT_EQ(box->m_pLid->m_bOn, 0);
		}
	}
}

TEST_F(TreasureBox, OpensOnlyThroughItsFlag) {
	Load(Chest("50"));
	CTreasureBox* box = Find<CTreasureBox>();
	box->ReceiveHit(HIT_TOUCH, CVector3(), CVector3());
	Frame();
	box->ReceiveHit(HIT_WATER, CVector3(), CVector3());
	Frames(60);
	EXPECT_EQ(box->m_pLid->m_nRotFrame, 0);
	EXPECT_EQ(box->m_nOpenFrame, 0);
}

TEST_F(TreasureBox, LoadsItsLidAfterItselfAndReadsItsWholeBlock) {
	// A plain object after the chest proves the chest read exactly its own values.
	Load(Chest("50", "1") + "\nCObject{ Xfile/Box.x 9,9,9 0,0,0 1 }");
	ASSERT_EQ(m_Objects.size(), 3u);
	CTreasureBox* box = Find<CTreasureBox>();
	EXPECT_EQ(m_Objects[0], box);
	EXPECT_EQ(m_Objects[1], box->m_pLid);
	EXPECT_EQ(PositionOf(m_Objects[2]->m_matWorld), CVector3(9, 9, 9));
	EXPECT_EQ(box->m_pSubGimmick, nullptr) << "the lid has a field of its own";
	EXPECT_EQ(PositionOf(box->m_pLid->m_matWorld), CVector3(0, 1, 0.5f));
	EXPECT_EQ(box->m_pLid->m_nRotFrames, 50);
	EXPECT_EQ(box->m_pBoxMesh, m_World.m_Meshes.GetMesh("Xfile/Square.x"));
	EXPECT_EQ(box->m_pMesh, m_World.m_Meshes.GetMesh("Xfile/Box.x"));
	EXPECT_GT(box->m_fBoundSize, 0.0f);
}

TEST_F(TreasureBox, PublishesItsOwnFlagButNeverItsLids) {
	struct SCase {
		const char* m_pPublish;
		const char* m_pLidPublish;
		bool m_bPublished;
	};
	const SCase cases[] = {{"0", "0", false}, {"1", "0", true}, {"0", "1", false}, {"3", "1", true}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.m_pPublish) + " " + c.m_pLidPublish);
		// The objects are made here by a direct factory call, without Load, so the list is emptied
		// by hand for each case.
		DeleteObjects(&m_Objects);
		const std::string block = Chest("50", c.m_pPublish, "Sound/ChestOpen.wav", c.m_pLidPublish);
		// The keyword is cut off because the factory gets it as an argument and expects the reader
		// to stand behind it. The extra word "after" shows where reading stopped: one value too
		// few or too many would return something else.
		OpenBlock(m_Root, m_Reader, block.substr(std::string("CTreasureBox{ ").size()) + " after");
		CLoadContext load{&m_Reader, &m_Objects, &m_nClearFlag};
		CObject* made = CreateStageObject(m_Services, load, "CTreasureBox{");
		int* link = load.m_pLinkSlot;
		EXPECT_EQ(m_Reader.GetString(), "after") << "the whole block is read";
		m_Reader.Close();
		CTreasureBox* box = dynamic_cast<CTreasureBox*>(made);
		ASSERT_NE(box, nullptr);
		// The link starts at the stage's clear flag and moves to the chest's flag for any nonzero
		// publish value, as the 3 shows. The lid's own publish value must not change it, even when
		// it is 1.
		EXPECT_EQ(link, c.m_bPublished ? &box->m_bOn : &m_nClearFlag);
	}
}

TEST_F(TreasureBox, DrawsOnlyTheChestNeverItsCollisionBox) {
	Load(Chest(""));
	CTreasureBox* box = Find<CTreasureBox>();
	m_Device.m_Subsets.clear();
	Draw();
	ASSERT_EQ(m_Device.m_Subsets.size(), 1u);
	EXPECT_EQ(m_Device.m_Subsets[0].m_pMesh, box->m_pBoxMesh->m_pXMesh.get());
	EXPECT_EQ(m_Device.m_Subsets[0].m_matWorld, box->m_matWorld);
	box->m_bVisible = 0;
	m_Device.m_Subsets.clear();
	Draw();
	EXPECT_TRUE(m_Device.m_Subsets.empty());
}

TEST_F(TreasureBox, SoundThatDoesNotLoadPrintsItsLineAndTheChestStillOpens) {
	std::string console;
	m_World.m_Console.SetCapture(&console);
	Load(Chest("50", "0", "Sound/Missing.wav"));
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(console, "ClearSoundLoadMiss\n");
	CTreasureBox* box = Find<CTreasureBox>();
	box->m_bOn = 1;
	Frames(60);
	EXPECT_EQ(box->m_pLid->m_nRotFrame, 50);
	// Of the 60 frames the lid takes 50, and the remaining 10 are counted as open.
	EXPECT_EQ(box->m_nOpenFrame, 10);
}

TEST_F(TreasureBox, ReleasesItsSoundWhenDestroyed) {
	Load(Chest("50"));
	// Kept before the chest is destroyed, since its sound list goes with it.
	const int id = Find<CTreasureBox>()->m_pSoundID[0];
	m_Sound.m_Calls.clear();
	DeleteObjects(&m_Objects);
	const auto releases = m_Sound.Take(CRecordingSoundPort::OP_RELEASE);
	ASSERT_EQ(releases.size(), 1u);
	EXPECT_EQ(releases[0].m_nID, id);
}

}  // namespace
