#include "gimmick/LeverSwitch.h"

#include "data/TextReader.h"
#include "gimmick/GimmickKit.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

constexpr size_t kPullSound = 0;
constexpr size_t kThudSound = 1;

}  // namespace

void CLeverSwitch::Update() {
	if (CheckPress()) m_pSound->Play(m_pSoundID[kPullSound], SOUND_ONCE, GetPosition());
	StepLever(kThudSound);
}

CObject* CLeverSwitch::LoadBlock(const CServices& services, CLoadContext& load) {
	CTextReader& reader = *load.m_pReader;
	SubscribeToLink(load.m_pList, this, &m_pTarget, load.m_pLinkSlot);

	m_vPressDir = reader.ReadVector();
	CMeshManager* meshes = services.m_pMeshes;
	m_pMovingMesh = meshes->GetMesh(reader.ReadFileName());
	m_pBaseMesh = meshes->GetMesh(reader.ReadFileName());
	m_pMesh = meshes->GetMesh(reader.ReadFileName());
	m_fAngle = reader.ReadFloat();
	m_fEndAngle = reader.ReadFloat();
	const CVector3 position = reader.ReadVector();
	const CVector3 rotation = reader.ReadVector();
	PlaceLever(position, rotation, reader.ReadVector());

	m_pSoundName.assign(2, std::string());
	m_pSoundName[kPullSound] = reader.ReadFileName();
	m_pSoundName[kThudSound] = reader.ReadFileName();
	m_pSoundID.assign(2, -1);
	for (size_t i = 0; i < m_pSoundName.size(); ++i)
		m_pSoundID[i] = LoadPrimedSound(services, m_pSoundName[i], SOUND_ONCE, GetPosition());
	return this;
}
