#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Lighting.h"
#include "base/Math.h"
#include "platform/Image.h"
#include "platform/MeshGeometry.h"
#include "platform/PictureModes.h"
#include "platform/Texture.h"

// The 24-byte vertex of quads: position, ARGB diffuse colour, texture coordinate.
struct CVertex {
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;
	uint32_t color = 0xFFFFFFFF;
	float u = 0.0f;
	float v = 0.0f;
};
static_assert(sizeof(CVertex) == 24, "quad vertices are 24 bytes");

// A corner of a 2D quad in pixels of the 640x480 frame (origin top-left).
struct CScreenVertex {
	float x = 0.0f;
	float y = 0.0f;
	float u = 0.0f;
	float v = 0.0f;
	uint32_t color = 0xFFFFFFFF;
};

enum ERenderState {
	RS_ZENABLE,
	RS_ZWRITEENABLE,
	RS_ALPHABLENDENABLE,
	RS_LIGHTING,
	RS_CULLMODE,
	RS_NORMALIZENORMALS,
	RS_COUNT
};

enum ECullMode : uint32_t {
	CULL_NONE = 1,
	CULL_CW = 2,
	CULL_CCW = 3,  // faces that appear counter-clockwise on screen are culled
};

enum ETransformState { TS_WORLD, TS_VIEW, TS_PROJECTION, TS_TEXTURE0, TS_COUNT };

// Texture coordinate transform on stage 0.
enum ETextureTransform : uint32_t {
	TTF_DISABLE = 0,
	TTF_COUNT2 = 2,  // (u, v, 1) times the texture matrix; its third row is the offset
};

enum EClearFlags : uint32_t {
	CLEAR_TARGET = 1,
	CLEAR_ZBUFFER = 2,
};

// The drawing device. It keeps the fixed-function state the game sets (render
// states, transforms, material, texture, lights); each back end draws with the
// state current at the moment of the draw call. Defaults after construction:
// depth test and depth writes on, alpha blending on (source alpha, inverse
// source alpha), lighting on, culling counter-clockwise, normalising off, all
// transforms identity, texture transform off, no texture, no light enabled.
class CDevice {
public:
	CDevice();
	virtual ~CDevice();

	CDevice(const CDevice&) = delete;
	CDevice& operator=(const CDevice&) = delete;

	virtual void BeginScene() {}
	virtual void EndScene() {}
	virtual void Clear(uint32_t flags, uint32_t argb, float z) = 0;
	// False when the frame could not be shown; Reset then recovers the device.
	virtual bool Present() = 0;
	virtual void Reset() {}

	virtual void SetRenderState(ERenderState state, uint32_t value);
	uint32_t GetRenderState(ERenderState state) const { return m_RenderStates[state]; }
	virtual void SetTextureTransformFlags(uint32_t flags);
	uint32_t GetTextureTransformFlags() const { return m_nTextureTransformFlags; }
	virtual void SetTransform(ETransformState which, const CMatrix& matrix);
	const CMatrix& GetTransform(ETransformState which) const { return m_Transforms[which]; }
	virtual void SetMaterial(const CMaterial& material);
	const CMaterial& GetMaterial() const { return m_Material; }
	// Only stage 0 exists; null draws as opaque white.
	virtual void SetTexture(uint32_t stage, const CTexture* texture);
	const CTexture* GetTexture() const { return m_pTexture; }
	// How many lights shine at once: the enabled lights of the lowest indices, up to this many.
	static constexpr uint32_t kMaxActiveLights = 8;
	virtual void SetLight(uint32_t index, const CLight& light);
	// False when no light was ever set at index.
	bool GetLight(uint32_t index, CLight* out) const;
	virtual void LightEnable(uint32_t index, bool enable);
	// False for an index that was never enabled.
	bool GetLightEnable(uint32_t index) const;

	// A triangle fan of four vertices (two triangles) in world space.
	virtual void DrawQuadFan(const CVertex vertices[4]) = 0;
	// One subset of a mesh with the current state.
	virtual void DrawSubset(const CMeshGeometry& mesh, uint32_t subset) = 0;
	// A 2D quad in frame pixels, fan order, alpha-blended over the frame, no
	// depth test, no lighting; texture colour times vertex colour (null: white).
	virtual void DrawScreenQuad(const CTexture* texture, const CScreenVertex vertices[4]) = 0;

	// The last presented frame as the player sees it; false when unavailable.
	virtual bool ReadFrame(CImage* out) {
		(void)out;
		return false;
	}
	// While on, each Present keeps a copy of the frame for ReadFrame (off by
	// default: reading the frame back costs time every frame).
	virtual void SetFrameCapture(bool capture) { (void)capture; }

	// The picture mode from the next frame on, which is then shown whole.
	virtual void SetPictureMode(EPictureMode mode) { m_ePictureMode = mode; }
	// The mode asked for, and the one in use (fast or sharp; what was asked
	// on a device that does not choose).
	EPictureMode GetAskedPictureMode() const { return m_ePictureMode; }
	virtual EPictureMode GetPictureMode() const { return m_ePictureMode; }

	// The token this device marks its uploads in CTexture and CMeshGeometry with, and whether a kept token
	// is this device's.
	CDeviceToken GetToken() const { return m_pToken; }
	bool OwnsToken(const CDeviceToken& token) const {
		return !token.owner_before(m_pToken) && !m_pToken.owner_before(token);
	}

	struct SLightSlot {
		bool m_bSet = false;
		bool m_bEnabled = false;
		CLight m_Light;
	};
	const std::vector<SLightSlot>& GetLights() const { return m_Lights; }

protected:
	uint32_t m_RenderStates[RS_COUNT];
	uint32_t m_nTextureTransformFlags = TTF_DISABLE;
	CMatrix m_Transforms[TS_COUNT];
	CMaterial m_Material;
	const CTexture* m_pTexture = nullptr;
	std::vector<SLightSlot> m_Lights;
	std::shared_ptr<const int> m_pToken = std::make_shared<const int>(0);
	EPictureMode m_ePictureMode = PICTURE_AUTO;
};
