/*
 * Forwards the gimmicks' sound calls unchanged to one sound manager and hands back its results, so
 * code written against the port can run on that manager in a test.
 */
#pragma once

#include <string>

#include "resource/SoundManager.h"
#include "resource/SoundPort.h"

// The gimmicks' sound calls, played through a sound manager of the test's own.
class CManagerPort : public CSoundPort {
public:
	explicit CManagerPort(CSoundManager* manager) : m_pManager(manager) {}
	int LoadSound(const std::string& name) override { return m_pManager->LoadSound(name); }
	int Play(int id, int mode, CVector3 position) override { return m_pManager->Play(id, mode, position); }
	void SetVolume(int id, int volume) override { m_pManager->SetVolume(id, volume); }
	void Stop(int id) override { m_pManager->Stop(id); }
	void ReleaseSound(int id) override { m_pManager->ReleaseSound(id); }
	void SetListener(CVector3 position, CVector3 front, CVector3 top) override {
		m_pManager->SetListener(position, front, top);
	}

private:
	// Not owned: it must be non-null and outlive the port.
	CSoundManager* m_pManager;
};
