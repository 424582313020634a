#include <gtest/gtest.h>

#include <string>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "player/Player.h"
#include "resource/SoundManager.h"
#include "support/AudioCapture.h"
#include "support/ContentRoot.h"
#include "support/TestServices.h"
#include "support/WavBuilder.h"

using namespace wavbuild;

namespace {

constexpr float kHeard = 0.01f;
constexpr uint32_t kFrameMs = 16;

// Letting go of the fire key fades the shot buffers that sound; the others were only primed
// when the table loaded, and continuing them would start them. Shoot for ten frames (one shot
// buffer plays, a tenth of a second long), let go once it has ended, and listen: after the
// shot, nothing more is heard.
TEST(ShotFadeMix, AfterOneShortBurstNothingStartsWhenTheFireKeyIsLetGo) {
	const std::string land = capture::WriteFile("fade_land.wav", Pcm16(1, 44100, Tone(0.05, 330.0, 0.5)));
	const std::string shot = capture::WriteFile("fade_shot.wav", Pcm16(1, 44100, Tone(0.1, 660.0, 0.8)));
	CTestContentRoot root;
	root.Write("Data/Player.txt",
	           "Position{ 0,0,0 } Size{ 0,0.5,0.4 } MouseAng{ 5 } WaterPosition{ 0 0 0 }\n"
	           "WaterState{ 15 60 5 } WaterMovePower{ 0.5 }\nSound{ " +
	               land + " " + shot + " }end\n");

	CTestServices test;
	CSoundManager manager(&test.m_Console);
	CSoundManager* sound = &manager;
	sound->Init();
	ASSERT_TRUE(sound->IsInitialised());
	sound->SetListener(CVector3(), CVector3(0, 0, 1), CVector3(0, 1, 0));
	CSoundPort port(sound);
	CServices services = test.m_Services;
	services.m_pSound = &port;
	double releasedAfter = 0.0;
	{
		CPlayer player(services);
		player.Load();
		ASSERT_EQ(player.m_SoundIDs.size(), static_cast<size_t>(CPlayer::kSoundTableSize));
		player.m_vPos = CVector3();
		CFrameInput input;
		input.SetDown(KEY_Q, true);
		const uint32_t start = GetTicks();
		for (int frame = 0; frame < 10; ++frame) {
			player.UpdateWater(input);
			SleepMs(kFrameMs);
		}
		releasedAfter = (GetTicks() - start) / 1000.0;
		input.SetDown(KEY_Q, false);
		for (int frame = 0; frame < 90; ++frame) {
			player.UpdateWater(input);
			SleepMs(kFrameMs);
		}
		sound->ReleaseAll();
	}
	sound->Shutdown();

	const std::vector<float> mix = capture::ReadMix();
	const double onset = capture::Onset(mix, kHeard);
	ASSERT_GE(onset, 0.0) << "the shot is never heard";
	ASSERT_GT(releasedAfter, 0.12) << "the key was let go before the shot had ended";
	const double ended = capture::Silence(mix, kHeard, onset);
	ASSERT_GT(ended, onset);
	EXPECT_LT(ended - onset, 0.15) << "one tenth of a second of shot";
	// From the end of the quiet window that found the shot's end.
	const double after = capture::Onset(mix, kHeard, ended + 0.05);
	EXPECT_EQ(after, -1.0) << "a sound started " << after - onset << " s after the shot, which ended at "
	                       << ended - onset << " s; the key was let go at " << releasedAfter << " s";
}

}  // namespace
