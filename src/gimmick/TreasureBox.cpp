/*
 * Opens a chest by driving a separate lid object: the chest raises the lid's flag and reads the
 * lid's own frame counter to learn when the turn is done. Only then does it play its sound and
 * start its own counter, which marks it as open.
 */
#include "gimmick/TreasureBox.h"

#include "data/BlockReader.h"
#include "data/TextReader.h"
#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "gimmick/RotObject.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

const char kLidName[] = "Lid";

}  // namespace

CTreasureBox::~CTreasureBox() {
	ReleaseGimmickSounds(this);
	m_pLid = nullptr;
}

CObject* CTreasureBox::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	// Only the lid's header comes first in the block; its values follow the chest's own and are
	// read by LoadSubGimmick below.
	m_pLid = static_cast<CRotObject*>(ReadSubGimmickHeader(block, kLidName));
	if (!m_pLid)
		NoteIncompleteBlock(m_pConsole, block.Reader().FileName(), "CTreasureBox{",
		                    "has no \"SubGimmick{ Lid }\": the chest opens at once, without a lid");

	CMeshManager* meshes = services.m_pMeshes;
	m_pBoxMesh = meshes->GetMesh(block.Mesh());
	m_pMesh = meshes->GetMesh(block.Mesh());
	const CPlacement place = ReadPlacement(block);
	PlaceObject(this, place);
	m_pSoundName.assign(1, block.Sound());
	m_pSoundID.assign(1, LoadPrimedSound(services, m_pSoundName[0], SOUND_ONCE, place.m_vPos, "ClearSoundLoadMiss"));

	if (block.Publish()) load.m_pLinkSlot = &m_bOn;
	block.Skip();
	block.SubBlock();
	if (m_pLid) {
		LoadSubGimmick(m_pLid, kLidName, services, load, nullptr);
		AddToObjectList(load.m_pList, m_pLid);
	}
	block.Skip();
	return this;
}

void CTreasureBox::Update() {
	if (!m_bOn) return;
	if (m_nOpenFrame == 0) {
		if (m_pLid) {
			// A lid whose own limit stops it short of the full turn has finished too: waiting on it would
			// leave the chest silent for good.
			const bool stoppedShort = m_pLid->m_nRotFrames != 0 && m_pLid->m_nRotFrame >= m_pLid->m_nRotFrames;
			// A lid limited to 30 frames stops at count 30, below 50, and stoppedShort lets the
			// chest go on.
			if (m_pLid->m_nRotFrame < kLidOpenFrames && !stoppedShort) {
				m_pLid->m_bOn = 1;
				return;
			}
			// A lid without a limit would keep turning past its 50 frames if its flag stayed up.
			m_pLid->m_bOn = 0;
		}
		m_pSound->Play(m_pSoundID[0], SOUND_ONCE, PositionOf(m_matWorld));
	}
	// Once this leaves 0, the lid and sound steps above are skipped.
	++m_nOpenFrame;
}

void CTreasureBox::Draw(CDevice* device) {
	if (!m_bVisible || !device) return;
	device->SetTransform(TS_WORLD, m_matWorld);
	DrawMesh(m_pBoxMesh, device);
}
