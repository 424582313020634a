#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/Device.h"
#include "platform/GLApi.h"
#include "platform/GLShaders.h"

// How a draw of the 3D scene reaches the GPU: everything it needs, taken
// when the game asks for it (so that it can also be drawn later), the
// program made for its kind, and its render states, matrices and block of
// constants put in place for the draw.

// The lights one draw uses, in index order, ready for the upload.
struct SDrawLights {
	int m_nCount = 0;
	float m_Pos[kMaxSceneLights * 3] = {}, m_Dir[kMaxSceneLights * 3] = {};
	float m_Diffuse[kMaxSceneLights * 3] = {}, m_Ambient[kMaxSceneLights * 3] = {};
	float m_Atten[kMaxSceneLights * 4] = {}, m_Spot[kMaxSceneLights * 3] = {};
	uint32_t m_nKinds = 0;

	void Add(const CLight& light);
};

// Whether some light of the draw adds ambient light to its material (what is
// not a number counts as adding).
bool AnyAmbient(const SDrawLights& lights, const CMaterial& material);

struct SSceneUniforms {
	GLint m_nWorld = -1, m_nView = -1, m_nProj = -1, m_nNormalMatrix = -1;
	GLint m_nTexTransform = -1, m_nTexRowU = -1, m_nTexRowV = -1, m_nRemapClip = -1;
	GLint m_nConst = -1;
};

struct SSceneProgram {
	GLuint m_nProgram = 0;
	uint32_t m_nKey = 0;
	SSceneLayout m_Layout;  // of the key
	SSceneUniforms m_Uniforms;
	// The view and projection last given to this program: they change once a
	// frame, not once a draw.
	bool m_bCameraSet = false;
	CMatrix m_matView;
	CMatrix m_matProj;
};

// Everything one scene draw needs.
struct SSceneDraw {
	SSceneProgram* m_pProgram = nullptr;
	uint32_t m_nDepthTest = 1, m_nDepthWrite = 1, m_nBlend = 1, m_nCull = CULL_CCW;
	CMatrix m_matWorld;
	bool m_bTexTransform = false;
	CMatrix m_matTexture;
	CMaterial m_Material;
	SDrawLights m_Lights;
	GLuint m_nTexture = 0;
	bool m_bOpaque = false;  // every pixel it writes replaces what was there
	GLuint m_nVao = 0;
	uint64_t m_nFirst = 0, m_nCount = 0;
	float m_fDepth = 0.0f;  // of its centre, in view space
	CMatrix m_matView;
	CMatrix m_matProj;
};

// The scene programs of a device, one for each key asked for, and the
// program in use (the 2D program passes through Use too). Its programs are
// deleted by Release, while the context is current.
class CGLScenePrograms {
public:
	// remapClip: clip space is remapped in the vertex shader as clip control
	// would remap it (depth from 0..1, the picture stored top row first), as where the
	// driver cannot be told that it runs from 0 to 1.
	void Init(EShaderDialect dialect, int maxVaryingFloats, bool remapClip);
	void Release();

	// The program made for the key; null when none builds for it.
	SSceneProgram* Get(uint32_t key);
	void Use(GLuint program);
	// Puts the draw's program, render states, matrices, constants and texture in place.
	void Apply(const SSceneDraw& draw);

private:
	EShaderDialect m_eDialect = SHADER_DESKTOP;
	int m_nMaxVaryingFloats = 64;
	bool m_bRemapClip = false;
	std::unordered_map<uint32_t, SSceneProgram> m_Programs;
	GLuint m_nCurrent = 0;
};
