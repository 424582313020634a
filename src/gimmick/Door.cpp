#include "gimmick/Door.h"

#include <new>

#include "data/Values.h"
#include "gimmick/GimmickKit.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

// Each frame of the opening turns the leaves this far; 300 frames reach the open angle.
constexpr float kSwingStep = 0.3f;
constexpr float kOpenAngle = 90.0f;
// The value of a door block's sound that means the door is silent.
const char kNoSound[] = "0";

}  // namespace

CDoor::~CDoor() { ReleaseGimmickSounds(this); }

std::string CDoor::ReadLeaves(CDevice* device) {
	m_vLeafOffset = ReadVectorValue();
	m_pMesh = GetMeshManager()->GetMesh(device, ReadFileName());
	std::string third = ReadFileName();
	m_vPos = ReadVectorValue();
	m_vRot = ReadVectorValue();
	m_vScale = ReadVectorValue();
	m_fBoundSize = BoundSizeFor(m_pMesh, device, m_vScale);
	m_matWorld = LeafMatrix(1.0f, 0.0f);
	return third;
}

CMatrix CDoor::LeafMatrix(float side, float angle) const {
	CMatrix world;
	const CVector3 rotation(m_vRot.x, m_vRot.y + side * angle, m_vRot.z);
	BuildWorldMatrix(&world, m_vPos + m_vLeafOffset * side, rotation, m_vScale);
	return world;
}

CObject* CDoor::Load(CDevice* device, CObjectList* list, int*& linkSlot, CCamera* camera) {
	(void)camera;
	if (!list) return nullptr;
	AddToObjectList(list, this);

	const std::string secondMesh = ReadLeaves(device);
	m_pSecondLeaf = new (std::nothrow) CObject;
	if (m_pSecondLeaf) {
		m_pSecondLeaf->m_pMesh = GetMeshManager()->GetMesh(device, secondMesh);
		m_pSecondLeaf->m_fBoundSize = m_fBoundSize;
		m_pSecondLeaf->m_matWorld = LeafMatrix(-1.0f, 0.0f);
		AddToObjectList(list, m_pSecondLeaf);
	}

	m_pSoundName.assign(1, ReadFileName());
	m_pSoundID.assign(1, -1);
	if (m_pSoundName[0] != kNoSound) {
		m_pSoundID[0] = LoadPrimedSound(m_pSoundName[0], SOUND_LOOP, m_vPos - m_vLeafOffset, "DoorSoundLoadMiss");
	}
	m_bProximitySound = 0;

	if (ReadFlag()) linkSlot = &m_bOn;
	return this;
}

void CDoor::Update() {
	if (!m_bOn) return;
	CSoundPort* sound = GetGimmickSoundPort();
	if (m_fOpenAngle == 0.0f) sound->Play(SoundAt(0), SOUND_LOOP, m_vPos);
	if (m_fOpenAngle >= kOpenAngle) {
		sound->Stop(SoundAt(0));
		m_bOn = 0;
		return;
	}
	m_fOpenAngle += kSwingStep;
	m_matWorld = LeafMatrix(1.0f, m_fOpenAngle);
	if (m_pSecondLeaf) m_pSecondLeaf->m_matWorld = LeafMatrix(-1.0f, m_fOpenAngle);
}
