#include "gimmick/LightObject.h"

#include "data/BlockReader.h"
#include "resource/MeshManager.h"

CLightObject::~CLightObject() {
	m_Light.m_bEnabled = 0;
	if (m_Light.m_pDevice) m_Light.m_pDevice->LightEnable(static_cast<uint32_t>(m_Light.m_nIndex), false);
}

void CLightObject::Draw(CDevice* device) { (void)device; }

CObject* CLightObject::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	CDevice* device = services.m_pDevice;
	CLight& light = m_Light.m_Light;
	if (block.Choice() == 0) {
		light.Direction = block.Vector();
		m_Light.m_bEnabled = block.Integer();
		m_Light.m_bPositional = 0;
		light.Type = LIGHT_DIRECTIONAL;
	} else {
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
