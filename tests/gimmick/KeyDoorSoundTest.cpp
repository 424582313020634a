#include <gtest/gtest.h>

#include <string>

#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "gimmick/KeyDoor.h"
#include "object/TestWorld.h"
#include "platform/Clock.h"
#include "resource/SoundManager.h"
#include "resource/SoundPort.h"
#include "support/AudioCapture.h"
#include "support/TestServices.h"

// A key door to the listener's right, unlocked by a touch and left to open frame by frame in real time, heard
// through the mixed output with the game's own generated sounds.
namespace {

constexpr float kHeard = 0.01f;
constexpr float kQuiet = 0.002f;
constexpr int kFrameMs = 16;

void RunFrames(CObjectList* objects, int count) {
	for (int i = 0; i < count; ++i) {
		for (CObject* object : *objects) object->Update();
		SleepMs(kFrameMs);
	}
}

TEST(KeyDoorSound, TheUnlockClickAndTheOpeningLoopAreHeardFromTheDoorsSide) {
	testworld::CContentRoot root;
	root.Write("Xfile/Leaf.x", testworld::CubeText(1.0f));
	const std::string sounds = std::string(MG_CONTENT_DIR) + "/Sound/";
	root.Write("Data/Test.txt", "Gimmick{ CKeyDoor{ 1.1,0,0 Xfile/Leaf.x Xfile/Leaf.x 5,0,0 0,0,0 1,1,1 " + sounds +
	                                "DoorUnlock.wav " + sounds + "DoorOpen.wav 0 } }end");

	CTestServices test;
	CSoundManager manager(&test.m_Console);
	manager.Init();
	ASSERT_TRUE(manager.IsInitialised());
	CSoundPort port(&manager);
	CServices services = test.m_Services;
	services.m_pSound = &port;
	manager.SetListener(CVector3(), CVector3(0, 0, 1), CVector3(0, 1, 0));
	CObjectList objects;
	LoadStageObjects(services, &objects, "Data/Test.txt", nullptr);
	ASSERT_EQ(objects.size(), 1u);
	auto* door = dynamic_cast<CKeyDoor*>(objects[0]);
	ASSERT_NE(door, nullptr);
	ASSERT_NE(door->m_pSoundID[CKeyDoor::SOUND_UNLOCK], -1);
	ASSERT_NE(door->m_pSoundID[CKeyDoor::SOUND_OPENING], -1);

	RunFrames(&objects, 20);  // primed, nothing is heard
	door->m_bOn = 1;
	door->ReceiveHit(HIT_TOUCH, CVector3(4.5f, 0.5f, 0.0f), CVector3(1, 0, 0));
	RunFrames(&objects, 240);  // the unlock, 180 frames of opening and a second of standing open
	DeleteObjects(&objects);
	manager.Shutdown();

	const std::vector<float> mix = capture::ReadMix();
	const std::vector<float> left = capture::ReadMix(capture::MIX_LEFT);
	const std::vector<float> right = capture::ReadMix(capture::MIX_RIGHT);
	const double click = capture::Onset(mix, kHeard);
	ASSERT_GT(click, 0.2) << "the priming is silent";
	// The click is short; the loop follows from the twelfth frame of the opening, after a moment of quiet.
	const double gap = capture::Silence(mix, kQuiet, click + 0.02);
	ASSERT_GT(gap, click);
	EXPECT_LT(gap - click, 0.16) << "the click is over before the loop starts";
	const double loop = capture::Onset(mix, kHeard, gap);
	ASSERT_GT(loop, gap);
	EXPECT_GT(loop - click, 0.15);
	EXPECT_LT(loop - click, 0.5);
	EXPECT_GT(capture::Rms(right, click, 0.05), 1.5f * capture::Rms(left, click, 0.05))
	    << "the click comes from the right";

	// The loop sounds on without a break while the leaf turns, from the right, and stops with it.
	for (double t = loop + 0.1; t < loop + 2.3; t += 0.2) {
		EXPECT_GT(capture::Rms(mix, t, 0.2), kHeard) << "at " << t - loop << " s into the loop";
		EXPECT_GT(capture::Rms(right, t, 0.2), 1.5f * capture::Rms(left, t, 0.2)) << "at " << t - loop << " s";
	}
	const double end = capture::Silence(mix, kQuiet, loop + 0.5);
	ASSERT_GT(end, loop);
	EXPECT_GT(end - click, 2.6) << "180 frames of opening";
	EXPECT_LT(end - click, 3.6);
	// Standing open, the loop is started and stopped in every frame: nothing of it may be heard.
	for (double t = end + 0.05; t < end + 0.8; t += 0.1)
		EXPECT_LT(capture::Rms(mix, t, 0.1), kQuiet) << "open, at " << t - end;
}

}  // namespace
