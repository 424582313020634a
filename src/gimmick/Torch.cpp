#include "gimmick/Torch.h"

#include "data/Values.h"
#include "gimmick/GimmickKit.h"
#include "platform/Console.h"
#include "platform/Device.h"
#include "platform/Random.h"
#include "resource/MeshManager.h"
#include "resource/SpriteManager.h"
#include "view/Camera.h"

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

// The torch's light: warm, a little above the flame, reaching the walls of its own cell.
constexpr float kLightRise = 0.4f;
const CColorValue kFlameLight = {1.0f, 0.62f, 0.3f, 0.0f};
constexpr float kLightAttenuation[3] = {0.6f, 0.12f, 0.04f};
constexpr float kLightRange = 7.0f;
// The device shines this many lights at once; a light at a higher index would stay dark.
constexpr int kDeviceLights = 8;

}  // namespace

CTorch::CTorch() { m_bOn = 1; }

CTorch::~CTorch() {
	if (m_Light.m_pDevice) m_Light.m_pDevice->LightEnable(static_cast<uint32_t>(m_Light.m_nIndex), false);
}

CObject* CTorch::Load(CDevice* device, CObjectList* list, int*& linkSlot, CCamera* camera) {
	(void)linkSlot;
	AddToObjectList(list, this);
	m_pCamera = camera;

	CMeshManager* meshes = GetMeshManager();
	m_pMesh = meshes->GetMesh(device, ReadFileName());
	m_pBodyMesh = meshes->GetMesh(device, ReadFileName());
	const CVector3 position = ReadVectorValue();
	const CVector3 rotation = ReadVectorValue();
	const CVector3 scale = ReadVectorValue();
	BuildWorldMatrix(&m_matBody, position, rotation, scale);

	// The arm's length is the largest scale along the body's own x axis, turned and scaled with the body.
	const CVector3 arm = Vec3TransformNormal(CVector3(LargestComponent(scale), 0.0f, 0.0f), m_matBody);
	const CVector3 flame = position + arm - CVector3(0.0f, kFlameDrop, 0.0f);
	BuildWorldMatrix(&m_matWorld, flame, CVector3(), CVector3(1.0f, 1.0f, 1.0f));
	m_fBoundSize = 2.0f * meshes->GetMeshRadius(m_pMesh, device);
	m_nAnimFrame = Random() % kAnimFrames;

	CLight& light = m_Light.m_Light;
	light.Type = LIGHT_POINT;
	light.Position = flame + CVector3(0.0f, kLightRise, 0.0f);
	light.Attenuation0 = kLightAttenuation[0];
	light.Attenuation1 = kLightAttenuation[1];
	light.Attenuation2 = kLightAttenuation[2];
	light.Range = kLightRange;
	m_Light.m_bPositional = 1;
	m_Light.m_bEnabled = 1;
	m_Light.m_pDevice = device;
	if (device && FindFreeLightIndex(&m_Light) >= kDeviceLights) {
		DesignerNote("CTorch{ at %g,%g,%g: the device's %d lights are all in use; the torch burns without its light\n",
		             position.x, position.y, position.z, kDeviceLights);
		m_Light.m_pDevice = nullptr;
	}
	ShowLight();
	return this;
}

float CTorch::FlameHeight() const { return m_nFlameLife > 0 ? 1.0f : kCollapsedFlameHeight; }

void CTorch::ShowLight() {
	CDevice* device = m_Light.m_pDevice;
	if (!device) return;
	// The collapsed flame gives half its light.
	const float strength = m_nFlameLife > 0 ? 1.0f : 0.5f;
	CLight& light = m_Light.m_Light;
	light.Diffuse = CColorValue{kFlameLight.r * strength, kFlameLight.g * strength, kFlameLight.b * strength, 0.0f};
	m_Light.m_bEnabled = m_bOn;
	const uint32_t index = static_cast<uint32_t>(m_Light.m_nIndex);
	device->SetLight(index, light);
	device->LightEnable(index, m_Light.m_bEnabled != 0);
}

void CTorch::Update() {
	const CVector3 flame = PositionOf(m_matWorld);
	CMatrix upright = MatrixTranslation(flame.x, flame.y, flame.z);
	if (m_pCamera) {
		const CVector3& target = m_pCamera->m_vTarget;
		const CMatrix facing =
			MatrixRotationYawPitchRoll(m_pCamera->m_fYaw * kDegree, 0.0f, 0.0f) * MatrixTranslation(target.x, target.y, target.z);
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
		ShowLight();
	}

	m_matWorld = MatrixScaling(1.0f, FlameHeight(), 1.0f) * upright;
}

void CTorch::Draw(CDevice* device) {
	if (!device) return;
	CMeshManager* meshes = GetMeshManager();
	device->SetTransform(TS_WORLD, m_matBody);
	meshes->DrawMesh(m_pBodyMesh, device);
	if (!m_bOn) return;
	device->SetTextureTransformFlags(TTF_COUNT2);
	device->SetTransform(TS_WORLD, m_matWorld);
	device->SetTransform(TS_TEXTURE0, m_matFlameTex);
	meshes->DrawMesh(m_pMesh, device);
	device->SetTextureTransformFlags(TTF_DISABLE);
}
