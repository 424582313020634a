/*
 * Appends one record to m_Records for each scene, state and draw call, in call order. State
 * setters also pass their value to CDevice, which holds the current state. Draws copy that state
 * into their record through TakeSnapshot, so later changes do not alter what an earlier draw
 * shows. GetDraws and CountCalls then query the log.
 */
#include "support/RecordingDevice.h"

#include <algorithm>

bool SDrawSnapshot::IsLightEnabled(uint32_t index) const {
	return std::find(m_EnabledLights.begin(), m_EnabledLights.end(), index) != m_EnabledLights.end();
}

// The returned reference lasts only until the next Add, which may reallocate the vector, so
// callers fill in the record at once.
SDeviceRecord& CRecordingDevice::Add(EDeviceCall call) {
	m_Records.emplace_back();
	m_Records.back().m_nCall = call;
	return m_Records.back();
}

// Matrices, material, render states and lights are copied by value, but the texture only as a
// pointer, so it must outlive any test that looks through it.
SDrawSnapshot CRecordingDevice::TakeSnapshot() const {
	SDrawSnapshot s;
	s.m_matWorld = m_Transforms[TS_WORLD];
	s.m_matView = m_Transforms[TS_VIEW];
	s.m_matProjection = m_Transforms[TS_PROJECTION];
	s.m_matTexture = m_Transforms[TS_TEXTURE0];
	s.m_nTextureTransformFlags = m_nTextureTransformFlags;
	s.m_Material = m_Material;
	s.m_pTexture = m_pTexture;
	// The length comes from the device's array, so the snapshot's array must be at least as long.
	std::copy(std::begin(m_RenderStates), std::end(m_RenderStates), std::begin(s.m_RenderStates));
	// The two light lists run in parallel: with lights 0 and 3 enabled, the indices are {0, 3} and
	// the value of light 3 is at position 1.
	for (uint32_t i = 0; i < m_Lights.size(); ++i) {
		if (!m_Lights[i].m_bEnabled) continue;
		s.m_EnabledLights.push_back(i);
		s.m_EnabledLightValues.push_back(m_Lights[i].m_Light);
	}
	return s;
}

void CRecordingDevice::BeginScene() { Add(CALL_BEGIN_SCENE); }

void CRecordingDevice::EndScene() { Add(CALL_END_SCENE); }

void CRecordingDevice::Clear(uint32_t flags, uint32_t argb, float z) {
	SDeviceRecord& r = Add(CALL_CLEAR);
	r.m_nFlags = flags;
	r.m_nColor = argb;
	r.m_fZ = z;
}

bool CRecordingDevice::Present() {
	// The call is recorded even when the answer is false.
	Add(CALL_PRESENT);
	return m_bPresentResult;
}

void CRecordingDevice::Reset() { Add(CALL_RESET); }

void CRecordingDevice::SetRenderState(ERenderState state, uint32_t value) {
	// The base must get the value too, because TakeSnapshot reads the base's members and not the
	// records; without this, draws would show stale state. The other setters do the same.
	CDevice::SetRenderState(state, value);
	SDeviceRecord& r = Add(CALL_RENDER_STATE);
	r.m_nIndex = state;
	r.m_nValue = value;
}

void CRecordingDevice::SetTextureTransformFlags(uint32_t flags) {
	CDevice::SetTextureTransformFlags(flags);
	Add(CALL_TEXTURE_TRANSFORM_FLAGS).m_nValue = flags;
}

void CRecordingDevice::SetTransform(ETransformState which, const CMatrix& matrix) {
	CDevice::SetTransform(which, matrix);
	SDeviceRecord& r = Add(CALL_TRANSFORM);
	r.m_nIndex = which;
	r.m_matValue = matrix;
}

void CRecordingDevice::SetMaterial(const CMaterial& material) {
	CDevice::SetMaterial(material);
	Add(CALL_MATERIAL).m_Material = material;
}

void CRecordingDevice::SetTexture(uint32_t stage, const CTexture* texture) {
	CDevice::SetTexture(stage, texture);
	SDeviceRecord& r = Add(CALL_TEXTURE);
	r.m_nIndex = stage;
	r.m_pTexture = texture;
}

void CRecordingDevice::SetLight(uint32_t index, const CLight& light) {
	CDevice::SetLight(index, light);
	SDeviceRecord& r = Add(CALL_LIGHT);
	r.m_nIndex = index;
	r.m_Light = light;
}

void CRecordingDevice::LightEnable(uint32_t index, bool enable) {
	CDevice::LightEnable(index, enable);
	SDeviceRecord& r = Add(CALL_LIGHT_ENABLE);
	r.m_nIndex = index;
	r.m_bEnable = enable;
}

void CRecordingDevice::DrawQuadFan(const CVertex vertices[4]) {
	SDeviceRecord& r = Add(CALL_DRAW_QUAD);
	r.m_State = TakeSnapshot();
	r.m_pTexture = m_pTexture;
	std::copy(vertices, vertices + 4, r.m_Quad);
}

void CRecordingDevice::DrawSubset(const CMeshGeometry& mesh, uint32_t subset) {
	SDeviceRecord& r = Add(CALL_DRAW_SUBSET);
	r.m_State = TakeSnapshot();
	r.m_pTexture = m_pTexture;
	// Only the address is kept, so the mesh must still exist when a test follows it.
	r.m_pMesh = &mesh;
	r.m_nSubset = subset;
}

void CRecordingDevice::DrawScreenQuad(const CTexture* texture, const CScreenVertex vertices[4]) {
	SDeviceRecord& r = Add(CALL_DRAW_SCREEN_QUAD);
	r.m_State = TakeSnapshot();
	// This is the texture passed in, while m_State.m_pTexture is the one bound by SetTexture; the
	// two can differ.
	r.m_pTexture = texture;
	std::copy(vertices, vertices + 4, r.m_Screen);
}

bool CRecordingDevice::ReadFrame(CImage* out) {
	// A null out only asks whether there is a frame. This call is not recorded.
	if (m_Frame.m_nWidth <= 0 || m_Frame.m_nHeight <= 0) return false;
	if (out) *out = m_Frame;
	return true;
}

// The pointers lead into m_Records, so another recorded call or ClearRecords can leave them
// dangling. Fetch them after the drawing is done.
std::vector<const SDeviceRecord*> CRecordingDevice::GetDraws() const {
	std::vector<const SDeviceRecord*> draws;
	for (const SDeviceRecord& r : m_Records) {
		if (r.IsDraw()) draws.push_back(&r);
	}
	return draws;
}

size_t CRecordingDevice::CountCalls(EDeviceCall call) const {
	return static_cast<size_t>(std::count_if(m_Records.begin(), m_Records.end(),
	                                         [call](const SDeviceRecord& r) { return r.m_nCall == call; }));
}
