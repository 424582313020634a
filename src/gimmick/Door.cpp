/*
 * Loads a double door closed and swings it open once m_bOn is raised, which a linked gimmick can
 * do through the link slot. ReadLeaves fills the pose that LeafMatrix computes from, so it has to
 * run before the second leaf and the sound are placed. The door object is itself the first leaf;
 * the second is a plain object that Update turns through a pointer.
 */
#include "gimmick/Door.h"

#include <new>

#include "data/BlockReader.h"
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

std::string CDoor::ReadLeaves(const CServices& services, CBlockReader& block) {
	m_vLeafOffset = block.Vector();
	m_pMesh = services.m_pMeshes->GetMesh(block.Mesh());
	std::string third = block.Mesh();
	const CPlacement place = ReadPlacement(block);
	m_vPos = place.m_vPos;
	m_vRot = place.m_vRot;
	m_vScale = place.m_vScale;
	m_fBoundSize = BoundSizeFor(m_pMesh, m_vScale);
	m_matWorld = LeafMatrix(1.0f, 0.0f);
	return third;
}

CMatrix CDoor::LeafMatrix(float side, float angle) const {
	CMatrix world;
	const CVector3 rotation(m_vRot.x, m_vRot.y + side * angle, m_vRot.z);
	// With an offset of (1,0,0), side -1 puts the hinge at -1 from m_vPos and negates the added
	// yaw, which mirrors the first leaf.
	BuildWorldMatrix(&world, m_vPos + m_vLeafOffset * side, rotation, m_vScale);
	return world;
}

CObject* CDoor::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	if (!load.m_pList) return nullptr;

	const std::string secondMesh = ReadLeaves(services, block);
	// A failed allocation leaves null, and the door then works with one leaf.
	m_pSecondLeaf = new (std::nothrow) CObject;
	if (m_pSecondLeaf) {
		m_pSecondLeaf->m_pMesh = services.m_pMeshes->GetMesh(secondMesh);
		m_pSecondLeaf->m_fBoundSize = m_fBoundSize;
		m_pSecondLeaf->m_matWorld = LeafMatrix(-1.0f, 0.0f);
		AddToObjectList(load.m_pList, m_pSecondLeaf);
	}

	m_pSoundName.assign(1, block.Sound());
	m_pSoundID.assign(1, -1);
	if (m_pSoundName[0] != kNoSound) {
		m_pSoundID[0] =
		    LoadPrimedSound(services, m_pSoundName[0], SOUND_LOOP, m_vPos - m_vLeafOffset, "DoorSoundLoadMiss");
	}
	m_bProximitySound = 0;

	if (block.Publish()) load.m_pLinkSlot = &m_bOn;
	return this;
}

void CDoor::Update() {
	if (!m_bOn) return;
	CSoundPort* sound = m_pSound;
	// The angle is exactly 0 only before the first step, so the loop is started once.
	if (m_fOpenAngle == 0.0f) sound->Play(SoundAt(0), SOUND_LOOP, m_vPos);
	if (m_fOpenAngle >= kOpenAngle) {
		sound->Stop(SoundAt(0));
		// The angle keeps its final value, so raising the flag again only stops the sound and
		// clears the flag.
		m_bOn = 0;
		return;
	}
	m_fOpenAngle += kSwingStep;
	m_matWorld = LeafMatrix(1.0f, m_fOpenAngle);
	if (m_pSecondLeaf) m_pSecondLeaf->m_matWorld = LeafMatrix(-1.0f, m_fOpenAngle);
}
