/*
 * Carries a key from lying to taken to used, with Update as its driver. On a touch it calls Take,
 * which raises the linked flag, and in the same frame Hold begins to place the key and its light
 * before the camera. The flag is shared with the object that published it: the key raises it once,
 * and a 0 read afterwards means the other side has lowered it. Take and Hold rely on the light and
 * sound that LoadBlock sets up, so it must run first.
 */
#include "gimmick/Key.h"

#include "data/BlockReader.h"
#include "data/TextReader.h"
#include "gimmick/GimmickKit.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"
#include "view/Camera.h"
#include "view/SpriteManager.h"

namespace {

// The held key shows its side to the player: a quarter of a half turn about its own vertical axis.
constexpr float kHeldYaw = 0.7853982f;
// The camera's axes without its roll.
const char kHoldAxes[] = "xy";

}  // namespace

CKey::~CKey() {
	// The light is switched on in the device, so it would go on shining after its key is gone.
	// m_pLight is null when no block was loaded.
	if (m_pLight && m_pLight->m_bEnabled && m_pLight->m_pDevice) {
		m_pLight->m_pDevice->LightEnable(static_cast<uint32_t>(m_pLight->m_nIndex), false);
	}
	ReleaseGimmickSounds(this);
}

CObject* CKey::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	CDevice* device = services.m_pDevice;
	SubscribeToLink(load.m_pList, this, &m_pTarget, load.m_pLinkSlot);
	m_pCamera = services.m_pCamera;
	m_pSprites = services.m_pSprites;
	m_fStartDistance = m_pCamera ? m_pCamera->m_fDistance : 0.0f;
	if (!m_pTarget)
		NoteIncompleteBlock(m_pConsole, block.Reader().FileName(), "CKey{",
		                    "has no flag to raise: taking it opens nothing and it stays in hand");

	// Each read takes the next value of the block, so these lines and those below must keep the
	// order of the file.
	m_matShow = PlacementMatrix(ReadPlacement(block));
	m_vHoldOffset = block.Vector();
	m_vHoldScale = block.Vector();
	m_vLightOffset = block.Vector();

	CMeshManager* meshes = services.m_pMeshes;
	// The shown key's mesh comes first in the block, the pick-up zone's second.
	m_pDrawMesh = meshes->GetMesh(block.Mesh());
	m_pMesh = meshes->GetMesh(block.Mesh());
	const CPlacement zone = ReadPlacement(block);
	PlaceObject(this, zone);
	m_bBlocksView = 0;
	const CVector3 position = zone.m_vPos;
	m_pSoundName.assign(1, block.Sound());
	m_pSoundID.assign(1, LoadPrimedSound(services, m_pSoundName[0], SOUND_ONCE, position, "ItemGetSoundLoadMiss"));

	m_pLight = std::make_unique<CLightSource>();
	CLight& light = m_pLight->m_Light;
	light.Type = LIGHT_POINT;
	light.Position = position;
	light.Attenuation0 = block.Number();
	light.Attenuation1 = block.Number();
	light.Attenuation2 = block.Number();
	light.Range = block.Number();
	m_pLight->m_bPositional = 1;
	m_pLight->m_pDevice = device;
	FindFreeLightIndex(m_pLight.get());
	if (device) {
		device->SetLight(static_cast<uint32_t>(m_pLight->m_nIndex), light);
		device->LightEnable(static_cast<uint32_t>(m_pLight->m_nIndex), false);
	}
	return this;
}

void CKey::Update() {
	if (m_bHit && m_nHitKind == HIT_TOUCH && m_nState == KEY_LYING) Take();
	m_bHit = 0;
	if (m_nState != KEY_TAKEN) return;

	Hold();
	// Tested after Hold, because LightUp switches the light on again in each held frame; the other
	// way round it would stay lit.
	if (m_pTarget && *m_pTarget == 0) {
		m_nState = KEY_USED;
		if (m_pLight->m_bEnabled && m_pLight->m_pDevice) {
			m_pLight->m_pDevice->LightEnable(static_cast<uint32_t>(m_pLight->m_nIndex), false);
		}
		m_pLight->m_bEnabled = 0;
	}
}

void CKey::Take() {
	m_nState = KEY_TAKEN;
	if (m_pTarget) *m_pTarget = 1;
	m_bCollide = 0;
	// From the start, where the sound already stands.
	m_pSound->Play(m_pSoundID[0], SOUND_ONCE, CVector3());

	// Lights loaded after the key may have taken the index it found then: it looks again now that it needs one.
	CDevice* device = m_pLight->m_pDevice;
	if (!device) return;
	FindFreeLightIndex(m_pLight.get());
	if (static_cast<uint32_t>(m_pLight->m_nIndex) >= CDevice::kMaxActiveLights) {
		NoteIncompleteBlock(m_pConsole, std::string(), "CKey{",
		                    "finds every light of the device in use: the taken key shows without its light");
		// A null device makes LightUp return at once and keeps Update and the destructor from
		// calling the device with an index out of range.
		m_pLight->m_pDevice = nullptr;
	}
}

void CKey::Hold() {
	if (!m_pCamera) return;
	CVector3 right, up, forward;
	GetCameraAxis(&right, m_pCamera, kHoldAxes, 'x');
	GetCameraAxis(&up, m_pCamera, kHoldAxes, 'y');
	GetCameraAxis(&forward, m_pCamera, kHoldAxes, 'z');
	// Zooming moves the eye along forward; the key moves with it and keeps its place in view.
	const float depth = m_vHoldOffset.z - (m_fStartDistance - m_pCamera->m_fDistance);
	// With an offset z of 2, a start distance of 10 and a distance now of 8, depth is 2 - (10 - 8)
	// = 0: two units back, as far as the zoom went.
	const CVector3 held = m_pCamera->m_vTarget + right * m_vHoldOffset.x + up * m_vHoldOffset.y + forward * depth;

	CMatrix facing;
	MakeBillboardMatrix(&facing, held, m_pCamera->m_matView);
	// The leftmost matrix acts first, so the key turns in its own space before it is scaled and
	// set facing the camera.
	m_matWorld = MatrixRotationYawPitchRoll(kHeldYaw, 0.0f, 0.0f) *
	             (MatrixScaling(m_vHoldScale.x, m_vHoldScale.y, m_vHoldScale.z) * facing);
	LightUp(held + right * m_vLightOffset.x + up * m_vLightOffset.y + forward * m_vLightOffset.z);
}

void CKey::LightUp(const CVector3& position) {
	CDevice* device = m_pLight->m_pDevice;
	if (!device) return;
	if (m_pLight->m_bPositional) {
		m_pLight->m_Light.Position = position;
	} else {
		m_pLight->m_Light.Direction = position;
	}
	const uint32_t index = static_cast<uint32_t>(m_pLight->m_nIndex);
	device->SetLight(index, m_pLight->m_Light);
	m_pLight->m_bEnabled = 1;
	device->LightEnable(index, true);
}

void CKey::Draw(CDevice* device) {
	// The held key goes to the sprite queue as an overlay and needs no device here; a used key
	// draws nothing.
	if (m_nState == KEY_LYING) {
		if (!device) return;
		device->SetTransform(TS_WORLD, m_matShow);
		DrawMesh(m_pDrawMesh, device);
	} else if (m_nState == KEY_TAKEN && m_pSprites) {
		m_pSprites->AddOverlayMesh(m_pDrawMesh, &m_matWorld);
	}
}
