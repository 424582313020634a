#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "gimmick/WaterSurface.h"
#include "platform/Clock.h"
#include "resource/SoundManager.h"
#include "resource/SoundPort.h"
#include "support/AudioCapture.h"
#include "support/TestServices.h"

// A pool's pouring as the player hears it, read back from the mixed output:
// the game's own pouring sound while water is shot in, fading once it stops.

namespace {

constexpr float kHeard = 0.01f;
constexpr uint32_t kFrameMs = 16;

TEST(PoolPour, ThePouringFadesAwayOnceTheHitsStop) {
	const std::string content = MG_CONTENT_DIR;
	const std::string stage = capture::WriteFile("pool.txt", [&] {
		const std::string text = "Gimmick{ CWaterSurface{ 0 " + content + "/Texture/PoolWater.png " + content +
		                         "/Texture/UnderWater.png 6,1.35,6 0 0,0,0 0,0,0 " + content +
		                         "/Xfile/PoolWater.x 0,0,2 0,0,0 1,1,1 " + content + "/Sound/Splash.wav " + content +
		                         "/Sound/Pour.wav } }end";
		return std::vector<uint8_t>(text.begin(), text.end());
	}());
	constexpr int kHitFrames = 30;
	constexpr int kQuietFrames = 160;
	uint32_t opened = 0, firstHit = 0, lastHit = 0;
	{
		CTestServices test;
		CSoundManager manager(&test.m_Console);
		manager.Init();
		opened = GetTicks();
		ASSERT_TRUE(manager.IsInitialised());
		manager.SetListener(CVector3(), CVector3(0, 0, 1), CVector3(0, 1, 0));
		CSoundPort port(&manager);
		CServices services = test.m_Services;
		services.m_pSound = &port;
		CObjectList objects;
		LoadStageObjects(services, &objects, stage, nullptr);
		ASSERT_EQ(objects.size(), 1u);
		for (int frame = 0; frame < kHitFrames + kQuietFrames; ++frame) {
			if (frame < kHitFrames) objects[0]->ReceiveHit(HIT_WATER, CVector3(0.5f, 0.3f, 2.0f), CVector3(0, -1, 0));
			objects[0]->Update();
			if (frame == 0) firstHit = GetTicks();
			if (frame == kHitFrames - 1) lastHit = GetTicks();
			SleepMs(kFrameMs);
		}
		DeleteObjects(&objects);
		manager.Shutdown();
	}
	const std::vector<float> mix = capture::ReadMix();
	const double start = capture::Onset(mix, kHeard);
	ASSERT_GE(start, 0.0) << "the pouring was never heard";
	// The output runs in real time from its opening: the hits ended this long after the pouring began.
	const double stop = start + static_cast<double>(lastHit - firstHit) / 1000.0;
	EXPECT_NEAR(start, static_cast<double>(firstHit - opened) / 1000.0, 0.15) << "the first hit starts a pour at once";

	float pouring = 0.0f;
	for (double t = start + 0.2; t < stop - 0.05; t += 0.05) pouring = std::max(pouring, capture::Rms(mix, t, 0.05));
	EXPECT_GT(capture::Rms(mix, start + 0.3, stop - start - 0.4), kHeard) << "it pours on while hit";
	// Fading, it never swells: a buffer the hits did not start must not begin now.
	float loudestAfter = 0.0f;
	for (double t = stop; t < stop + 1.0; t += 0.05) loudestAfter = std::max(loudestAfter, capture::Rms(mix, t, 0.05));
	EXPECT_LE(loudestAfter, pouring * 1.1f);
	// A decibel a frame: half a second after the hits it is far quieter, and soon gone, long before the
	// last pour would have ended by itself.
	EXPECT_LT(capture::Rms(mix, stop + 0.55, 0.15), capture::Rms(mix, stop - 0.35, 0.3) * 0.25f);
	const double gone = capture::Silence(mix, 0.002f, stop);
	ASSERT_GT(gone, 0.0) << "it never fell silent";
	EXPECT_LT(gone - stop, 1.3) << "silent only " << gone - stop << " s after the hits";
}

}  // namespace
