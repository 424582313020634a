#include "gimmick/KeyDoor.h"

#include "data/BlockReader.h"
#include "gimmick/GimmickKit.h"
#include "platform/Device.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

constexpr float kSwingStep = 0.5f;  // 180 frames to the open angle
constexpr float kOpenAngle = 90.0f;
// The opening sound waits until the leaf has turned past this, so that the unlock click is heard on its own first.
constexpr float kOpeningSoundAngle = 5.0f;

}  // namespace

CKeyDoor::~CKeyDoor() = default;

CObject* CKeyDoor::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	if (!load.m_pList) return nullptr;

	m_pOpenMesh = services.m_pMeshes->GetMesh(ReadLeaves(services, block));

	m_pSoundName.assign(2, std::string());
	m_pSoundID.assign(2, -1);
	m_pSoundName[SOUND_UNLOCK] = block.Sound();
	m_pSoundName[SOUND_OPENING] = block.Sound();
	for (size_t i = 0; i < m_pSoundName.size(); ++i) {
		m_pSoundID[i] = LoadPrimedSound(services, m_pSoundName[i], SOUND_ONCE, PositionOf(m_matWorld));
	}

	if (block.Publish()) load.m_pLinkSlot = &m_bOn;
	return this;
}

void CKeyDoor::Update() {
	CSoundPort* sound = m_pSound;
	if (m_bOpening) {
		if (m_fOpenAngle > kOpeningSoundAngle) sound->Play(SoundAt(SOUND_OPENING), SOUND_CONTINUE_LOOP, m_vPos);
		if (m_fOpenAngle >= kOpenAngle) {
			sound->Stop(SoundAt(SOUND_OPENING));
		} else {
			m_fOpenAngle += kSwingStep;
			m_matWorld = LeafMatrix(1.0f, m_fOpenAngle);
		}
	}
	if (m_bOn && m_bHit && m_nHitKind == HIT_TOUCH) {
		sound->Play(SoundAt(SOUND_UNLOCK), SOUND_ONCE, m_vPos);
		m_bOpening = 1;
		m_bOn = 0;
		return;  // the touch stays recorded until the next frame
	}
	m_bHit = 0;
}

void CKeyDoor::Draw(CDevice* device) {
	if (!device) return;
	device->SetTransform(TS_WORLD, m_matWorld);
	DrawMesh(m_bOpening ? m_pOpenMesh : m_pMesh, device);
}
