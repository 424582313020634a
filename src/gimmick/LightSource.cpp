/*
 * Sets up a light record and finds it an index, which stays free to other searches until the
 * caller enables it.
 */
#include "gimmick/LightSource.h"

CLightSource::CLightSource() {
	// Everything zero but a white diffuse colour.
	m_Light.Type = static_cast<ELightType>(0);
	m_Light.Diffuse = CColorValue{1.0f, 1.0f, 1.0f, 0.0f};
}

int FindFreeLightIndex(CLightSource* light) {
	int index = 0;
	if (light->m_pDevice) {
		while (light->m_pDevice->GetLightEnable(static_cast<uint32_t>(index))) ++index;
	}
	light->m_nIndex = index;
	return index;
}
