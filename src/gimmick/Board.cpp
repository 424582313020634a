#include "gimmick/Board.h"

#include "data/BlockReader.h"
#include "gimmick/GimmickKit.h"
#include "resource/MeshManager.h"
#include "resource/TextureManager.h"

void CBoard::Draw(CDevice* device) {
	(void)device;
	if (!m_pQuad || !m_pSprites) return;
	m_pQuad->m_matWorld = m_matQuad;
	m_pSprites->AddBillboard(m_pQuad.get());
}

CObject* CBoard::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	(void)load;
	m_pSprites = services.m_pSprites;
	const std::string picture = block.PictureOrNone();
	const uint32_t width = static_cast<uint32_t>(block.Integer());
	const uint32_t height = static_cast<uint32_t>(block.Integer());
	if (!picture.empty()) m_pBoardTex = services.m_pTextures->GetTextureEx(picture, width, height, 0);

	m_pMesh = services.m_pMeshes->GetMesh(block.Mesh());
	const CPlacement place = ReadPlacement(block);
	PlaceObject(this, place);

	const float w = block.Number() * 0.5f;
	const float h = block.Number();
	// Standing on its position, the whole picture across it.
	m_pQuad = std::make_unique<CBillboard>();
	const float corners[4][2] = {{-w, h}, {w, h}, {w, 0.0f}, {-w, 0.0f}};
	for (int i = 0; i < 4; ++i) {
		m_pQuad->m_Vertices[i].x = corners[i][0];
		m_pQuad->m_Vertices[i].y = corners[i][1];
	}
	m_pQuad->m_pTexture = m_pBoardTex;
	BuildWorldMatrix(&m_matQuad, place.m_vPos, place.m_vRot, CVector3(1.0f, 1.0f, 1.0f));
	return this;
}
