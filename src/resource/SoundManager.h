#pragma once

#include <cstdint>
#include <string>

#include "platform/Math.h"

class CWindow;

// All sound of the game. Each load of a file gives its own identifier with its
// own playback state; a file's samples are read once until ReleaseAll.
// Identifier -1 means no sound; every operation accepts it and does nothing.
class CSoundManager {
public:
	// Opens the audio device; without one the manager stays uninitialised and silent.
	void Init(CWindow* window);
	bool IsInitialised() const;
	// -1 when not initialised, when the name is "0", or when the file cannot be loaded.
	int LoadSound(std::string name);
	// Modes: 0 rewind and play once, 1 rewind and loop, 2 continue once, 3 continue looping.
	// Answers -1 not initialised, -2 identifier -1, -3 no such sound, 1 played,
	// 2 played with its position set (the position is set unless exactly (0, 0, 0)).
	int Play(int id, int mode, CVector3 position);
	void SetSoundPosition(int id, CVector3 position);
	// Hundredths of a decibel, clamped to [-10000, 0].
	void SetVolume(int id, int volume);
	// Stops and keeps the play position.
	void Stop(int id);
	void SetListener(CVector3 position, CVector3 front, CVector3 top);
	void ReleaseSound(int id);
	void ReleaseAll();
	void Shutdown();
};

CSoundManager* GetSoundManager();
