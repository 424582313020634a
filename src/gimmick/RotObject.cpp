#include "gimmick/RotObject.h"

#include "data/Values.h"
#include "gimmick/GimmickKit.h"
#include "resource/MeshManager.h"

CObject* CRotObject::Load(CDevice* device, CObjectList* list, int*& linkSlot, CCamera* camera) {
	(void)camera;
	AddToObjectList(list, this);

	m_vRotStep = ReadVectorValue();
	m_nRotFrames = ReadInt();
	m_pMesh = GetMeshManager()->GetMesh(device, ReadFileName());
	const CVector3 position = ReadVectorValue();
	const CVector3 rotation = ReadVectorValue();
	const CVector3 scale = ReadVectorValue();
	m_fBoundSize = BoundSizeFor(m_pMesh, device, scale);
	BuildWorldMatrix(&m_matWorld, position, rotation, scale);

	if (ReadFlag()) linkSlot = &m_bOn;
	return this;
}

void CRotObject::Update() {
	if (!m_bOn) return;
	if (m_nRotFrames != 0 && m_nRotFrame >= m_nRotFrames) return;
	PreRotate(&m_matWorld, m_vRotStep.x, m_vRotStep.y, m_vRotStep.z);
	++m_nRotFrame;
}
