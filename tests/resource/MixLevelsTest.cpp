#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "resource/SoundLevels.h"
#include "resource/SoundManager.h"
#include "support/AudioCapture.h"
#include "support/WavBuilder.h"

using namespace wavbuild;

// The mix's table at work: each file plays at its level and carries as far as its falloff lets it, the
// game's own volume calls sit below that level, and however many sounds stack, the output never clips.

namespace {

float Db(float gain) { return 20.0f * std::log10(gain); }

TEST(MixLevels, AFilePlaysAtItsLevelAndCarriesByItsFalloff) {
	const std::string named = capture::WriteFile("levels_named.wav", Pcm16(1, 44100, Tone(0.1, 440.0, 0.5)));
	const std::string other = capture::WriteFile("levels_other.wav", Pcm16(1, 44100, Tone(0.1, 440.0, 0.5)));
	CSoundManager manager(nullptr);
	manager.Init();
	ASSERT_TRUE(manager.IsInitialised());
	CSoundLevels levels;
	levels[SoundLevelKey(named)] = {-850, 0.03f};
	manager.SetLevels(levels);
	// Written the other way round, the name still finds its entry.
	std::string asWritten = named;
	std::replace(asWritten.begin(), asWritten.end(), '/', '\\');
	struct SCase {
		const char* m_pName;
		std::string m_File;
		int m_nVolume;  // 1: no volume call
		float m_fDb;
		float m_fRolloff;
	} cases[] = {
	    {"at its level", named, 1, -8.5f, 0.03f},
	    {"a name written with backslashes", asWritten, 1, -8.5f, 0.03f},
	    {"a volume call goes below the level", named, -400, -12.5f, 0.03f},
	    {"a full volume call leaves the level", named, 0, -8.5f, 0.03f},
	    {"a file the table does not name plays as made", other, 1, 0.0f, kSoundRolloff},
	    {"and its volume calls are its own", other, -400, -4.0f, kSoundRolloff},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		const int id = manager.LoadSound(c.m_File);
		ASSERT_GE(id, 0);
		if (c.m_nVolume != 1) manager.SetVolume(id, c.m_nVolume);
		CAudio::SSourceState state;
		ASSERT_TRUE(manager.GetSoundState(id, &state));
		EXPECT_NEAR(Db(state.m_fGain), c.m_fDb, 0.01f);
		EXPECT_FLOAT_EQ(state.m_fRolloff, c.m_fRolloff);
		EXPECT_FLOAT_EQ(state.m_fReferenceDistance, 1.0f);
	}
	manager.Shutdown();
}

// Twelve full-scale tones started at once at the listener sum far past full scale; the output's limiter
// turns them down to a sine that just touches it, where without it every crest would be cut flat, a harsh
// buzz. The capture output renders as fast as it is asked, so this needs no waiting, and the same frames
// come out on every run.
TEST(MixLevels, AStackOfLoudSoundsIsTurnedDownNotClipped) {
	const std::string tone = capture::WriteFile("levels_loud.wav", Pcm16(1, 44100, Tone(0.5, 220.0, 1.0)));
	CSoundManager manager(nullptr);
	ASSERT_TRUE(manager.InitCapture(44100));
	manager.SetListener(CVector3(), CVector3(0, 0, 1), CVector3(0, 1, 0));
	for (int i = 0; i < 12; ++i) {
		const int id = manager.LoadSound(tone);
		ASSERT_GE(id, 0);
		manager.Play(id, SOUND_ONCE, CVector3(0.0f, 0.0f, 0.5f));
	}
	constexpr int kFrames = 22050;
	std::vector<float> mix(2 * kFrames);
	manager.RenderMix(mix.data(), kFrames);
	manager.Shutdown();
	// After the limiter's first twentieth of a second, the left channel.
	float peak = 0.0f;
	double sum = 0.0;
	int flat = 0, longestFlat = 0;
	for (size_t i = 2 * 2205; i < mix.size(); i += 2) {
		const float s = std::fabs(mix[i]);
		peak = std::max(peak, s);
		sum += static_cast<double>(s) * s;
		flat = s >= 0.999f ? flat + 1 : 0;
		longestFlat = std::max(longestFlat, flat);
	}
	const float rms = static_cast<float>(std::sqrt(sum / static_cast<double>(kFrames - 2205)));
	EXPECT_LE(peak, 1.001f) << "held at full scale, not past it";
	EXPECT_GT(rms, 0.5f) << "the stack is heard, loud";
	// A sine's RMS is 0.71 of its peak; a crest cut flat brings it towards 1.
	EXPECT_LT(rms, 0.75f * peak);
	EXPECT_LE(longestFlat, 4) << "samples in a row at full scale: a crest cut flat";
}

TEST(MixLevels, ACaptureOutputGivesSilenceWhenNothingPlaysAndZeroesWhenThereIsNone) {
	CSoundManager manager(nullptr);
	std::vector<float> mix(2 * 100, 1.0f);
	manager.RenderMix(mix.data(), 100);
	EXPECT_EQ(*std::max_element(mix.begin(), mix.end()), 0.0f) << "not initialised";
	ASSERT_TRUE(manager.InitCapture(44100));
	std::fill(mix.begin(), mix.end(), 1.0f);
	manager.RenderMix(mix.data(), 100);
	EXPECT_EQ(*std::max_element(mix.begin(), mix.end()), 0.0f);
	manager.Shutdown();
}

}  // namespace
