/*
 * Carries one drop of water through flight, impact and splash, and draws the stage it is in. Init
 * sets the start and a slightly scattered heading; Update then advances the drop one frame per
 * call and answers 0 when its life or its splash is over. OnHit prepares the camera, decal matrix
 * and textures but does not change m_nState, on which Update and Draw branch.
 */
#include "player/WaterDrop.h"

#include <cmath>

#include "base/Random.h"
#include "object/Object.h"
#include "platform/Device.h"
#include "resource/MeshManager.h"
#include "view/Camera.h"

namespace {

constexpr float kFlightStep = 0.5f;
constexpr float kSinkPerFrame = 0.01f;
constexpr float kDropScale = 0.1f;
constexpr int kLastSplashFrame = 7;
constexpr float kTexel = 0.00390625f;  // the splash texture is 256 pixels wide and high
constexpr int kFramePixels = 128;

CMatrix FlightMatrix(const CVector3& pos) {
	return MatrixScaling(kDropScale, kDropScale, kDropScale) * MatrixTranslation(pos.x, pos.y, pos.z);
}

void SetUnitSquare(CBillboard* quad) {
	static const float kCorners[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
	for (int i = 0; i < 4; ++i) {
		quad->m_Vertices[i].x = kCorners[i][0];
		quad->m_Vertices[i].y = kCorners[i][1];
		quad->m_Vertices[i].z = 0.0f;
	}
}

void SetFrameCoords(CBillboard* quad, float u0, float v0, float u1, float v1) {
	const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
	for (int i = 0; i < 4; ++i) {
		quad->m_Vertices[i].u = uv[i][0];
		quad->m_Vertices[i].v = uv[i][1];
	}
}

}  // namespace

// The remainder picks a step of 0.01 degrees: 0 gives -2.00, 200 gives 0 and 399 gives 1.99. A
// negative value would leave a negative remainder and could fall below -2, so the range holds for
// values from 0 up.
float DropSpreadAngle(int randomValue) { return static_cast<float>(randomValue % 400 - 200) / 100.0f; }

CWaterDrop::CWaterDrop() = default;

void CWaterDrop::Init(const CServices& services, CMeshData* mesh, CVector3 start, CVector3 direction, float speed,
                      float radius, int straight, int life) {
	(void)speed;
	m_pSprites = services.m_pSprites;
	m_pDrawRandom = services.m_pDrawRandom;
	m_pMesh = mesh;
	m_vPos = start;
	m_fRadius = radius;
	m_nStraight = straight;
	m_nLife = life;
	m_vDir = Vec3Normalize(direction);

	CRandom* random = services.m_pRandom;
	// Separate statements fix the order of the three draws; as arguments of one call they could be
	// evaluated in any order.
	const float pitch = DropSpreadAngle(random->Next());
	const float yaw = DropSpreadAngle(random->Next());
	const float roll = DropSpreadAngle(random->Next());
	m_vDir =
	    Vec3TransformNormal(m_vDir, MatrixRotationYawPitchRoll(yaw * kDegToRad, pitch * kDegToRad, roll * kDegToRad));
	m_matWorld = FlightMatrix(m_vPos);
}

int CWaterDrop::Update() {
	++m_nAge;
	// The age is raised first, so a life of 3 lets three calls through and ends the drop on the
	// fourth, even in the middle of a splash.
	if (m_nAge > m_nLife) return 0;

	if (m_nState == STATE_FLYING) {
		if (m_nAge >= m_nStraight) {
			m_vDir.y -= kSinkPerFrame;
			// Renormalising keeps the step at half a unit, so the path bends downwards without the
			// drop gaining speed.
			m_vDir = Vec3Normalize(m_vDir);
		}
		m_vPos += m_vDir * kFlightStep;
		m_matWorld = FlightMatrix(m_vPos);
		return 1;
	}

	if (m_nState == STATE_HIT) {
		SetUnitSquare(&m_Billboard);
		SetUnitSquare(&m_Decal);
		if (m_pCamera) MakeBillboardMatrix(&m_Billboard.m_matWorld, m_vPos, m_pCamera->m_matView);
		m_nState = STATE_SPLASHING;
		return 1;
	}

	if (m_pCamera) MakeBillboardMatrix(&m_Billboard.m_matWorld, m_vPos, m_pCamera->m_matView);
	StepSplash();
	return m_nSplashFrame > kLastSplashFrame ? 0 : 1;
}

void CWaterDrop::StepSplash() {
	// Two calls share a picture: a count of 5 gives picture 2, column 0, row 1, hence u from 0 to
	// 0.5 and v from 0.5 to 1.
	const int frame = m_nSplashFrame / 2;
	const int column = frame % 2;
	const int row = frame / 2;
	const float u0 = static_cast<float>(column * kFramePixels) * kTexel;
	const float u1 = static_cast<float>(column * kFramePixels + kFramePixels) * kTexel;
	const float v0 = static_cast<float>(row * kFramePixels) * kTexel;
	const float v1 = static_cast<float>(row * kFramePixels + kFramePixels) * kTexel;
	SetFrameCoords(&m_Billboard, u0, v0, u1, v1);
	SetFrameCoords(&m_Decal, u0, v0, u1, v1);
	++m_nSplashFrame;
}

void CWaterDrop::OnHit(CCamera* camera, CVector3 normal) {
	m_pCamera = camera;
	CVector3 up = camera ? camera->m_vTarget - m_vPos : CVector3(0.0f, 1.0f, 0.0f);
	// A look-at whose up runs along the normal has no sideways axis; any other up lays the quad the same way.
	if (Vec3LengthSq(Vec3Cross(up, normal)) < 1e-8f) {
		up = std::fabs(normal.y) < 0.9f ? CVector3(0.0f, 1.0f, 0.0f) : CVector3(0.0f, 0.0f, 1.0f);
	}
	// This view looks from the drop against the normal, into the surface; its inverse takes the
	// quad from view space to world space, facing along the normal.
	const CMatrix look = MatrixLookAtLH(m_vPos, m_vPos - normal, up);
	const CVector3 lift = normal * 0.01f;
	m_matDecal = MatrixTranslation(lift.x, lift.y, lift.z) * MatrixInverse(look);
	m_Billboard.m_pTexture = m_pTexture;
	m_Decal.m_pTexture = m_pTexture;
	m_Decal.m_matWorld = m_matDecal;
}

void CWaterDrop::Draw(CDevice* device) {
	if (m_nState == STATE_FLYING) {
		CMatrix world = m_matWorld;
		// The shimmer is a look only: drawing never moves the gameplay sequence.
		const int roll = m_pDrawRandom ? m_pDrawRandom->Next() % 360 : 0;
		const int pitch = m_pDrawRandom ? m_pDrawRandom->Next() % 360 : 0;
		PreRotate(&world, static_cast<float>(pitch), 0.0f, static_cast<float>(roll));
		if (device) device->SetTransform(TS_WORLD, world);
		DrawMeshAlpha(m_pMesh, device, 0.5f);
		return;
	}
	if (!m_pSprites) return;
	m_pSprites->AddBillboard(&m_Billboard);
	m_pSprites->AddBillboard(&m_Decal);
}
