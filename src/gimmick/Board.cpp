#include "gimmick/Board.h"

#include <cmath>

#include "data/BlockReader.h"
#include "gimmick/GimmickKit.h"
#include "resource/MeshManager.h"
#include "resource/TextureManager.h"
#include "view/Camera.h"

namespace {

// Along the floor, and of unit length; zero stays zero.
CVector3 Flat(CVector3 v) {
	v.y = 0.0f;
	const float length = Vec3Length(v);
	return length > 0.0f ? v / length : CVector3();
}

}  // namespace

CVector3 CBoard::PictureCentre() const {
	return Vec3TransformCoord(CVector3(0.0f, m_fPictureHeight * 0.5f, 0.0f), m_matQuad);
}

CVector3 CBoard::FacingDirection() const { return Flat(Vec3TransformNormal(CVector3(0.0f, 0.0f, -1.0f), m_matQuad)); }

void CBoard::Update() { m_Panel.Step(); }

void CBoard::UpdateWithPlayer(CVector3 playerPos) {
	if (!m_pCamera || !m_pBoardTex) return;
	CVector3 toPlayer = playerPos - PictureCentre();
	toPlayer.y = 0.0f;
	const float distance = Vec3Length(toPlayer);
	if (distance > kReach || distance <= 0.0f) return;
	if (Vec3Dot(toPlayer / distance, FacingDirection()) < kFrontCosine) return;
	CVector3 look;
	GetCameraAxis(&look, m_pCamera, "y", 'z');
	if (Vec3Dot(Flat(look), -toPlayer / distance) < kFacingCosine) return;
	m_Panel.Ask();
}

void CBoard::Draw(CDevice* device) {
	(void)device;
	if (!m_pQuad || !m_pSprites) return;
	m_pQuad->m_matWorld = m_matQuad;
	m_pSprites->AddBillboard(m_pQuad.get());
	m_Panel.Queue(m_pSprites, m_pBoardTex);
}

CObject* CBoard::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	(void)load;
	m_pSprites = services.m_pSprites;
	m_pCamera = services.m_pCamera;
	m_PictureName = block.PictureOrNone();
	const uint32_t width = static_cast<uint32_t>(block.Integer());
	const uint32_t height = static_cast<uint32_t>(block.Integer());
	if (!m_PictureName.empty()) m_pBoardTex = services.m_pTextures->GetTextureEx(m_PictureName, width, height, 0);

	m_pMesh = services.m_pMeshes->GetMesh(block.Mesh());
	const CPlacement place = ReadPlacement(block);
	PlaceObject(this, place);

	const float w = block.Number() * 0.5f;
	const float h = block.Number();
	m_fPictureHeight = h;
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
