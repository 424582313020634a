#include "gimmick/KeyDoor.h"

#include "data/BlockReader.h"
#include "gimmick/GimmickKit.h"
#include "platform/Device.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"
#include "resource/TextureManager.h"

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

	m_pSoundName.assign(3, std::string());
	m_pSoundID.assign(3, -1);
	m_pSoundName[SOUND_UNLOCK] = block.Sound();
	m_pSoundName[SOUND_OPENING] = block.Sound();
	m_pSoundName[SOUND_RATTLE] = kRattleSound;
	for (size_t i = 0; i < m_pSoundName.size(); ++i) {
		m_pSoundID[i] = LoadPrimedSound(services, m_pSoundName[i], SOUND_ONCE, PositionOf(m_matWorld));
	}
	m_pSprites = services.m_pSprites;
	m_pHintTex = services.m_pTextures->GetTexture(kLockedHint);

	if (block.Publish()) load.m_pLinkSlot = &m_bOn;
	return this;
}

void CKeyDoor::AnswerLockedTouch() {
	// Walked into from the side; standing on the door's top is no knock.
	if (m_bOpening || m_bOn || !m_bHit || m_nHitKind != HIT_TOUCH || m_vHitDir.y != 0.0f) return;
	CVector3 apart = m_vPlayerPos - m_vPos;
	apart.y = 0.0f;
	if (Vec3Length(apart) > kKnockReach) return;
	if (m_nRattleWait == 0) {
		m_pSound->Play(SoundAt(SOUND_RATTLE), SOUND_ONCE, m_vPos);
		m_nRattleWait = kRattleGap;
	}
	m_nHintFrames = kHintFrames;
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
	if (m_nRattleWait > 0) --m_nRattleWait;
	if (m_nHintFrames > 0) {
		--m_nHintFrames;
		m_Hint.Ask();
	}
	m_Hint.Step();
	if (m_bOn && m_bHit && m_nHitKind == HIT_TOUCH) {
		sound->Play(SoundAt(SOUND_UNLOCK), SOUND_ONCE, m_vPos);
		m_bOpening = 1;
		m_bOn = 0;
		m_nHintFrames = 0;
		return;  // the touch stays recorded until the next frame
	}
	AnswerLockedTouch();
	m_bHit = 0;
}

void CKeyDoor::Draw(CDevice* device) {
	m_Hint.Queue(m_pSprites, m_pHintTex);
	if (!device) return;
	device->SetTransform(TS_WORLD, m_matWorld);
	DrawMesh(m_bOpening ? m_pOpenMesh : m_pMesh, device);
}
