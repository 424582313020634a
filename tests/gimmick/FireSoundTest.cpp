/*
 * Plays one fire through the real sound manager at two distances and measures how loud the
 * captured mix is. Each case loads the stage, places the listener, runs frames in real time, then
 * deletes the objects and shuts the manager down before reading the mix.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gimmick/Fire.h"
#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "platform/Clock.h"
#include "resource/SoundManager.h"
#include "resource/SoundPort.h"
#include "support/AudioCapture.h"
#include "support/RecordingDevice.h"
#include "support/TestServices.h"
#include "view/Camera.h"

// A fire's crackle as the player hears it, through the game's own sound file and the mixed output.

namespace {

TEST(FireSound, TheCrackleIsHeardNearAFireAndNotFiftyUnitsAway) {
	const std::string stage = capture::TempDir() + "/FireStage.txt";
	// The temporary stream closes at the end of the statement, so the text is on disk before the
	// stage is loaded.
	std::ofstream(stage) << "Gimmick{ CFire{ Texture/None.png 0.4 0.5 Xfile/None.x 0,0,0 0,0,0 1,1,1 " << MG_CONTENT_DIR
	                     << "/Sound/FireCrackle.wav } }end\n";
	struct SCase {
		float m_fDistance;
		bool m_bHeard;
	};
	const SCase cases[] = {{3.0f, true}, {50.0f, false}};
	CTestServices test;
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_fDistance);
		CSoundManager manager(&test.m_Console);
		manager.Init();
		ASSERT_TRUE(manager.IsInitialised());
		CSoundPort port(&manager);
		CRecordingDevice device;
		CCamera camera;
		// A copy, because the pointers set below lead to objects that live for one case.
		CServices services = test.m_Services;
		services.m_pSound = &port;
		services.m_pDevice = &device;
		services.m_pCamera = &camera;
		CObjectList objects;
		int clear = 0;
		LoadStageObjects(services, &objects, stage, &clear);
		ASSERT_EQ(objects.size(), 1u);
		// The player stands off to the side, facing the fire; the listener is where the player is.
		const CVector3 fire = PositionOf(objects[0]->m_matWorld);
		// Measured from the loaded fire, whose place is jittered away from the block's 0,0,0.
		const CVector3 player = fire + CVector3(0.0f, 0.0f, -c.m_fDistance);
		manager.SetListener(player, CVector3(0, 0, 1), CVector3(0, 1, 0));
		// Forty sleeps of 16 ms give the mixer at least 640 ms to play.
		for (int frame = 0; frame < 40; ++frame) {
			objects[0]->UpdateWithPlayer(player);
			objects[0]->Update();
			SleepMs(16);
		}
		DeleteObjects(&objects);
		manager.Shutdown();
		const std::vector<float> mix = capture::ReadMix();
		float loudest = 0.0f;
		// The loudest of the 50 ms windows counts, so silence before or after the crackle does not
		// lower the result.
		for (double t = 0.0; t < 1.0; t += 0.05) loudest = std::max(loudest, capture::Rms(mix, t, 0.05));
		if (c.m_bHeard) EXPECT_GT(loudest, 0.01f);
		else EXPECT_LT(loudest, 0.001f);
	}
}

}  // namespace
