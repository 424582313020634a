#include "resource/SoundPort.h"

#include "resource/SoundManager.h"

int CSoundPort::LoadSound(const std::string& name) { return GetSoundManager()->LoadSound(name); }

int CSoundPort::Play(int id, int mode, CVector3 position) { return GetSoundManager()->Play(id, mode, position); }

void CSoundPort::SetVolume(int id, int volume) { GetSoundManager()->SetVolume(id, volume); }

void CSoundPort::Stop(int id) { GetSoundManager()->Stop(id); }

void CSoundPort::ReleaseSound(int id) { GetSoundManager()->ReleaseSound(id); }

void CSoundPort::SetListener(CVector3 position, CVector3 front, CVector3 top) {
	GetSoundManager()->SetListener(position, front, top);
}

CSoundPort* GetDefaultSoundPort() {
	static CSoundPort port;
	return &port;
}
