#include "gimmick/Goal.h"

#include <string>

#include "data/BlockReader.h"
#include "data/TextReader.h"
#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

const char kBoxName[] = "CTreasureBox";
// The fanfare plays at its file's level in the mix (Data/Sound.txt sets how loud that is).
constexpr int kFanfareVolume = 0;
// Any count but 0 marks the goal as spent; the game has always set this one.
constexpr int kSpentCount = 2;

}  // namespace

CGoal::~CGoal() { ReleaseGimmickSounds(this); }

CObject* CGoal::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	m_pSubGimmick = ReadSubGimmickHeader(block, kBoxName);
	if (!m_pSubGimmick)
		NoteIncompleteBlock(m_pConsole, block.Reader().FileName(), "CGoal{",
		                    "has no \"SubGimmick{ CTreasureBox }\": touching it opens no chest");

	m_pMesh = services.m_pMeshes->GetMesh(block.Mesh());
	const CPlacement place = ReadPlacement(block);
	PlaceObject(this, place);
	const CVector3 position = place.m_vPos;
	const std::string soundName = block.SoundOrNone();
	m_pSoundName.assign(1, soundName);
	m_pSoundID.assign(1, -1);
	if (!soundName.empty()) {
		// A fanfare that does not load leaves the goal silent, without a console line.
		m_pSoundID[0] = LoadPrimedSound(services, soundName, SOUND_ONCE, position, nullptr);
		m_bProximitySound = 0;
	}

	if (block.Subscribe()) SubscribeToLink(load.m_pList, this, &m_pTarget, load.m_pLinkSlot);
	if (!m_pTarget)
		NoteIncompleteBlock(m_pConsole, block.Reader().FileName(), "CGoal{",
		                    "raises no flag (the value after its sound is 0, or there is no flag to link to): touching "
		                    "it clears nothing");
	m_bVisible = 0;
	m_bBlocksView = 0;
	block.Skip();

	block.SubBlock();
	if (m_pSubGimmick) LoadSubGimmick(m_pSubGimmick, kBoxName, services, load, load.m_pList);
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
	m_pSound->SetVolume(m_pSoundID[0], kFanfareVolume);
	m_pSound->Play(m_pSoundID[0], SOUND_ONCE, PositionOf(m_matWorld));
	m_pConsole->Printf("TreasureBox_Open\n");
	m_nTouchCount = kSpentCount;
}
