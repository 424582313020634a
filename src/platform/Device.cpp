/*
 * Stores the drawing state and the light slots that back ends read when they draw; setting a value
 * here draws nothing.
 */
#include "platform/Device.h"

CDevice::CDevice() {
	m_RenderStates[RS_ZENABLE] = 1;
	m_RenderStates[RS_ZWRITEENABLE] = 1;
	m_RenderStates[RS_ALPHABLENDENABLE] = 1;
	m_RenderStates[RS_LIGHTING] = 1;
	m_RenderStates[RS_CULLMODE] = CULL_CCW;
	m_RenderStates[RS_NORMALIZENORMALS] = 0;
}

CDevice::~CDevice() = default;

void CDevice::SetRenderState(ERenderState state, uint32_t value) { m_RenderStates[state] = value; }

void CDevice::SetTextureTransformFlags(uint32_t flags) { m_nTextureTransformFlags = flags; }

void CDevice::SetTransform(ETransformState which, const CMatrix& matrix) { m_Transforms[which] = matrix; }

void CDevice::SetMaterial(const CMaterial& material) { m_Material = material; }

void CDevice::SetTexture(uint32_t stage, const CTexture* texture) {
	// Other stages are ignored. Only the pointer is kept, so the texture must live as long as it
	// is set here.
	if (stage == 0) m_pTexture = texture;
}

void CDevice::SetLight(uint32_t index, const CLight& light) {
	// Grows the list up to the index: setting light 5 in an empty list makes six slots, with 0 to
	// 4 neither set nor enabled.
	if (index >= m_Lights.size()) m_Lights.resize(index + 1);
	m_Lights[index].m_bSet = true;
	m_Lights[index].m_Light = light;
}

bool CDevice::GetLight(uint32_t index, CLight* out) const {
	// A slot can exist without a light, through growth or LightEnable, so the size alone does not
	// answer.
	if (index >= m_Lights.size() || !m_Lights[index].m_bSet) return false;
	if (out) *out = m_Lights[index].m_Light;
	return true;
}

void CDevice::LightEnable(uint32_t index, bool enable) {
	if (index >= m_Lights.size()) m_Lights.resize(index + 1);
	m_Lights[index].m_bEnabled = enable;
}

bool CDevice::GetLightEnable(uint32_t index) const { return index < m_Lights.size() && m_Lights[index].m_bEnabled; }
