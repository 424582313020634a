/*
 * Readies the gimmicks' sounds, prints the lines for parts that are missing and releases the
 * sounds again. Identifier -1 stands for no sound throughout. LoadPrimedSound returns it on a
 * failed load, and PrimeSound and ReleaseGimmickSounds pass over it.
 */
#include "gimmick/GimmickKit.h"

#include "platform/Console.h"
#include "resource/SoundPort.h"

void PrimeSound(CSoundPort* sound, int id, ESoundMode mode, CVector3 position) {
	if (id == -1) return;
	sound->Play(id, mode, position);
	sound->Stop(id);
}

void PrintLoadMiss(CConsole* console, const std::string& name) { console->Printf("%s:LoadMiss\n", name.c_str()); }

int LoadPrimedSound(const CServices& services, const std::string& name, ESoundMode primeMode, CVector3 position) {
	// The null miss line keeps the longer overload quiet, so a miss is told once, by name.
	const int id = LoadPrimedSound(services, name, primeMode, position, nullptr);
	if (id == -1) PrintLoadMiss(services.m_pConsole, name);
	return id;
}

int LoadPrimedSound(const CServices& services, const std::string& name, ESoundMode primeMode, CVector3 position,
                    const char* missLine) {
	const int id = services.m_pSound->LoadSound(name);
	if (id == -1) {
		if (missLine) services.m_pConsole->Printf("%s\n", missLine);
		return -1;
	}
	PrimeSound(services.m_pSound, id, primeMode, position);
	return id;
}

void NoteIncompleteBlock(CConsole* console, const std::string& file, const char* keyword, const char* what) {
	console->Note("%s: %s %s\n", file.empty() ? "(no file)" : file.c_str(), keyword, what);
}

void ReleaseGimmickSounds(CGimmickBase* gimmick) {
	CSoundPort* sound = gimmick->m_pSound;
	for (int id : gimmick->m_pSoundID) {
		if (id == -1 || !sound) continue;
		sound->Stop(id);
		sound->ReleaseSound(id);
	}
	// With the lists empty, a second call does nothing. They are emptied even when there is no
	// sound port to call.
	gimmick->m_pSoundID.clear();
	gimmick->m_pSoundName.clear();
}
