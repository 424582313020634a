/*
 * Drives CSoundManager through its public calls and checks the identifiers, play statuses and
 * source states it answers. The fixture writes short tones to disk and opens the output; a test
 * then loads a file, plays the identifier it got and reads the result back with GetSoundState.
 * Identifiers, loaded files and playback state all live in the one manager, so ReleaseAll is what
 * gives a loop a fresh start. Playback runs in real time, and tests that need progress sleep for
 * it and leave margins in their comparisons.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "resource/SoundManager.h"
#include "support/AudioCapture.h"
#include "support/WavBuilder.h"

using namespace wavbuild;

namespace {

class SoundManagerTest : public testing::Test {
protected:
	void SetUp() override {
		// The one-second tones are still playing after the 300 ms sleep in ModesRewindOrContinue;
		// the 0.05 s one has run out within the 250 ms sleep of the one-shot test.
		m_Mono = capture::WriteFile("mono.wav", Pcm16(1, 44100, Tone(1.0, 440.0, 0.5)));
		m_Stereo = capture::WriteFile("stereo.wav", Pcm16(2, 44100, Tone(1.0, 440.0, 0.5, 2)));
		m_Short = capture::WriteFile("short.wav", Pcm16(1, 44100, Tone(0.05, 440.0, 0.5)));
		m_Manager.Init();
		// A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
		// manager that has no output.
		ASSERT_TRUE(m_Manager.IsInitialised()) << "the wave writer should open as the output";
	}
	// Tests capture into a string local to their body, while the console lives as long as the
	// fixture. Detaching here keeps the console from holding a pointer to a dead string if a test
	// returns early.
	void TearDown() override { m_Console.SetCapture(nullptr); }

	// Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
	// returning void.
	CAudio::SSourceState State(int id) {
		CAudio::SSourceState state;
		EXPECT_TRUE(m_Manager.GetSoundState(id, &state)) << id;
		return state;
	}

	std::string m_Mono, m_Stereo, m_Short;
	// Declared before m_Manager, which is built with its address. Members are destroyed in reverse
	// order, so the console outlives the manager.
	CConsole m_Console;
	CSoundManager m_Manager{&m_Console};
};

}  // namespace

TEST(SoundManagerUninitialised, EveryOperationAnswersNothing) {
	const std::string file = capture::WriteFile("tone.wav", Pcm16(1, 44100, Tone(0.1, 440.0, 0.5)));
	// Init is not called, and there is no console to print to either.
	CSoundManager manager(nullptr);
	EXPECT_FALSE(manager.IsInitialised());
	EXPECT_EQ(manager.LoadSound(file), -1);
	EXPECT_EQ(manager.LoadSound("0"), -1);
	// Play answers -1 for each identifier here, even for -1, which gives -2 at this same position
	// once the manager is open. Being uninitialised is decided before the identifier is looked at.
	for (int id : {-1, 0, 1}) {
		EXPECT_EQ(manager.Play(id, 0, CVector3(0, 0, 5)), -1) << id;
		manager.SetVolume(id, -500);
		manager.SetSoundPosition(id, CVector3(1, 2, 3));
		manager.Stop(id);
		manager.ReleaseSound(id);
		CAudio::SSourceState state;
		EXPECT_FALSE(manager.GetSoundState(id, &state));
	}
	manager.SetListener(CVector3(), CVector3(0, 0, 1), CVector3(0, 1, 0));
	manager.ReleaseAll();
	EXPECT_EQ(manager.GetFileCount(), 0u);
}

TEST_F(SoundManagerTest, EachLoadGetsTheNextIdentifierAndAFileIsReadOnce) {
	std::string console;
	m_Console.SetCapture(&console);
	EXPECT_EQ(m_Manager.LoadSound(m_Mono), 0);
	EXPECT_EQ(m_Manager.LoadSound(m_Mono), 1);
	EXPECT_EQ(m_Manager.LoadSound(m_Stereo), 2);
	m_Console.SetCapture(nullptr);
	EXPECT_EQ(m_Manager.GetFileCount(), 2u);
	// A successful load prints its identifier, a tab, the name and a newline. The second load of
	// the mono file prints too, although no further file is counted.
	EXPECT_EQ(console, "0\t" + m_Mono + "\n1\t" + m_Mono + "\n2\t" + m_Stereo + "\n");

	// Each identifier has its own playback state.
	m_Manager.Play(1, 1, CVector3());
	EXPECT_TRUE(State(1).m_bPlaying);
	EXPECT_FALSE(State(0).m_bPlaying);
}

TEST_F(SoundManagerTest, AForgottenFileIsReadAgainAndItsSoundsPlayOn) {
	const int before = m_Manager.LoadSound(m_Mono);
	ASSERT_EQ(m_Manager.GetFileCount(), 1u);
	m_Manager.ForgetFile(m_Mono);
	EXPECT_EQ(m_Manager.GetFileCount(), 0u);
	// Overwrites the file with another rate, length and pitch, so the two loads come from
	// different contents under one name.
	capture::WriteFile("mono.wav", Pcm16(1, 22050, Tone(0.5, 220.0, 0.5)));
	const int after = m_Manager.LoadSound(m_Mono);
	EXPECT_EQ(m_Manager.GetFileCount(), 1u) << "read again";
	// The sound loaded before plays on from what it had.
	EXPECT_EQ(m_Manager.Play(before, 1, CVector3()), 1);
	EXPECT_TRUE(State(before).m_bPlaying);
	EXPECT_EQ(m_Manager.Play(after, 1, CVector3()), 1);
	// A name that was not loaded must be accepted without effect.
	m_Manager.ForgetFile("never-loaded.wav");
	m_Manager.ReleaseAll();
	EXPECT_EQ(m_Manager.GetFileCount(), 0u);
}

TEST_F(SoundManagerTest, NamesThatGiveNoSound) {
	// The RIFF size of 4 covers just the WAVE tag, so the file has a valid header but neither a
	// fmt nor a data chunk.
	const std::string broken = capture::WriteFile("broken.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
	const std::string names[] = {"0", capture::TempDir() + "/missing.wav", broken, capture::TempDir()};
	std::string console;
	m_Console.SetCapture(&console);
	for (const std::string& name : names) EXPECT_EQ(m_Manager.LoadSound(name), -1) << name;
	m_Console.SetCapture(nullptr);
	// The console line belongs to successful loads alone; a refused name prints nothing.
	EXPECT_EQ(console, "");
	EXPECT_EQ(m_Manager.GetFileCount(), 0u);
	EXPECT_EQ(m_Manager.LoadSound(m_Mono), 0) << "failed loads hand out no identifier";
}

TEST_F(SoundManagerTest, ReleasedIdentifiersAreNotReusedUntilReleaseAll) {
	ASSERT_EQ(m_Manager.LoadSound(m_Mono), 0);
	ASSERT_EQ(m_Manager.LoadSound(m_Mono), 1);
	m_Manager.ReleaseSound(0);
	EXPECT_EQ(m_Manager.Play(0, 0, CVector3()), -3);
	EXPECT_EQ(m_Manager.Play(1, 0, CVector3()), 1) << "the other identifier of the file still plays";
	// The freed identifier 0 is not filled again; numbering goes on at 2.
	EXPECT_EQ(m_Manager.LoadSound(m_Stereo), 2);

	m_Manager.ReleaseAll();
	EXPECT_EQ(m_Manager.GetFileCount(), 0u);
	EXPECT_EQ(m_Manager.Play(1, 0, CVector3()), -3) << "an identifier from before ReleaseAll";
	// Numbering restarts at 0, so an identifier kept across ReleaseAll may come to name another
	// sound: 0 was the mono file above and is the stereo one now.
	EXPECT_EQ(m_Manager.LoadSound(m_Stereo), 0);
	EXPECT_EQ(m_Manager.LoadSound(m_Mono), 1);
}

TEST_F(SoundManagerTest, PlayStatuses) {
	ASSERT_EQ(m_Manager.LoadSound(m_Mono), 0);
	ASSERT_EQ(m_Manager.LoadSound(m_Mono), 1);
	m_Manager.ReleaseSound(1);
	// The value a failed load answers, -1, gives -2, while a released (1), never issued (2) or
	// other negative (-7) identifier gives -3. For a live sound the status depends on the
	// position: 1 at the origin and 2 anywhere else, even 0.0001 away from it.
	struct SCase {
		int m_nId;
		CVector3 m_vPosition;
		int m_nStatus;
	} cases[] = {
	    {-1, CVector3(0, 0, 5), -2},
	    {1, CVector3(), -3},
	    {2, CVector3(), -3},
	    {-7, CVector3(), -3},
	    {0, CVector3(), 1},
	    {0, CVector3(0, 0, 5), 2},
	    {0, CVector3(0, 0, -0.0001f), 2},
	};
	for (const SCase& c : cases) EXPECT_EQ(m_Manager.Play(c.m_nId, 0, c.m_vPosition), c.m_nStatus) << c.m_nId;
}

TEST_F(SoundManagerTest, PositionIsKeptByPlayAtTheOrigin) {
	ASSERT_EQ(m_Manager.LoadSound(m_Mono), 0);
	EXPECT_EQ(m_Manager.Play(0, 0, CVector3(1, 2, 5)), 2);
	EXPECT_EQ(State(0).m_vPosition, CVector3(1, 2, 5));
	// The origin means that no position is given, so the source stays at (1, 2, 5). Moving a sound
	// to the origin therefore cannot be done through Play.
	EXPECT_EQ(m_Manager.Play(0, 0, CVector3()), 1);
	EXPECT_EQ(State(0).m_vPosition, CVector3(1, 2, 5));
	m_Manager.SetSoundPosition(0, CVector3(-3, 0, 0));
	EXPECT_EQ(State(0).m_vPosition, CVector3(-3, 0, 0));
	EXPECT_FALSE(State(0).m_bRelative);
}

TEST_F(SoundManagerTest, StereoSoundsPlayUnpositioned) {
	ASSERT_EQ(m_Manager.LoadSound(m_Stereo), 0);
	// The status follows from the position passed in, so it is 2 even though the source ignores
	// that position and stays at zero relative to the listener.
	EXPECT_EQ(m_Manager.Play(0, 1, CVector3(0, 0, 50)), 2);
	const CAudio::SSourceState state = State(0);
	EXPECT_TRUE(state.m_bRelative);
	EXPECT_EQ(state.m_vPosition, CVector3());
}

TEST_F(SoundManagerTest, EverySourceFallsOffWithTheSameRolloff) {
	ASSERT_EQ(m_Manager.LoadSound(m_Mono), 0);
	ASSERT_EQ(m_Manager.LoadSound(m_Stereo), 1);
	ASSERT_EQ(m_Manager.LoadSound(m_Mono), 2);
	// Read straight after loading, before any Play: mono and stereo sources get the same values.
	for (int id : {0, 1, 2}) {
		EXPECT_FLOAT_EQ(State(id).m_fRolloff, 0.1f) << id;
		EXPECT_FLOAT_EQ(State(id).m_fReferenceDistance, 1.0f) << id;
	}
}

TEST_F(SoundManagerTest, VolumeInHundredthsOfADecibelIsClamped) {
	ASSERT_EQ(m_Manager.LoadSound(m_Mono), 0);
	// The gain is 10^(volume / 2000): -600 gives 10^-0.3 = 0.5011872 and -2000 gives 0.1. Volumes
	// are held to -10000..0 first, so 500 acts as 0 and -12000 as -10000.
	struct SCase {
		int m_nVolume;
		float m_fGain;
	} cases[] = {{500, 1.0f}, {0, 1.0f}, {-600, 0.5011872f}, {-2000, 0.1f}, {-10000, 1.0e-5f}, {-12000, 1.0e-5f}};
	for (const SCase& c : cases) {
		m_Manager.SetVolume(0, c.m_nVolume);
		// The tolerance is a fraction of the expected gain. A fixed one of 1e-4 would accept a
		// gain of 0 where 1e-5 is expected.
		EXPECT_NEAR(State(0).m_fGain, c.m_fGain, c.m_fGain * 1e-4f) << c.m_nVolume;
	}
}

TEST_F(SoundManagerTest, ModesRewindOrContinue) {
	// Modes 0 and 1 start from the beginning, 2 and 3 go on from the current position; the odd
	// ones loop.
	struct SCase {
		int m_nMode;
		bool m_bRewinds;
		bool m_bLoops;
	} cases[] = {{0, true, false}, {1, true, true}, {2, false, false}, {3, false, true}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_nMode);
		// Resets the numbering, so the load below answers 0 in each round.
		m_Manager.ReleaseAll();
		ASSERT_EQ(m_Manager.LoadSound(m_Mono), 0);
		m_Manager.Play(0, 0, CVector3());
		SleepMs(300);
		m_Manager.Stop(0);
		const CAudio::SSourceState stopped = State(0);
		EXPECT_FALSE(stopped.m_bPlaying);
		ASSERT_GT(stopped.m_fOffsetSeconds, 0.1f) << "stopping keeps the position";
		m_Manager.Play(0, c.m_nMode, CVector3());
		const CAudio::SSourceState played = State(0);
		EXPECT_TRUE(played.m_bPlaying);
		EXPECT_EQ(played.m_bLooping, c.m_bLoops);
		// The new sound may already have advanced a little when its state is read, so a rewind
		// only has to land 0.05 s before the stop: stopped at 0.30, it must read below 0.25.
		if (c.m_bRewinds) EXPECT_LT(played.m_fOffsetSeconds, stopped.m_fOffsetSeconds - 0.05f);
		else EXPECT_GE(played.m_fOffsetSeconds, stopped.m_fOffsetSeconds);
	}
}

TEST_F(SoundManagerTest, UnknownModeStartsNothing) {
	ASSERT_EQ(m_Manager.LoadSound(m_Mono), 0);
	// An unknown mode still answers the status for its position, so 1 or 2 alone does not prove
	// that anything started.
	EXPECT_EQ(m_Manager.Play(0, 4, CVector3()), 1);
	EXPECT_EQ(m_Manager.Play(0, -1, CVector3(0, 0, 2)), 2);
	EXPECT_FALSE(State(0).m_bPlaying);
}

TEST_F(SoundManagerTest, AOneShotThatRanOutStaysAtItsEnd) {
	ASSERT_EQ(m_Manager.LoadSound(m_Short), 0);
	m_Manager.Play(0, 0, CVector3());
	SleepMs(250);
	ASSERT_TRUE(State(0).m_bEnded);
	m_Manager.Play(0, 2, CVector3());
	EXPECT_FALSE(State(0).m_bPlaying) << "continuing once plays nothing";
	m_Manager.Play(0, 3, CVector3());
	EXPECT_TRUE(State(0).m_bPlaying) << "continuing looping starts it again";
	// Stopped first, so that the playing state checked below comes from the new Play, which must
	// also clear the loop flag left by mode 3.
	m_Manager.Stop(0);
	m_Manager.Play(0, 0, CVector3());
	EXPECT_TRUE(State(0).m_bPlaying);
	EXPECT_FALSE(State(0).m_bLooping);
}

TEST_F(SoundManagerTest, PlayGoesBackToTheFilesOwnRate) {
	ASSERT_EQ(m_Manager.LoadSound(m_Mono), 0);
	m_Manager.Play(0, 1, CVector3());
	EXPECT_FLOAT_EQ(State(0).m_fPitch, 1.0f);
}

TEST_F(SoundManagerTest, ShutdownLeavesItSilent) {
	ASSERT_EQ(m_Manager.LoadSound(m_Mono), 0);
	m_Manager.Shutdown();
	EXPECT_FALSE(m_Manager.IsInitialised());
	EXPECT_EQ(m_Manager.Play(0, 0, CVector3()), -1);
	EXPECT_EQ(m_Manager.LoadSound(m_Mono), -1);
}

TEST_F(SoundManagerTest, EveryFormatTheReaderTakesBecomesASound) {
	const std::string dir = std::string(MG_TESTDATA_DIR) + "/wav/";
	// The identifier the next successful load should get. The refused files below must not advance
	// it, so the empty file at the end gets 5.
	int next = 0;
	for (const char* name : {"pcmwaveformat-8bit-44100Hz-mono.wav", "pcmwaveformat-24bit-4byte-48kHz-stereo.wav",
	                         "waveformatex-8bit-11025Hz-mono.wav", "waveformatex-16bit-44100Hz-stereo.wav",
	                         "waveformatex-ieeefloat-44100Hz-mono.wav"}) {
		EXPECT_EQ(m_Manager.LoadSound(dir + name), next) << name;
		EXPECT_EQ(m_Manager.Play(next, 0, CVector3()), 1) << name;
		++next;
	}
	for (const char* name :
	     {"crash-24728523ef4be15c838293b676f6853e73723bf4.wav", "crash-b8447179832529c48f9c6bf17feab6337bbc78ea.wav",
	      "crash-cbd757427cea12bd8a21f86cd8cf74d98ce56bee.wav"}) {
		EXPECT_EQ(m_Manager.LoadSound(dir + name), -1) << name;
	}
	const std::vector<uint8_t> emptyData = Riff({{"fmt ", Fmt(1, 2, 44100, 4, 16)}, {"data", {}}});
	EXPECT_EQ(m_Manager.LoadSound(capture::WriteFile("empty.wav", emptyData)), next)
	    << "an empty data chunk plays silence";
}
