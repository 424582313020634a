#include "gimmick/GimmickKit.h"

#include "data/TextReader.h"
#include "data/Values.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

CSoundPort* g_pGimmickSoundPort = nullptr;

}  // namespace

CSoundPort* GetGimmickSoundPort() { return g_pGimmickSoundPort ? g_pGimmickSoundPort : GetDefaultSoundPort(); }

void SetGimmickSoundPort(CSoundPort* port) { g_pGimmickSoundPort = port; }

void PrimeSound(int id, ESoundMode mode, CVector3 position) {
	if (id == -1) return;
	CSoundPort* sound = GetGimmickSoundPort();
	sound->Play(id, mode, position);
	sound->Stop(id);
}

void PrintLoadMiss(const std::string& name) { ConsolePrintf("%s:LoadMiss\n", name.c_str()); }

int LoadPrimedSound(const std::string& name, ESoundMode primeMode, CVector3 position) {
	const int id = LoadPrimedSound(name, primeMode, position, nullptr);
	if (id == -1) PrintLoadMiss(name);
	return id;
}

int LoadPrimedSound(const std::string& name, ESoundMode primeMode, CVector3 position, const char* missLine) {
	const int id = GetGimmickSoundPort()->LoadSound(name);
	if (id == -1) {
		if (missLine) ConsolePrintf("%s\n", missLine);
		return -1;
	}
	PrimeSound(id, primeMode, position);
	return id;
}

void NoteIncompleteBlock(const char* keyword, const char* what) {
	const std::string file = CTextReader::FileName();
	DesignerNote("%s: %s %s\n", file.empty() ? "(no file)" : file.c_str(), keyword, what);
}

void ReleaseGimmickSounds(CGimmickBase* gimmick) {
	CSoundPort* sound = GetGimmickSoundPort();
	for (int id : gimmick->m_pSoundID) {
		if (id == -1) continue;
		sound->Stop(id);
		sound->ReleaseSound(id);
	}
	gimmick->m_pSoundID.clear();
	gimmick->m_pSoundName.clear();
}

float BoundSizeFor(CMeshData* mesh, CDevice* device, CVector3 scale) {
	return 2.0f * GetMeshManager()->GetMeshRadius(mesh, device) * LargestComponent(scale);
}

CVector3 ReadPlacement(CObject* object, CDevice* device) {
	const CVector3 position = ReadVectorValue();
	const CVector3 rotation = ReadVectorValue();
	const CVector3 scale = ReadVectorValue();
	object->m_fBoundSize = BoundSizeFor(object->m_pMesh, device, scale);
	BuildWorldMatrix(&object->m_matWorld, position, rotation, scale);
	return position;
}

CVector3 PositionOf(const CMatrix& world) { return CVector3(world.m[3][0], world.m[3][1], world.m[3][2]); }
