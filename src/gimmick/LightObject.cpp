#include "gimmick/LightObject.h"

#include "data/BlockReader.h"
#include "resource/MeshManager.h"

namespace {

// A sun with a fill gives up some of its direct light to the sky's light from all round: a face turned from
// it reads at about two thirds of one it strikes, the floors are no brighter, and a wall the sun strikes
// keeps the headroom a flame's light needs to show its colour before the sum reaches white.
constexpr CColorValue kFilledSun = {0.6f, 0.6f, 0.58f, 0.0f};
constexpr CColorValue kDaylightFill = {0.22f, 0.22f, 0.25f, 0.0f};
// A flame's light is the orange of its fire.
constexpr CColorValue kFlameLight = {1.0f, 0.42f, 0.1f, 0.0f};

}  // namespace

CLightObject::~CLightObject() {
	m_Light.m_bEnabled = 0;
	if (m_Light.m_pDevice) m_Light.m_pDevice->LightEnable(static_cast<uint32_t>(m_Light.m_nIndex), false);
}

void CLightObject::Draw(CDevice* device) { (void)device; }

CObject* CLightObject::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	CDevice* device = services.m_pDevice;
	CLight& light = m_Light.m_Light;
	const int type = block.Choice();
	if (type == LIGHT_OBJECT_SUN || type == LIGHT_OBJECT_SUN_WITH_FILL) {
		light.Direction = block.Vector();
		m_Light.m_bEnabled = block.Integer();
		m_Light.m_bPositional = 0;
		light.Type = LIGHT_DIRECTIONAL;
		if (type == LIGHT_OBJECT_SUN_WITH_FILL) {
			light.Diffuse = kFilledSun;
			light.Ambient = kDaylightFill;
		}
	} else {
		if (type == LIGHT_OBJECT_FLAME) light.Diffuse = kFlameLight;
		light.Attenuation0 = block.Number();
		light.Attenuation1 = block.Number();
		light.Attenuation2 = block.Number();
		light.Range = block.Number();
		light.Position = block.Vector();
		m_Light.m_bEnabled = block.Integer();
		m_Light.m_bPositional = 1;
		light.Type = LIGHT_POINT;
	}

	m_Light.m_pDevice = device;
	FindFreeLightIndex(&m_Light);
	if (device) {
		const uint32_t index = static_cast<uint32_t>(m_Light.m_nIndex);
		device->SetLight(index, light);
		device->LightEnable(index, m_Light.m_bEnabled != 0);
	}

	m_pMesh = services.m_pMeshes->GetMesh(block.Mesh());
	m_fBoundSize = 0.1f;
	m_bCollide = 0;
	m_bVisible = 0;

	if (block.Publish()) load.m_pLinkSlot = &m_bOn;
	return this;
}
