#pragma once

#include <cstdint>
#include <string>

#include "platform/Device.h"
#include "platform/GLApi.h"

// The shaders of the drawing device, written once for both GLSL dialects:
// only their first lines differ. A scene program is made for each kind of
// draw (its switches and the kinds of its lights), with the per-light code
// written out and each value's place in the draw's block of constants.

enum EShaderDialect {
	SHADER_DESKTOP,  // GLSL 3.30 core, for OpenGL 3.3
	SHADER_ES,       // GLSL ES 3.00, for OpenGL ES 3 and WebGL 2
};

// The first lines of every shader in the dialect: its version and, for ES,
// the default precisions that its fragment shaders lack.
std::string ShaderPreamble(EShaderDialect dialect);

constexpr int kMaxSceneLights = static_cast<int>(CDevice::kMaxActiveLights);
constexpr int kMaxSceneConstants = (7 + kMaxSceneLights * 19 + 3) / 4;  // four-float rows, at the most

// What a scene program is made for, packed in one number: the switches of
// the draw and the kind of each light in the order the lights are summed.
enum ESceneProgramBits : uint32_t {
	SCENE_LIGHTING = 1u << 0,
	SCENE_NORMALIZE = 1u << 1,
	SCENE_HAS_NORMAL = 1u << 2,
	SCENE_VERTEX_DIFFUSE = 1u << 3,
	SCENE_TEXTURED = 1u << 4,
	SCENE_AMBIENT = 1u << 25,  // some light adds ambient light
};
constexpr int kLightCountShift = 5;  // four bits of light count
constexpr int kLightKindShift = 9;   // then two bits a light
enum ELightKind : uint32_t { KIND_POINT = 0, KIND_SPOT = 1, KIND_DIRECTIONAL = 2 };

ELightKind LightKindOf(const CLight& light);
inline int LightCountOf(uint32_t key) { return static_cast<int>((key >> kLightCountShift) & 0xF); }
inline ELightKind LightKindOf(uint32_t key, int i) {
	return static_cast<ELightKind>((key >> (kLightKindShift + 2 * i)) & 3);
}

// Where each value of a draw sits in its block of constants, in floats; -1
// where the program has no use for it.
struct SSceneLayout {
	int m_nEmissive = -1;  // 3
	int m_nDiffuse = -1;   // 4
	struct SLight {
		int m_nPos = -1;      // 3
		int m_nAtten = -1;    // 4: the three factors, then the range
		int m_nDir = -1;      // 3: the unit vector along a spot, towards a directional light
		int m_nCone = -1;     // 3
		int m_nDiffuse = -1;  // 3
		int m_nAmbient = -1;  // 3
	} m_Lights[kMaxSceneLights];
	int m_nFloats = 0;

	int Vec4s() const { return (m_nFloats + 3) / 4; }
};

SSceneLayout SceneLayoutOf(uint32_t key);

// Whether the draw's block of constants can travel as flat vertex outputs:
// what is left of the outputs after the interpolated ones (sixteen floats
// even unpacked).
bool FitsFlat(const SSceneLayout& layout, int maxVaryingFloats);

// The scene program's shaders for the key; flat: its block of constants
// travels as flat vertex outputs rather than uniforms read by every pixel.
std::string SceneVertexSource(EShaderDialect dialect, const SSceneLayout& layout, bool flat);
std::string SceneFragmentSource(EShaderDialect dialect, uint32_t key, const SSceneLayout& layout, bool flat);
// The shaders of 2D quads in frame pixels.
std::string ScreenVertexSource(EShaderDialect dialect);
std::string ScreenFragmentSource(EShaderDialect dialect);

// The linked program of the two shaders; 0, with the reason on standard
// error, when they do not build.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource);
