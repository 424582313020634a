/*
 * Checks what is actually audible by playing short scenes and measuring the recorded output.
 * Listen opens a manager, hands it to the scene, shuts it down and returns the mix, which the
 * tests then examine for onsets, silence and RMS levels. A scene has to sleep while its sounds
 * play, since nothing else keeps the output open. Start latency is unknown, so measurements are
 * taken relative to the detected onset or as the loudest of many short windows.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Clock.h"
#include "resource/SoundManager.h"
#include "support/AudioCapture.h"
#include "support/WavBuilder.h"

using namespace wavbuild;

// What the player hears, read back from the mixed output.
namespace {

constexpr float kHeard = 0.01f;

// Opens the output, runs the scene, closes the output and answers the mix.
template <typename Scene>
std::vector<float> Listen(Scene scene) {
	CSoundManager manager(nullptr);
	manager.Init();
	EXPECT_TRUE(manager.IsInitialised());
	// Listener at the origin, facing +z with +y up. A scene may replace this with its own
	// SetListener call.
	manager.SetListener(CVector3(), CVector3(0, 0, 1), CVector3(0, 1, 0));
	scene(manager);
	// The output is closed before the mix is read, so the recording is finished by then.
	manager.Shutdown();
	return capture::ReadMix();
}

}  // namespace

TEST(SoundMix, APositionedSoundIsHeardAndSilencedByTheLowestVolume) {
	const std::string tone = capture::WriteFile("mix_tone.wav", Pcm16(1, 44100, Tone(0.4, 440.0, 0.5)));
	struct SCase {
		int m_nVolume;
		bool m_bHeard;
	} cases[] = {{0, true}, {-10000, false}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_nVolume);
		const std::vector<float> mix = Listen([&](CSoundManager& manager) {
			const int id = manager.LoadSound(tone);
			// A failed ASSERT returns from this lambda only; Listen still shuts the manager down
			// and the checks on the mix still run.
			ASSERT_EQ(id, 0);
			manager.SetVolume(id, c.m_nVolume);
			EXPECT_EQ(manager.Play(id, 0, CVector3(0, 0, 5)), 2);
			SleepMs(500);
		});
		float loudest = 0.0f;
		// The loudest 50 ms window of the first second is taken, so it does not matter when in
		// that second the 0.4 s tone began.
		for (double t = 0.0; t < 1.0; t += 0.05) loudest = std::max(loudest, capture::Rms(mix, t, 0.05));
		// The silent case is held to a tenth of kHeard, so a level between the two limits fails
		// either way. It is a limit and not zero because the lowest volume is a gain of 1e-5.
		if (c.m_bHeard) EXPECT_GT(loudest, kHeard);
		else EXPECT_LT(loudest, 0.001f);
	}
}

TEST(SoundMix, ALoopingSoundKeepsSoundingPastItsLength) {
	const std::string tone = capture::WriteFile("mix_loop.wav", Pcm16(1, 44100, Tone(0.15, 440.0, 0.5)));
	struct SCase {
		int m_nMode;
		bool m_bStillSounding;
	} cases[] = {{0, false}, {1, true}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_nMode);
		const std::vector<float> mix = Listen([&](CSoundManager& manager) {
			const int id = manager.LoadSound(tone);
			manager.Play(id, c.m_nMode, CVector3());
			SleepMs(800);
		});
		const double start = capture::Onset(mix, kHeard);
		ASSERT_GE(start, 0.0) << "never heard";
		EXPECT_GT(capture::Rms(mix, start + 0.05, 0.05), kHeard);
		// Half a second after the onset the 0.15 s tone has been over for 0.35 s when played once,
		// while a loop is in its fourth pass (0.45 to 0.60 s). The 800 ms sleep covers this
		// window.
		EXPECT_EQ(capture::Rms(mix, start + 0.5, 0.1) > kHeard, c.m_bStillSounding);
	}
}

TEST(SoundMix, StopThenContinuePlaysOnFromWhereItStopped) {
	// A loud first part and a quiet second part tell where playing resumed.
	std::vector<int16_t> samples = Tone(0.3, 440.0, 0.8);
	const std::vector<int16_t> quiet = Tone(0.9, 440.0, 0.1);
	samples.insert(samples.end(), quiet.begin(), quiet.end());
	const std::string file = capture::WriteFile("mix_parts.wav", Pcm16(1, 44100, samples));
	// Stopping after about 0.5 s lands in the quiet part, which lasts until 1.2 s. Mode 3 should
	// go on there, and mode 0 should return to the loud part.
	struct SCase {
		int m_nMode;
		bool m_bFromStart;
	} cases[] = {{3, false}, {0, true}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_nMode);
		const std::vector<float> mix = Listen([&](CSoundManager& manager) {
			const int id = manager.LoadSound(file);
			manager.Play(id, 0, CVector3());
			SleepMs(500);
			manager.Stop(id);
			SleepMs(300);
			manager.Play(id, c.m_nMode, CVector3());
			SleepMs(200);
		});
		const double start = capture::Onset(mix, 0.001f);
		ASSERT_GE(start, 0.0);
		const float loud = capture::Rms(mix, start + 0.05, 0.1);
		// The search for silence starts 0.35 s after the onset, past the loud part but before the
		// stop at about 0.5 s. Its threshold lies below the one for the onset, so that the quiet
		// part is not taken for the gap.
		const double gap = capture::Silence(mix, 0.0005f, start + 0.35);
		ASSERT_GT(gap, 0.0) << "the stop is heard";
		const double resumed = capture::Onset(mix, 0.001f, gap);
		ASSERT_GT(resumed, gap);
		const float after = capture::Rms(mix, resumed + 0.02, 0.1);
		// The quiet part has an eighth of the loud amplitude (0.1 against 0.8), well under the 0.3
		// limit, and a restart should give about the same level as before, well over 0.7.
		if (c.m_bFromStart) EXPECT_GT(after, loud * 0.7f);
		else EXPECT_LT(after, loud * 0.3f);
	}
}

TEST(SoundMix, TwoIdentifiersOfOneFileSoundTogether) {
	// At amplitude 0.3 two voices add up to at most 0.6, so the sum stays within full scale.
	const std::string tone = capture::WriteFile("mix_two.wav", Pcm16(1, 44100, Tone(0.6, 440.0, 0.3)));
	float levels[2] = {};
	for (int voices = 1; voices <= 2; ++voices) {
		const std::vector<float> mix = Listen([&](CSoundManager& manager) {
			// Both identifiers are loaded in each round; only the second Play differs between
			// them.
			const int first = manager.LoadSound(tone);
			const int second = manager.LoadSound(tone);
			ASSERT_EQ(second, first + 1);
			manager.Play(first, 0, CVector3());
			if (voices == 2) manager.Play(second, 0, CVector3());
			SleepMs(500);
		});
		const double start = capture::Onset(mix, kHeard);
		ASSERT_GE(start, 0.0);
		levels[voices - 1] = capture::Rms(mix, start + 0.1, 0.2);
	}
	// Two equal tones in step double the level. The factor 1.6 leaves room for a small offset
	// between the two starts.
	EXPECT_GT(levels[1], levels[0] * 1.6f) << "both play at once";
}

TEST(SoundMix, ASoundToTheListenersRightIsLouderOnTheRight) {
	const std::string tone = capture::WriteFile("mix_side.wav", Pcm16(1, 44100, Tone(0.4, 440.0, 0.5)));
	// With +y up, the right-hand side is +x when facing +z, -z when facing +x and -x when facing
	// -z. In the last row the source is at (5, 0, 0) seen from the listener, which is therefore on
	// the left.
	struct SCase {
		const char* m_pWhat;
		CVector3 m_vListener, m_vFront, m_vSource;
		bool m_bRight;
	} cases[] = {
	    {"facing +z, source at +x", CVector3(), CVector3(0, 0, 1), CVector3(5, 0, 0), true},
	    {"facing +z, source at -x", CVector3(), CVector3(0, 0, 1), CVector3(-5, 0, 0), false},
	    {"facing +x, source at -z", CVector3(), CVector3(1, 0, 0), CVector3(0, 0, -5), true},
	    {"facing -z from (0,0,10), source at +x", CVector3(0, 0, 10), CVector3(0, 0, -1), CVector3(5, 0, 10), false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pWhat);
		const std::vector<float> both = Listen([&](CSoundManager& manager) {
			manager.SetListener(c.m_vListener, c.m_vFront, CVector3(0, 1, 0));
			const int id = manager.LoadSound(tone);
			manager.Play(id, 0, c.m_vSource);
			SleepMs(500);
		});
		const double start = capture::Onset(both, 0.001f);
		ASSERT_GE(start, 0.0);
		// Both channels come from the same recording and use the same window after the onset found
		// in the mix, so the levels can be compared directly.
		const float levels[2] = {capture::Rms(capture::ReadMix(capture::MIX_LEFT), start + 0.05, 0.2),
		                         capture::Rms(capture::ReadMix(capture::MIX_RIGHT), start + 0.05, 0.2)};
		if (c.m_bRight) EXPECT_GT(levels[1], levels[0] * 1.5f);
		else EXPECT_GT(levels[0], levels[1] * 1.5f);
	}
}

// The player's volumes over the mix: everything heard scaled by the volume, music by the music volume and
// every other sound by the effects volume, whether set before the sound loads or while it plays.
TEST(SoundMix, ThePlayersVolumesScaleWhatIsHeard) {
	const std::string tone = capture::WriteFile("mix_player.wav", Pcm16(1, 44100, Tone(0.3, 440.0, 0.5)));
	// The expected ratio is the player's volume times the music or effects volume that applies,
	// each as a fraction of 100: an effect at 100 and 40 gives 0.4, whatever the music volume is.
	struct SCase {
		const char* m_pName;
		int m_nVolume, m_nMusic, m_nEffects;
		bool m_bMusic;
		bool m_bSetWhilePlaying;
		float m_fRatio;  // of the loudness at full volumes
	};
	// The row at full volumes must stay first, because its loudness is what the others are divided
	// by.
	const SCase cases[] = {
	    {"all full", 100, 100, 100, false, false, 1.0f},
	    {"half volume halves an effect", 50, 100, 100, false, false, 0.5f},
	    {"half volume halves the music", 50, 100, 100, true, true, 0.5f},
	    {"the effects volume scales an effect", 100, 100, 40, false, true, 0.4f},
	    {"the music volume leaves an effect", 100, 30, 100, false, false, 1.0f},
	    {"the music volume scales the music", 100, 30, 100, true, false, 0.3f},
	    {"the effects volume leaves the music", 100, 100, 20, true, true, 1.0f},
	    {"volume 0 is silence", 0, 100, 100, true, false, 0.0f},
	};
	float full = 0.0f;
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		const std::vector<float> mix = Listen([&](CSoundManager& manager) {
			if (!c.m_bSetWhilePlaying) manager.SetPlayerVolumes(c.m_nVolume, c.m_nMusic, c.m_nEffects);
			const int id = manager.LoadSound(tone);
			// Marked after loading, which supplies the identifier, and before playing.
			if (c.m_bMusic) manager.MarkMusic(id);
			manager.Play(id, 0, CVector3(0, 0, 1));
			if (c.m_bSetWhilePlaying) manager.SetPlayerVolumes(c.m_nVolume, c.m_nMusic, c.m_nEffects);
			SleepMs(400);
		});
		float loudest = 0.0f;
		for (double t = 0.0; t < 0.6; t += 0.05) loudest = std::max(loudest, capture::Rms(mix, t, 0.05));
		// Set in the first round only. If that round was silent, the ASSERT below ends the test
		// before the division by zero.
		if (full == 0.0f) full = loudest;
		ASSERT_GT(full, kHeard);
		EXPECT_NEAR(loudest / full, c.m_fRatio, 0.05f);
	}
}
