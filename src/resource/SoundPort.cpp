#include "resource/SoundPort.h"

int CSoundPort::LoadSound(const std::string& name) { return m_pManager ? m_pManager->LoadSound(name) : -1; }

int CSoundPort::Play(int id, int mode, CVector3 position) {
	return m_pManager ? m_pManager->Play(id, mode, position) : -1;
}

void CSoundPort::SetVolume(int id, int volume) {
	if (m_pManager) m_pManager->SetVolume(id, volume);
}

void CSoundPort::Stop(int id) {
	if (m_pManager) m_pManager->Stop(id);
}

void CSoundPort::ReleaseSound(int id) {
	if (m_pManager) m_pManager->ReleaseSound(id);
}

void CSoundPort::SetListener(CVector3 position, CVector3 front, CVector3 top) {
	if (m_pManager) m_pManager->SetListener(position, front, top);
}

void CSoundPort::ForgetFile(const std::string& name) {
	if (m_pManager) m_pManager->ForgetFile(name);
}

void CSoundPort::SetPlayerVolumes(int volume, int music, int effects) {
	if (m_pManager) m_pManager->SetPlayerVolumes(volume, music, effects);
}

void CSoundPort::MarkMusic(int id) {
	if (m_pManager) m_pManager->MarkMusic(id);
}

void CSoundPort::ReleaseAll() {
	if (m_pManager) m_pManager->ReleaseAll();
}

bool CSoundPort::IsInitialised() const { return m_pManager && m_pManager->IsInitialised(); }
