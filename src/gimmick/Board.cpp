#include "gimmick/Board.h"

#include "data/TextReader.h"
#include "gimmick/GimmickKit.h"
#include "resource/MeshManager.h"
#include "resource/TextureManager.h"

void CBoard::Draw(CDevice* device) {
	(void)device;
	if (!m_pQuad || !m_pSprites) return;
	m_pQuad->m_matWorld = m_matQuad;
	m_pSprites->AddBillboard(m_pQuad.get());
}

CObject* CBoard::LoadBlock(const CServices& services, CLoadContext& load) {
	CTextReader& reader = *load.m_pReader;
	m_pSprites = services.m_pSprites;
	const std::string picture = reader.ReadFileNameOrNone();
	const uint32_t width = static_cast<uint32_t>(reader.ReadInt());
	const uint32_t height = static_cast<uint32_t>(reader.ReadInt());
	if (!picture.empty()) m_pBoardTex = services.m_pTextures->GetTextureEx(picture, width, height, 0);

	m_pMesh = services.m_pMeshes->GetMesh(reader.ReadFileName());
	const CVector3 position = reader.ReadVector();
	const CVector3 rotation = reader.ReadVector();
	const CVector3 scale = reader.ReadVector();
	m_fBoundSize = BoundSizeFor(m_pMesh, scale);
	BuildWorldMatrix(&m_matWorld, position, rotation, scale);

	const float w = reader.ReadFloat() * 0.5f;
	const float h = reader.ReadFloat();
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
