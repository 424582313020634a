#include "gimmick/Goal.h"

#include <string>

#include "data/TextReader.h"
#include "data/Values.h"
#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

const char kSubGimmick[] = "SubGimmick{";
const char kBoxName[] = "CTreasureBox";
// The fanfare plays 10 dB below its file (hundredths of a decibel).
constexpr int kFanfareVolume = -1000;
// Any count but 0 marks the goal as spent; the game has always set this one.
constexpr int kSpentCount = 2;

}  // namespace

CGoal::~CGoal() { ReleaseGimmickSounds(this); }

CObject* CGoal::Load(CDevice* device, CObjectList* list, int*& linkSlot, CCamera* camera) {
	(void)camera;
	AddToObjectList(list, this);

	if (CTextReader::GetString() == kSubGimmick) m_pSubGimmick = ReadSubGimmickHeader(kBoxName);
	if (!m_pSubGimmick)
		NoteIncompleteBlock("CGoal{", "has no \"SubGimmick{ CTreasureBox }\": touching it opens no chest");

	m_pMesh = GetMeshManager()->GetMesh(device, ReadFileName());
	const CVector3 position = ReadPlacement(this, device);
	const std::string soundName = ReadFileNameOrNone();
	m_pSoundName.assign(1, soundName);
	m_pSoundID.assign(1, -1);
	if (!soundName.empty()) {
		// A fanfare that does not load leaves the goal silent, without a console line.
		m_pSoundID[0] = LoadPrimedSound(soundName, SOUND_ONCE, position, nullptr);
		m_bProximitySound = 0;
	}

	if (ReadFlag()) SubscribeToLink(list, this, &m_pTarget, linkSlot);
	if (!m_pTarget)
		NoteIncompleteBlock("CGoal{",
		                    "raises no flag (the value after its sound is 0, or there is no flag to link to): touching "
		                    "it clears nothing");
	m_bVisible = 0;
	CTextReader::GetString();

	if (m_pSubGimmick) LoadSubGimmick(m_pSubGimmick, device, list);
	return this;
}

void CGoal::Update() {
	if (!m_bHit || m_nHitKind != HIT_TOUCH) return;
	if (m_nTouchCount != 0) {
		++m_nTouchCount;
		return;
	}
	m_bHit = 0;
	m_nHitKind = 0;
	if (m_pSubGimmick) m_pSubGimmick->m_bOn = 1;
	if (m_pTarget) *m_pTarget = 1;
	CSoundPort* sound = GetGimmickSoundPort();
	sound->SetVolume(m_pSoundID[0], kFanfareVolume);
	sound->Play(m_pSoundID[0], SOUND_ONCE, PositionOf(m_matWorld));
	ConsolePrintf("TreasureBox_Open\n");
	m_nTouchCount = kSpentCount;
}
