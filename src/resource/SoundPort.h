#pragma once

#include <string>

#include "platform/Math.h"
#include "resource/SoundManager.h"

// The sound calls the player and the game scene make, in one place so that a
// test can stand in for the sound manager and see every call. The default
// port forwards each call to GetSoundManager().
class CSoundPort {
public:
	virtual ~CSoundPort() {}
	virtual int LoadSound(const std::string& name);
	virtual int Play(int id, int mode, CVector3 position);
	virtual void SetVolume(int id, int volume);
	virtual void Stop(int id);
	virtual void ReleaseSound(int id);
	virtual void SetListener(CVector3 position, CVector3 front, CVector3 top);
};

CSoundPort* GetDefaultSoundPort();
