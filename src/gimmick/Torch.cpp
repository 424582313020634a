#include "gimmick/Torch.h"

#include "base/Random.h"
#include "data/BlockReader.h"
#include "gimmick/Flame.h"
#include "gimmick/GimmickKit.h"
#include "platform/Device.h"
#include "resource/MeshManager.h"
#include "view/Camera.h"
#include "view/SpriteManager.h"

namespace {

// The flame stands a little below the end of the bracket's arm, in the cup that holds it.
constexpr float kFlameDrop = 0.2f;
// After the first drop the flame is a low flicker, drawn and hit at a fifth of its height: flattened to nothing it
// would have no volume left for the second drop to strike, and the torch could never be put out.
constexpr float kCollapsedFlameHeight = 0.2f;

}  // namespace

CTorch::CTorch() { m_bOn = 1; }

CObject* CTorch::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	(void)load;
	m_pCamera = services.m_pCamera;

	CMeshManager* meshes = services.m_pMeshes;
	m_pMesh = meshes->GetMesh(block.Mesh());
	m_pBodyMesh = meshes->GetMesh(block.Mesh());
	const CPlacement place = ReadPlacement(block);
	m_matBody = PlacementMatrix(place);

	// The arm's length is the largest scale along the body's own x axis, turned and scaled with the body.
	const CVector3 arm = Vec3TransformNormal(CVector3(LargestComponent(place.m_vScale), 0.0f, 0.0f), m_matBody);
	const CVector3 flame = place.m_vPos + arm - CVector3(0.0f, kFlameDrop, 0.0f);
	BuildWorldMatrix(&m_matWorld, flame, CVector3(), CVector3(1.0f, 1.0f, 1.0f));
	// The flame is hit where it burns, at its own size.
	m_fBoundSize = BoundSizeFor(m_pMesh, CVector3(1.0f, 1.0f, 1.0f));
	m_bBlocksView = 0;
	m_nAnimFrame = StartFlameFrame(services.m_pRandom);

	return this;
}

float CTorch::FlameHeight() const { return m_nFlameLife > 0 ? 1.0f : kCollapsedFlameHeight; }

void CTorch::Update() {
	const CMatrix upright = FlameFacing(m_pCamera, PositionOf(m_matWorld));

	m_nAnimFrame = NextFlameFrame(m_nAnimFrame);
	m_matFlameTex = MatrixIdentity();
	FlameCellCorner(m_nAnimFrame, &m_matFlameTex._31, &m_matFlameTex._32);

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
