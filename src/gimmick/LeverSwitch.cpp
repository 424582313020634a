#include "gimmick/LeverSwitch.h"

#include "data/Values.h"
#include "gimmick/GimmickKit.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

constexpr size_t kPullSound = 0;
constexpr size_t kThudSound = 1;

}  // namespace

void CLeverSwitch::Update() {
	if (CheckPress()) GetGimmickSoundPort()->Play(m_pSoundID[kPullSound], SOUND_ONCE, GetPosition());
	StepLever(kThudSound);
}

CObject* CLeverSwitch::Load(CDevice* device, CObjectList* list, int*& linkSlot, CCamera* camera) {
	(void)camera;
	AddToObjectList(list, this);
	SubscribeToLink(list, this, &m_pTarget, linkSlot);

	m_vPressDir = ReadVectorValue();
	CMeshManager* meshes = GetMeshManager();
	m_pMovingMesh = meshes->GetMesh(device, ReadFileName());
	m_pBaseMesh = meshes->GetMesh(device, ReadFileName());
	m_pMesh = meshes->GetMesh(device, ReadFileName());
	m_fAngle = ReadFloat();
	m_fEndAngle = ReadFloat();
	const CVector3 position = ReadVectorValue();
	const CVector3 rotation = ReadVectorValue();
	PlaceLever(device, position, rotation, ReadVectorValue());

	m_pSoundName.assign(2, std::string());
	m_pSoundName[kPullSound] = ReadFileName();
	m_pSoundName[kThudSound] = ReadFileName();
	m_pSoundID.assign(2, -1);
	for (size_t i = 0; i < m_pSoundName.size(); ++i)
		m_pSoundID[i] = LoadPrimedSound(m_pSoundName[i], SOUND_ONCE, GetPosition());
	return this;
}
