/*
 * Extends the base switch's press and arm logic with two sounds: one for the accepted press, the
 * other handed to StepLever for the firing.
 */
#include "gimmick/LeverSwitch.h"

#include "data/BlockReader.h"
#include "gimmick/GimmickKit.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

constexpr size_t kPullSound = 0;
constexpr size_t kThudSound = 1;

}  // namespace

void CLeverSwitch::Update() {
	// CheckPress returns 1 only in the call that raises m_bOn, so the sound is not restarted while
	// the arm turns.
	if (CheckPress()) m_pSound->Play(m_pSoundID[kPullSound], SOUND_ONCE, GetPosition());
	StepLever(kThudSound);
}

CObject* CLeverSwitch::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	SubscribeToLink(load.m_pList, this, &m_pTarget, load.m_pLinkSlot);

	m_vPressDir = block.Vector();
	CMeshManager* meshes = services.m_pMeshes;
	m_pMovingMesh = meshes->GetMesh(block.Mesh());
	m_pBaseMesh = meshes->GetMesh(block.Mesh());
	m_pMesh = meshes->GetMesh(block.Mesh());
	m_fAngle = block.Number();
	m_fEndAngle = block.Number();
	// The angle must be read first, since PlaceLever tilts the arm's matrix by it.
	PlaceLever(ReadPlacement(block));

	m_pSoundName.assign(2, std::string());
	m_pSoundName[kPullSound] = block.Sound();
	m_pSoundName[kThudSound] = block.Sound();
	m_pSoundID.assign(2, -1);
	for (size_t i = 0; i < m_pSoundName.size(); ++i)
		m_pSoundID[i] = LoadPrimedSound(services, m_pSoundName[i], SOUND_ONCE, GetPosition());
	return this;
}
