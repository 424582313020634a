#pragma once

#include <cstdint>
#include <vector>

#include "platform/Device.h"

enum EDeviceCall {
	CALL_BEGIN_SCENE,
	CALL_END_SCENE,
	CALL_CLEAR,
	CALL_PRESENT,
	CALL_RESET,
	CALL_RENDER_STATE,
	CALL_TEXTURE_TRANSFORM_FLAGS,
	CALL_TRANSFORM,
	CALL_MATERIAL,
	CALL_TEXTURE,
	CALL_LIGHT,
	CALL_LIGHT_ENABLE,
	CALL_DRAW_QUAD,
	CALL_DRAW_SUBSET,
	CALL_DRAW_SCREEN_QUAD,
};

// Everything a draw call would draw with, taken at the moment of the call.
struct SDrawSnapshot {
	CMatrix m_matWorld;
	CMatrix m_matView;
	CMatrix m_matProjection;
	CMatrix m_matTexture;
	uint32_t m_nTextureTransformFlags = TTF_DISABLE;
	CMaterial m_Material;
	const CTexture* m_pTexture = nullptr;
	uint32_t m_RenderStates[RS_COUNT] = {};
	// Enabled lights in index order, with the light set at each index.
	std::vector<uint32_t> m_EnabledLights;
	std::vector<CLight> m_EnabledLightValues;

	uint32_t GetRenderState(ERenderState state) const { return m_RenderStates[state]; }
	bool IsLightEnabled(uint32_t index) const;
};

// One call on the device. Only the fields of its kind are meaningful.
struct SDeviceRecord {
	EDeviceCall m_nCall = CALL_CLEAR;
	// Clear: flags, colour and depth.
	uint32_t m_nFlags = 0;
	uint32_t m_nColor = 0;
	float m_fZ = 0.0f;
	// State sets: which state, transform, light index or texture stage, and the value.
	uint32_t m_nIndex = 0;
	uint32_t m_nValue = 0;
	bool m_bEnable = false;
	CMatrix m_matValue;
	CMaterial m_Material;
	CLight m_Light;
	const CTexture* m_pTexture = nullptr;
	// Draws.
	SDrawSnapshot m_State;
	CVertex m_Quad[4];
	const CMeshGeometry* m_pMesh = nullptr;
	uint32_t m_nSubset = 0;
	CScreenVertex m_Screen[4];

	bool IsDraw() const {
		return m_nCall == CALL_DRAW_QUAD || m_nCall == CALL_DRAW_SUBSET || m_nCall == CALL_DRAW_SCREEN_QUAD;
	}
};

// A device that draws nothing and records every call, for tests that check
// what the game asks to draw and in which order.
class CRecordingDevice : public CDevice {
public:
	void BeginScene() override;
	void EndScene() override;
	void Clear(uint32_t flags, uint32_t argb, float z) override;
	bool Present() override;
	void Reset() override;

	void SetRenderState(ERenderState state, uint32_t value) override;
	void SetTextureTransformFlags(uint32_t flags) override;
	void SetTransform(ETransformState which, const CMatrix& matrix) override;
	void SetMaterial(const CMaterial& material) override;
	void SetTexture(uint32_t stage, const CTexture* texture) override;
	void SetLight(uint32_t index, const CLight& light) override;
	void LightEnable(uint32_t index, bool enable) override;

	void DrawQuadFan(const CVertex vertices[4]) override;
	void DrawSubset(const CMeshGeometry& mesh, uint32_t subset) override;
	void DrawScreenQuad(const CTexture* texture, const CScreenVertex vertices[4]) override;

	bool ReadFrame(CImage* out) override;

	// The draws only, in order.
	std::vector<const SDeviceRecord*> GetDraws() const;
	// How many calls of one kind were made.
	size_t CountCalls(EDeviceCall call) const;
	void ClearRecords() { m_Records.clear(); }

	std::vector<SDeviceRecord> m_Records;
	// What Present answers (a lost device answers false).
	bool m_bPresentResult = true;
	// What ReadFrame gives back; an empty image makes it answer false.
	CImage m_Frame;

private:
	SDeviceRecord& Add(EDeviceCall call);
	SDrawSnapshot TakeSnapshot() const;
};
