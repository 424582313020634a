#include "gimmick/RotObject.h"

#include "data/TextReader.h"
#include "gimmick/GimmickKit.h"
#include "resource/MeshManager.h"

CObject* CRotObject::LoadBlock(const CServices& services, CLoadContext& load) {
	CTextReader& reader = *load.m_pReader;
	m_vRotStep = reader.ReadVector();
	m_nRotFrames = reader.ReadInt();
	m_pMesh = services.m_pMeshes->GetMesh(reader.ReadFileName());
	ReadPlacement(this, reader);
	if (reader.ReadFlag()) load.m_pLinkSlot = &m_bOn;
	return this;
}

void CRotObject::Update() {
	if (!m_bOn) return;
	if (m_nRotFrames != 0 && m_nRotFrame >= m_nRotFrames) return;
	PreRotate(&m_matWorld, m_vRotStep.x, m_vRotStep.y, m_vRotStep.z);
	++m_nRotFrame;
}
