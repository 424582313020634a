#include "gimmick/LightObject.h"

#include "data/TextReader.h"
#include "data/Values.h"
#include "resource/MeshManager.h"

CLightObject::~CLightObject() {
	m_Light.m_bEnabled = 0;
	if (m_Light.m_pDevice) m_Light.m_pDevice->LightEnable(static_cast<uint32_t>(m_Light.m_nIndex), false);
}

void CLightObject::Draw(CDevice* device) { (void)device; }

CObject* CLightObject::Load(CDevice* device, CObjectList* list, int*& linkSlot, CCamera* camera) {
	(void)camera;
	AddToObjectList(list, this);

	CLight& light = m_Light.m_Light;
	if (ReadInt() == 0) {
		ReadVector(&light.Direction);
		m_Light.m_bEnabled = ReadInt();
		m_Light.m_bPositional = 0;
		light.Type = LIGHT_DIRECTIONAL;
	} else {
		light.Attenuation0 = ReadFloat();
		light.Attenuation1 = ReadFloat();
		light.Attenuation2 = ReadFloat();
		light.Range = ReadFloat();
		ReadVector(&light.Position);
		m_Light.m_bEnabled = ReadInt();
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

	m_pMesh = GetMeshManager()->GetMesh(device, ReadFileName());
	m_fBoundSize = 0.1f;
	m_bCollide = 0;
	m_bVisible = 0;

	if (ReadFlag()) linkSlot = &m_bOn;
	return this;
}
