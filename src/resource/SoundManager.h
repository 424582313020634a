#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/Math.h"
#include "platform/Audio.h"
#include "resource/SoundLevels.h"

class CConsole;

// How Play starts a sound.
enum ESoundMode : int {
	SOUND_ONCE = 0,           // rewind and play once
	SOUND_LOOP = 1,           // rewind and loop
	SOUND_CONTINUE = 2,       // play once on from where it stopped
	SOUND_CONTINUE_LOOP = 3,  // loop on from where it stopped
};

// All sound of the game. Each load of a file gives its own identifier with its
// own playback state; a file's samples are read once until ReleaseAll.
// Identifier -1 means no sound; every operation accepts it and does nothing.
class CSoundManager {
public:
	// The console takes a line for every sound loaded.
	explicit CSoundManager(CConsole* console) : m_pConsole(console) {}
	virtual ~CSoundManager();
	CSoundManager(const CSoundManager&) = delete;
	CSoundManager& operator=(const CSoundManager&) = delete;

	// Opens the audio device; without one the manager stays uninitialised and silent.
	void Init();
	// Opens an output that plays nowhere, whose mix the caller takes with RenderMix (a recording of a
	// run that follows its frames, however long each took). False when none can be made.
	bool InitCapture(uint32_t rate);
	// The next `frames` stereo frames of a capture output (2 floats a frame); zeroes otherwise.
	void RenderMix(float* out, int frames);
	// The level and the falloff of each file; sounds loaded from then on play by them, a file the
	// table does not name at its own loudness with the usual falloff.
	void SetLevels(const CSoundLevels& levels);
	bool IsInitialised() const;
	// -1 when not initialised, when the name is "0", or when the file cannot be loaded.
	int LoadSound(std::string name);
	// Answers -1 not initialised, -2 identifier -1, -3 no such sound, 1 played,
	// 2 played with its position set (the position is set unless exactly (0, 0, 0)).
	int Play(int id, int mode, CVector3 position);
	void SetSoundPosition(int id, CVector3 position);
	// Hundredths of a decibel, clamped to [-10000, 0], below the file's level.
	void SetVolume(int id, int volume);
	// Stops and keeps the play position.
	void Stop(int id);
	void SetListener(CVector3 position, CVector3 front, CVector3 top);
	// The player's volumes, percentages from 0 (silent) to 100: everything heard, the music within it, and
	// every other sound within it, on top of each sound's own level and volume.
	void SetPlayerVolumes(int volume, int music, int effects);
	// The sound is music: the music volume governs it, not the effects volume.
	void MarkMusic(int id);
	void ReleaseSound(int id);
	// The next load of the file reads it again (it changed on disk); the sounds loaded from it so far play on
	// with what they have until ReleaseAll.
	void ForgetFile(const std::string& name);
	void ReleaseAll();
	void Shutdown();

	// Watches the output, once a frame: when its device went away the game plays on silently, says so once
	// and tries the default output again every few seconds (nowMs: a millisecond clock); once one opens,
	// every sound is made again under its identifier, and what was looping plays again from its start.
	void Poll(uint32_t nowMs);
	bool IsOutputLost() const { return m_bLost; }

	// What the output holds for an identifier; false when it has no sound.
	bool GetSoundState(int id, CAudio::SSourceState* out) const;
	// How many different files were read since the last ReleaseAll.
	size_t GetFileCount() const { return m_Masters.size(); }

protected:
	// The output's device as the manager sees it; a test stands in for a device that goes and comes back.
	virtual bool IsOutputConnected() const { return m_Audio.IsConnected(); }
	virtual bool ReopenOutput() { return m_Audio.Reopen(); }

private:
	// A file's samples, kept to be made again on another output.
	struct SMaster {
		uint32_t m_nBuffer = 0;
		uint32_t m_nFrequency = 0;
		int m_nChannels = 0;
		int m_nBits = 0;
		std::vector<uint8_t> m_Samples;
	};
	struct SSound {
		uint32_t m_nSource = 0;  // 0 once released
		uint32_t m_nBaseFrequency = 0;
		float m_fLevel = 1.0f;   // the file's level from the table, as a gain
		float m_fVolume = 1.0f;  // the last SetVolume, as a gain
		bool m_bMusic = false;
		std::string m_Master;  // the file, as m_Masters knows it
		bool m_bOwnRolloff = false;
		float m_fRolloff = 0.0f;
		bool m_bLooping = false;  // set looping by the game and not stopped since
		bool m_bPositioned = false;
		CVector3 m_vPosition;
	};
	const SSound* Find(int id) const;
	SSound* Find(int id);
	// Sets the output's gain from everything that makes the sound louder or quieter.
	void ApplyGain(const SSound& sound);
	// Makes every buffer and source again on a new output.
	void Rebuild();

	CConsole* m_pConsole;
	CAudio m_Audio;
	std::map<std::string, SMaster> m_Masters;
	// Buffers of forgotten files, which sounds may still play from: deleted with the rest by ReleaseAll.
	std::vector<uint32_t> m_Forgotten;
	std::vector<SSound> m_Sounds;  // indexed by identifier
	CSoundLevels m_Levels;
	// The player's volumes as gains.
	float m_fPlayerVolume = 1.0f;
	float m_fPlayerMusic = 1.0f;
	float m_fPlayerEffects = 1.0f;
	int m_nLoadedCount = 0;
	bool m_bInitialised = false;
	bool m_bLost = false;
	uint32_t m_nNextReopen = 0;
	bool m_bListenerSet = false;
	CVector3 m_vListener, m_vListenerFront, m_vListenerTop;
};
