#include "gimmick/Board.h"

#include "data/Values.h"
#include "gimmick/GimmickKit.h"
#include "resource/MeshManager.h"
#include "resource/TextureManager.h"

void CBoard::Draw(CDevice* device) {
	(void)device;
	if (!m_pQuad) return;
	m_pQuad->m_matWorld = m_matQuad;
	GetSpriteManager()->AddBillboard(m_pQuad.get());
}

CObject* CBoard::Load(CDevice* device, CObjectList* list, int*& linkSlot, CCamera* camera) {
	(void)linkSlot;
	(void)camera;
	AddToObjectList(list, this);
	const std::string picture = ReadFileNameOrNone();
	const uint32_t width = static_cast<uint32_t>(ReadInt());
	const uint32_t height = static_cast<uint32_t>(ReadInt());
	if (!picture.empty()) m_pBoardTex = GetTextureManager()->GetTextureEx(device, picture, width, height, 0);

	m_pMesh = GetMeshManager()->GetMesh(device, ReadFileName());
	const CVector3 position = ReadVectorValue();
	const CVector3 rotation = ReadVectorValue();
	const CVector3 scale = ReadVectorValue();
	m_fBoundSize = BoundSizeFor(m_pMesh, device, scale);
	BuildWorldMatrix(&m_matWorld, position, rotation, scale);

	const float w = ReadFloat() * 0.5f;
	const float h = ReadFloat();
	// Standing on its position, the whole picture across it.
	m_pQuad = std::make_unique<CBillboard>();
	const float corners[4][2] = {{-w, h}, {w, h}, {w, 0.0f}, {-w, 0.0f}};
	for (int i = 0; i < 4; ++i) {
		m_pQuad->m_Vertices[i].x = corners[i][0];
		m_pQuad->m_Vertices[i].y = corners[i][1];
	}
	m_pQuad->m_pTexture = m_pBoardTex;
	BuildWorldMatrix(&m_matQuad, position, rotation, CVector3(1.0f, 1.0f, 1.0f));
	return this;
}
