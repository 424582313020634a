/*
 * Multiplies a small rotation into the world matrix each frame, so the turn builds up from the
 * loaded placement.
 */
#include "gimmick/RotObject.h"

#include "data/BlockReader.h"
#include "gimmick/GimmickKit.h"
#include "resource/MeshManager.h"

CObject* CRotObject::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	m_vRotStep = block.Vector();
	m_nRotFrames = block.Integer();
	m_pMesh = services.m_pMeshes->GetMesh(block.Mesh());
	PlaceObject(this, ReadPlacement(block));
	if (block.Publish()) load.m_pLinkSlot = &m_bOn;
	return this;
}

void CRotObject::Update() {
	if (!m_bOn) return;
	// A limit of 3 allows the steps at counts 0, 1 and 2.
	if (m_nRotFrames != 0 && m_nRotFrame >= m_nRotFrames) return;
	PreRotate(&m_matWorld, m_vRotStep.x, m_vRotStep.y, m_vRotStep.z);
	++m_nRotFrame;
}
