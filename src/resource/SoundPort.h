#pragma once

#include <string>

#include "base/Math.h"
#include "resource/SoundManager.h"

// The sound calls the scenes, the player and the gimmicks make, in one place so
// that a test can stand in for the sound manager and see every call. The port
// forwards each call to the sound manager it was made for; a port made without
// one is silent (every load answers -1).
class CSoundPort {
public:
	explicit CSoundPort(CSoundManager* manager = nullptr) : m_pManager(manager) {}
	virtual ~CSoundPort() {}
	virtual int LoadSound(const std::string& name);
	virtual int Play(int id, int mode, CVector3 position);
	virtual void SetVolume(int id, int volume);
	virtual void Stop(int id);
	virtual void ReleaseSound(int id);
	virtual void SetListener(CVector3 position, CVector3 front, CVector3 top);
	// A file that changed on disk is read again at its next load (see CSoundManager::ForgetFile).
	virtual void ForgetFile(const std::string& name);
	// See CSoundManager::SetPlayerVolumes and MarkMusic.
	virtual void SetPlayerVolumes(int volume, int music, int effects);
	virtual void MarkMusic(int id);
	// Every sound of the scene that goes (see CSoundManager::ReleaseAll).
	virtual void ReleaseAll();
	// Whether sound is heard at all: false without an audio device.
	virtual bool IsInitialised() const;

private:
	CSoundManager* m_pManager;
};
