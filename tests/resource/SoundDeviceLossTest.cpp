#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Console.h"
#include "resource/SoundManager.h"
#include "support/AudioCapture.h"
#include "support/WavBuilder.h"

using namespace wavbuild;

namespace {

// An output whose device the test pulls out and plugs in again: while it is away the output reads as
// disconnected and no default output opens; once it is back the manager's reopening reaches the real one.
class CUnpluggedSound : public CSoundManager {
public:
	using CSoundManager::CSoundManager;

	bool m_bConnected = true;
	bool m_bDeviceThere = true;
	int m_nReopens = 0;

protected:
	bool IsOutputConnected() const override { return m_bConnected; }
	bool ReopenOutput() override {
		++m_nReopens;
		if (!m_bDeviceThere) return false;
		m_bConnected = true;
		return CSoundManager::ReopenOutput();
	}
};

size_t Count(const std::string& text, const std::string& what) {
	size_t n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
	return n;
}

// The output goes away in the middle of play and comes back: the game's identifiers keep answering all
// along, the loss is said once, the default output is tried every two seconds, and once it opens the
// looping sounds play again where they were, at their volume, while stopped and one-shot sounds stay quiet.
TEST(SoundDeviceLoss, TheGameGoesOnSilentlyAndItsLoopsPlayAgainOnTheNextOutput) {
	const std::string loop = capture::WriteFile("loss_loop.wav", Pcm16(1, 44100, Tone(0.5, 440.0, 0.5)));
	const std::string shot = capture::WriteFile("loss_shot.wav", Pcm16(1, 44100, Tone(0.05, 660.0, 0.5)));
	CConsole console;
	std::string notes;
	console.SetNoteCapture(&notes);
	CUnpluggedSound sound(&console);
	sound.Init();
	ASSERT_TRUE(sound.IsInitialised());
	sound.SetPlayerVolumes(100, 50, 100);
	const int music = sound.LoadSound(loop);
	const int crackle = sound.LoadSound(loop);
	const int once = sound.LoadSound(shot);
	ASSERT_GE(once, 0);
	sound.MarkMusic(music);
	sound.Play(music, SOUND_LOOP, CVector3());
	sound.Play(crackle, SOUND_CONTINUE_LOOP, CVector3(3, 0, 4));
	sound.SetVolume(crackle, -600);
	sound.Play(once, SOUND_ONCE, CVector3(0, 0, 2));
	sound.Poll(0);
	EXPECT_FALSE(sound.IsOutputLost());
	EXPECT_EQ(sound.m_nReopens, 0);

	sound.m_bConnected = false;
	sound.m_bDeviceThere = false;
	for (uint32_t ms = 100; ms <= 5000; ms += 100) sound.Poll(ms);
	EXPECT_TRUE(sound.IsOutputLost());
	EXPECT_EQ(sound.m_nReopens, 2) << "tried at 2.1 s and 4.1 s";
	EXPECT_EQ(Count(notes, "went away"), 1u) << notes;
	// The game goes on: its calls are taken, a stopped loop stays stopped, new sounds still load.
	sound.Stop(crackle);
	sound.Play(crackle, SOUND_CONTINUE_LOOP, CVector3(3, 0, 4));
	const int later = sound.LoadSound(shot);
	EXPECT_EQ(later, once + 1);
	sound.Stop(later);

	sound.m_bDeviceThere = true;
	for (uint32_t ms = 5100; ms <= 6200; ms += 100) sound.Poll(ms);
	EXPECT_FALSE(sound.IsOutputLost());
	EXPECT_EQ(sound.m_nReopens, 3);
	EXPECT_EQ(Count(notes, "playing again"), 1u) << notes;

	CAudio::SSourceState state;
	ASSERT_TRUE(sound.GetSoundState(music, &state));
	EXPECT_TRUE(state.m_bPlaying && state.m_bLooping);
	EXPECT_NEAR(state.m_fGain, 0.5f * std::pow(10.0f, 0.0f), 1e-4f) << "the music volume holds on the new output";
	ASSERT_TRUE(sound.GetSoundState(crackle, &state));
	EXPECT_TRUE(state.m_bPlaying && state.m_bLooping);
	EXPECT_NEAR(state.m_fGain, std::pow(10.0f, -600.0f / 2000.0f), 1e-4f);
	EXPECT_NEAR(state.m_vPosition.x, 3.0f, 1e-4f);
	EXPECT_NEAR(state.m_vPosition.z, 4.0f, 1e-4f);
	ASSERT_TRUE(sound.GetSoundState(once, &state));
	EXPECT_FALSE(state.m_bPlaying);
	ASSERT_TRUE(sound.GetSoundState(later, &state));
	EXPECT_FALSE(state.m_bPlaying);
	EXPECT_EQ(sound.Play(once, SOUND_ONCE, CVector3(0, 0, 2)), 2) << "the one-shot plays again when asked";
	console.SetNoteCapture(nullptr);
	sound.Shutdown();
}

// An output that never went away is never reopened, and a capture (a recording of a run) is never watched.
TEST(SoundDeviceLoss, AConnectedOutputOrACaptureIsLeftAlone) {
	CConsole console;
	CUnpluggedSound sound(&console);
	sound.Init();
	ASSERT_TRUE(sound.IsInitialised());
	for (uint32_t ms = 0; ms < 10000; ms += 500) sound.Poll(ms);
	EXPECT_EQ(sound.m_nReopens, 0);
	sound.Shutdown();

	CUnpluggedSound capture(&console);
	if (!capture.InitCapture(44100)) GTEST_SKIP() << "no capture output here";
	capture.m_bConnected = false;
	for (uint32_t ms = 0; ms < 10000; ms += 500) capture.Poll(ms);
	EXPECT_FALSE(capture.IsOutputLost());
	EXPECT_EQ(capture.m_nReopens, 0);
	capture.Shutdown();
}

}  // namespace
