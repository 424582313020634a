#include "gimmick/Torch.h"

#include "data/TextReader.h"
#include "gimmick/GimmickKit.h"
#include "platform/Device.h"
#include "platform/Random.h"
#include "resource/MeshManager.h"
#include "view/Camera.h"
#include "view/SpriteManager.h"

namespace {

constexpr float kDegree = static_cast<float>(kDegToRad);

// The flame sheet: 4 x 4 cells of 128 pixels on a 512-pixel texture, read row by row, each shown for five frames.
constexpr int kSheetCells = 4;
constexpr float kCellSpan = 128.0f / 512.0f;
constexpr int kFramesPerCell = 5;
constexpr int kAnimFrames = kSheetCells * kSheetCells * kFramesPerCell;

// The flame stands a little below the end of the bracket's arm, in the cup that holds it.
constexpr float kFlameDrop = 0.2f;
// After the first drop the flame is a low flicker, drawn and hit at a fifth of its height: flattened to nothing it
// would have no volume left for the second drop to strike, and the torch could never be put out.
constexpr float kCollapsedFlameHeight = 0.2f;

}  // namespace

CTorch::CTorch() { m_bOn = 1; }

CObject* CTorch::LoadBlock(const CServices& services, CLoadContext& load) {
	CTextReader& reader = *load.m_pReader;
	m_pCamera = services.m_pCamera;

	CMeshManager* meshes = services.m_pMeshes;
	m_pMesh = meshes->GetMesh(reader.ReadFileName());
	m_pBodyMesh = meshes->GetMesh(reader.ReadFileName());
	const CVector3 position = reader.ReadVector();
	const CVector3 rotation = reader.ReadVector();
	const CVector3 scale = reader.ReadVector();
	BuildWorldMatrix(&m_matBody, position, rotation, scale);

	// The arm's length is the largest scale along the body's own x axis, turned and scaled with the body.
	const CVector3 arm = Vec3TransformNormal(CVector3(LargestComponent(scale), 0.0f, 0.0f), m_matBody);
	const CVector3 flame = position + arm - CVector3(0.0f, kFlameDrop, 0.0f);
	BuildWorldMatrix(&m_matWorld, flame, CVector3(), CVector3(1.0f, 1.0f, 1.0f));
	m_fBoundSize = 2.0f * MeshRadius(m_pMesh);
	m_nAnimFrame = services.m_pRandom->Next() % kAnimFrames;

	return this;
}

float CTorch::FlameHeight() const { return m_nFlameLife > 0 ? 1.0f : kCollapsedFlameHeight; }

void CTorch::Update() {
	const CVector3 flame = PositionOf(m_matWorld);
	CMatrix upright = MatrixTranslation(flame.x, flame.y, flame.z);
	if (m_pCamera) {
		const CVector3& target = m_pCamera->m_vTarget;
		const CMatrix facing = MatrixRotationYawPitchRoll(m_pCamera->m_fYaw * kDegree, 0.0f, 0.0f) *
		                       MatrixTranslation(target.x, target.y, target.z);
		MakeBillboardMatrix(&upright, flame, MatrixInverse(facing));
	}

	m_nAnimFrame = (m_nAnimFrame + 1) % kAnimFrames;
	const int cell = m_nAnimFrame / kFramesPerCell;
	m_matFlameTex = MatrixIdentity();
	m_matFlameTex._31 = static_cast<float>(cell % kSheetCells) * kCellSpan;
	m_matFlameTex._32 = static_cast<float>(cell / kSheetCells) * kCellSpan;

	if (m_bHit && m_nHitKind == HIT_WATER) {
		--m_nFlameLife;
		if (m_nFlameLife < 0) {
			m_nFlameLife = 0;
			m_bCollide = 0;
			m_bOn = 0;
		}
		m_bHit = 0;
	}

	m_matWorld = MatrixScaling(1.0f, FlameHeight(), 1.0f) * upright;
}

void CTorch::Draw(CDevice* device) {
	if (!device) return;
	device->SetTransform(TS_WORLD, m_matBody);
	DrawMesh(m_pBodyMesh, device);
	if (!m_bOn) return;
	device->SetTextureTransformFlags(TTF_COUNT2);
	device->SetTransform(TS_WORLD, m_matWorld);
	device->SetTransform(TS_TEXTURE0, m_matFlameTex);
	DrawMesh(m_pMesh, device);
	device->SetTextureTransformFlags(TTF_DISABLE);
}
