#include "platform/GLDevice.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/DrawBounds.h"
#include "platform/Window.h"

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kMaxLights = static_cast<int>(CDevice::kMaxActiveLights);
constexpr int kMaxSceneConstants = (7 + kMaxLights * 19 + 3) / 4;  // four-float rows, at the most

// A draw's own values (material, lights) come in one block of constants. When
// it fits among the vertex outputs the vertex shader hands it on unchanged as
// flat outputs: a software rasteriser reads those at the cost of a register,
// but each uniform a pixel reads at the cost of a checked load.
const char* const kSceneVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProj;
uniform mat3 uNormalMatrix;
uniform bool uTexTransform;
uniform vec3 uTexRowU;
uniform vec3 uTexRowV;
uniform bool uDepthRemap;
#if FLAT_CONSTANTS
uniform vec4 uConst[CONSTANTS];
flat out vec4 vConst[CONSTANTS];
#endif
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
	vec4 world = uWorld * vec4(aPos, 1.0);
	vWorldPos = world.xyz / world.w;
	vNormal = uNormalMatrix * aNormal;
	vec3 uv1 = vec3(aUV, 1.0);
	vUV = uTexTransform ? vec2(dot(uv1, uTexRowU), dot(uv1, uTexRowV)) : aUV;
	vColor = aColor;
	vec4 clip = uProj * (uView * world);
	if (uDepthRemap) clip.z = 2.0 * clip.z - clip.w;
	gl_Position = clip;
#if FLAT_CONSTANTS
	vConst = uConst;
#endif
}
)";

// The lit colour: emissive, then for each light its ambient and, for meshes
// with normals, its diffuse, both attenuated. Each draw gets a program made
// for its own lights: the per-light code is written out with each value's
// place in the block of constants (C), and what the draw does not use
// (lighting, a texture, ambient light) is left out, as it would only multiply
// by one or add zero.
const char* const kSceneFragmentHead = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
#if CONSTANTS > 0
#if FLAT_CONSTANTS
flat in vec4 vConst[CONSTANTS];
#define C vConst
#else
uniform vec4 uConst[CONSTANTS];
#define C uConst
#endif
#endif
out vec4 fragColor;
#if LIGHT_COUNT > 0
// The light's ambient comes already times the material's, its diffuse
// already times the material's unless vertex colours give the diffuse.
vec3 LitColour(vec3 ambient, vec3 lightDiffuse, float nDotL, vec3 diffuse) {
#if HAS_NORMAL
#if VERTEX_DIFFUSE
	vec3 lit = diffuse * lightDiffuse * max(nDotL, 0.0);
#else
	vec3 lit = lightDiffuse * max(nDotL, 0.0);
#endif
#else
	vec3 lit = vec3(0.0);
#endif
#if AMBIENT
	return ambient + lit;
#else
	return lit;
#endif
}
// towards: the unit vector towards the light.
void AddDirectional(vec3 towards, vec3 lightDiffuse, vec3 ambient, vec3 n, vec3 diffuse, inout vec3 sum) {
	sum += LitColour(ambient, lightDiffuse, dot(n, towards), diffuse);
}
// atten: the three attenuation factors and the range; cone: the cosines of
// half the inner and outer angles and the falloff.
void AddPoint(vec3 pos, vec4 atten, vec3 lightDiffuse, vec3 ambient, bool spot, vec3 dir, vec3 cone, vec3 n,
              vec3 diffuse, inout vec3 sum) {
	vec3 toLight = pos - vWorldPos;
	float d2 = dot(toLight, toLight);
	float inverse = d2 > 0.0 ? inversesqrt(d2) : 0.0;
	float d = d2 * inverse;
	float den = atten.x + atten.y * d + atten.z * d2;
	float factor = den > 0.0 ? 1.0 / den : 1.0;
	if (spot) {
		float rho = dot(-toLight * inverse, dir);
		if (rho <= cone.y) factor = 0.0;
		else if (rho < cone.x) {
			factor *= pow((rho - cone.y) / (cone.x - cone.y), cone.z);
		}
	}
	if (d > atten.w) factor = 0.0;
	sum += factor * LitColour(ambient, lightDiffuse, dot(n, toLight) * inverse, diffuse);
}
#endif
void main() {
#if VERTEX_DIFFUSE
	vec4 diffuse = vColor;
#else
	vec4 diffuse = MAT_DIFFUSE;
#endif
#if LIGHTING
#if NORMALIZE
	vec3 n = normalize(vNormal);
#else
	vec3 n = vNormal;
#endif
	vec3 sum = MAT_EMISSIVE;
	ADD_LIGHTS
	vec4 color = vec4(clamp(sum, 0.0, 1.0), diffuse.a);
#else
	vec4 color = diffuse;
#endif
#if TEXTURED
	fragColor = color * texture(uTexture, vUV);
#else
	fragColor = color;
#endif
}
)";

const char* const kScreenVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
out vec2 vUV;
out vec4 vColor;
void main() {
	vUV = aUV;
	vColor = aColor;
	gl_Position = vec4(aPos.x / 320.0 - 1.0, 1.0 - aPos.y / 240.0, 0.0, 1.0);
}
)";

const char* const kScreenFragmentShader = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
	fragColor = vColor * texture(uTexture, vUV);
}
)";

GLuint CompileShader(GLenum kind, const char* source) {
	const GLuint shader = glCreateShader(kind);
	glShaderSource(shader, 1, &source, nullptr);
	glCompileShader(shader);
	GLint ok = GL_FALSE;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	if (ok == GL_TRUE) return shader;
	char log[2048] = {};
	glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
	std::fprintf(stderr, "OpenGL shader did not compile: %s\n", log);
	glDeleteShader(shader);
	return 0;
}

// The shaders stay the caller's.
GLuint LinkShaders(GLuint vs, GLuint fs) {
	const GLuint program = glCreateProgram();
	glAttachShader(program, vs);
	glAttachShader(program, fs);
	glLinkProgram(program);
	glDetachShader(program, vs);
	glDetachShader(program, fs);
	GLint ok = GL_FALSE;
	glGetProgramiv(program, GL_LINK_STATUS, &ok);
	if (ok == GL_TRUE) return program;
	char log[2048] = {};
	glGetProgramInfoLog(program, sizeof(log), nullptr, log);
	std::fprintf(stderr, "OpenGL program did not link: %s\n", log);
	glDeleteProgram(program);
	return 0;
}

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource) {
	const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource);
	const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
	const GLuint program = vs && fs ? LinkShaders(vs, fs) : 0;
	if (vs) glDeleteShader(vs);
	if (fs) glDeleteShader(fs);
	return program;
}

void ColorOf(uint32_t argb, float out[4]) {
	out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
	out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
	out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
	out[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

// Normals follow the surface under any scale: the inverse transpose of the
// world's upper 3x3, laid out for a column-major upload.
void NormalMatrixOf(const CMatrix& world, float out[9]) {
	const float a = world._11, b = world._12, c = world._13;
	const float d = world._21, e = world._22, f = world._23;
	const float g = world._31, h = world._32, i = world._33;
	const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
	if (std::fabs(det) < 1e-20f) {
		// A flattened object: its normals as the plain matrix turns them.
		const float plain[9] = {a, b, c, d, e, f, g, h, i};
		std::memcpy(out, plain, sizeof(plain));
		return;
	}
	const float s = 1.0f / det;
	// The cofactors over the determinant: the inverse transpose, row by row.
	// Uploaded as column-major, GLSL's M * n is then our row vector n * M.
	const float cof[9] = {
	    (e * i - f * h) * s,  -(d * i - f * g) * s, (d * h - e * g) * s,  -(b * i - c * h) * s, (a * i - c * g) * s,
	    -(a * h - b * g) * s, (b * f - c * e) * s,  -(a * f - c * d) * s, (a * e - b * d) * s,
	};
	std::memcpy(out, cof, sizeof(cof));
}

struct SMeshBuffers {
	GLuint m_nVao = 0;
	GLuint m_nVbo = 0;
	GLuint m_nIbo = 0;
	size_t m_nIndexCount = 0;
	SBounds m_Bounds;             // of every vertex, in the mesh's own space
	bool m_bOpaqueColors = true;  // every vertex colour has full alpha
};

struct SSceneUniforms {
	GLint m_nWorld = -1, m_nView = -1, m_nProj = -1, m_nNormalMatrix = -1;
	GLint m_nTexTransform = -1, m_nTexRowU = -1, m_nTexRowV = -1, m_nDepthRemap = -1;
	GLint m_nConst = -1;
};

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

ELightKind KindOf(const CLight& light) {
	if (light.Type == LIGHT_DIRECTIONAL) return KIND_DIRECTIONAL;
	if (light.Type == LIGHT_SPOT) return KIND_SPOT;
	return KIND_POINT;  // every other type lights as a point, as it always has
}

int LightCountOf(uint32_t key) { return static_cast<int>((key >> kLightCountShift) & 0xF); }
ELightKind LightKindOf(uint32_t key, int i) { return static_cast<ELightKind>((key >> (kLightKindShift + 2 * i)) & 3); }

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
	} m_Lights[kMaxLights];
	int m_nFloats = 0;

	int Vec4s() const { return (m_nFloats + 3) / 4; }
};

SSceneLayout SceneLayoutOf(uint32_t key) {
	SSceneLayout layout;
	auto take = [&layout](int floats) {
		const int at = layout.m_nFloats;
		layout.m_nFloats += floats;
		return at;
	};
	if (!(key & SCENE_VERTEX_DIFFUSE)) layout.m_nDiffuse = take(4);
	if (!(key & SCENE_LIGHTING)) return layout;
	layout.m_nEmissive = take(3);
	for (int i = 0; i < LightCountOf(key); ++i) {
		SSceneLayout::SLight& light = layout.m_Lights[i];
		const ELightKind kind = LightKindOf(key, i);
		if (kind != KIND_DIRECTIONAL) {
			light.m_nPos = take(3);
			light.m_nAtten = take(4);
		}
		if (kind != KIND_POINT) light.m_nDir = take(3);
		if (kind == KIND_SPOT) light.m_nCone = take(3);
		light.m_nDiffuse = take(3);
		if (key & SCENE_AMBIENT) light.m_nAmbient = take(3);
	}
	return layout;
}

// The GLSL vector of n floats of the block from the given place; a zero
// vector for a value the layout leaves out.
std::string ConstantAt(int at, int n) {
	const std::string type = "vec" + std::to_string(n);
	if (at < 0) return type + "(0.0)";
	const char* const lanes = "xyzw";
	if (at % 4 + n <= 4) return "C[" + std::to_string(at / 4) + "]." + std::string(lanes + at % 4, n);
	std::string parts;
	for (int k = 0; k < n; ++k) {
		if (k) parts += ", ";
		parts += "C[" + std::to_string((at + k) / 4) + "]." + lanes[(at + k) % 4];
	}
	return type + "(" + parts + ")";
}

// Whether the draw's block of constants can travel as flat vertex outputs:
// what is left of the outputs after the interpolated ones (sixteen floats
// even unpacked).
bool FitsFlat(const SSceneLayout& layout, int maxVaryingFloats) { return layout.Vec4s() * 4 + 16 <= maxVaryingFloats; }

std::string SceneShaderDefines(const SSceneLayout& layout, bool flat) {
	return "#version 330 core\n#define CONSTANTS " + std::to_string(layout.Vec4s()) + "\n#define FLAT_CONSTANTS " +
	       std::string(flat && layout.Vec4s() > 0 ? "1" : "0") + "\n";
}

std::string SceneFragmentSource(uint32_t key, const SSceneLayout& layout, bool flat) {
	std::string source = SceneShaderDefines(layout, flat);
	auto define = [&source](const char* name, const std::string& value) {
		source += "#define " + std::string(name) + " " + value + "\n";
	};
	define("LIGHTING", (key & SCENE_LIGHTING) ? "1" : "0");
	define("NORMALIZE", (key & SCENE_NORMALIZE) ? "1" : "0");
	define("HAS_NORMAL", (key & SCENE_HAS_NORMAL) ? "1" : "0");
	define("VERTEX_DIFFUSE", (key & SCENE_VERTEX_DIFFUSE) ? "1" : "0");
	define("TEXTURED", (key & SCENE_TEXTURED) ? "1" : "0");
	define("AMBIENT", (key & SCENE_AMBIENT) ? "1" : "0");
	define("MAT_DIFFUSE", ConstantAt(layout.m_nDiffuse, 4));
	define("MAT_EMISSIVE", ConstantAt(layout.m_nEmissive, 3));
	const int count = LightCountOf(key);
	define("LIGHT_COUNT", std::to_string(count));
	std::string calls;
	for (int i = 0; i < count; ++i) {
		const SSceneLayout::SLight& light = layout.m_Lights[i];
		const std::string colours = ConstantAt(light.m_nDiffuse, 3) + ", " + ConstantAt(light.m_nAmbient, 3);
		const ELightKind kind = LightKindOf(key, i);
		if (kind == KIND_DIRECTIONAL) {
			calls += "AddDirectional(" + ConstantAt(light.m_nDir, 3) + ", " + colours + ", n, diffuse.rgb, sum); ";
		} else {
			calls += "AddPoint(" + ConstantAt(light.m_nPos, 3) + ", " + ConstantAt(light.m_nAtten, 4) + ", " + colours +
			         (kind == KIND_SPOT ? ", true, " : ", false, ") + ConstantAt(light.m_nDir, 3) + ", " +
			         ConstantAt(light.m_nCone, 3) + ", n, diffuse.rgb, sum); ";
		}
	}
	define("ADD_LIGHTS", calls);
	source += kSceneFragmentHead;
	return source;
}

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

// The lights one draw uses, in index order, ready for the upload.
struct SDrawLights {
	int m_nCount = 0;
	float m_Pos[kMaxLights * 3] = {}, m_Dir[kMaxLights * 3] = {};
	float m_Diffuse[kMaxLights * 3] = {}, m_Ambient[kMaxLights * 3] = {};
	float m_Atten[kMaxLights * 4] = {}, m_Spot[kMaxLights * 3] = {};
	uint32_t m_nKinds = 0;

	void Add(const CLight& light);
};

void SDrawLights::Add(const CLight& light) {
	const int i = m_nCount++;
	const float values[][4] = {
	    {light.Position.x, light.Position.y, light.Position.z},
	    {light.Direction.x, light.Direction.y, light.Direction.z},
	    {light.Diffuse.r, light.Diffuse.g, light.Diffuse.b},
	    {light.Ambient.r, light.Ambient.g, light.Ambient.b},
	    {std::cos(light.Theta * 0.5f), std::cos(light.Phi * 0.5f), light.Falloff},
	};
	float* targets[] = {m_Pos, m_Dir, m_Diffuse, m_Ambient, m_Spot};
	for (int t = 0; t < 5; ++t) std::memcpy(targets[t] + i * 3, values[t], sizeof(float) * 3);
	m_Atten[i * 4 + 0] = light.Attenuation0;
	m_Atten[i * 4 + 1] = light.Attenuation1;
	m_Atten[i * 4 + 2] = light.Attenuation2;
	m_Atten[i * 4 + 3] = light.Range;
	m_nKinds |= static_cast<uint32_t>(KindOf(light)) << (2 * i);
}

// Whether some light of the draw adds ambient light to its material (what is
// not a number counts as adding).
bool AnyAmbient(const SDrawLights& lights, const CMaterial& material) {
	const float matAmbient[3] = {material.Ambient.r, material.Ambient.g, material.Ambient.b};
	for (int i = 0; i < lights.m_nCount * 3; ++i) {
		if (matAmbient[i % 3] * lights.m_Ambient[i] != 0.0f) return true;
	}
	return false;
}

// Everything one scene draw needs, taken when the game asks for it, so that
// it can also be drawn later.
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

// Window pixels from (x0, y0) up to but not including (x1, y1), rows counted
// up from the bottom as OpenGL counts them.
struct SPixelRect {
	int m_nX0 = 0, m_nY0 = 0, m_nX1 = 0, m_nY1 = 0;

	bool Empty() const { return m_nX1 <= m_nX0 || m_nY1 <= m_nY0; }
	int64_t Area() const { return Empty() ? 0 : static_cast<int64_t>(m_nX1 - m_nX0) * (m_nY1 - m_nY0); }
	void Unite(const SPixelRect& o) {
		if (o.Empty()) return;
		if (Empty()) {
			*this = o;
			return;
		}
		m_nX0 = std::min(m_nX0, o.m_nX0);
		m_nY0 = std::min(m_nY0, o.m_nY0);
		m_nX1 = std::max(m_nX1, o.m_nX1);
		m_nY1 = std::max(m_nY1, o.m_nY1);
	}
	SPixelRect Within(const SPixelRect& o) const {
		SPixelRect r{std::max(m_nX0, o.m_nX0), std::max(m_nY0, o.m_nY0), std::min(m_nX1, o.m_nX1),
		             std::min(m_nY1, o.m_nY1)};
		return r.Empty() ? SPixelRect() : r;
	}
};

// One thing the game asked for in a frame, with everything that decides its
// pixels, so that it can be compared with the frame before and drawn later.
struct SCommand {
	enum EKind : uint32_t { CLEAR, MESH, QUAD, SCREEN };
	EKind m_eKind = CLEAR;
	int m_Viewport[6] = {};  // the drawable's width and height, then the frame's x, y, width and height in it
	uint32_t m_nClearFlags = 0, m_nClearColor = 0;
	float m_fClearZ = 0.0f;
	SSceneDraw m_Draw;  // a mesh or a scene quad
	CVertex m_Quad[4] = {};
	GLuint m_nScreenTexture = 0;
	CScreenVertex m_Screen[4] = {};
	SPixelRect m_Rect;  // the window pixels it may touch (worked out from the rest)

	// Whether it draws the opaque meshes waiting before it first: everything
	// but an opaque mesh, which waits with them.
	bool Flushes() const { return m_eKind != MESH || !m_Draw.m_bOpaque; }
};

// Forgets earlier errors, so that the next glGetError tells of the calls after this.
void DrainErrors() {
	for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
}

template <class T>
void PutBytes(std::vector<uint8_t>* out, const T& value) {
	static_assert(std::is_trivially_copyable_v<T>, "plain values only");
	const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
	out->insert(out->end(), bytes, bytes + sizeof(T));
}

// The commands of a frame as bytes, each of them everything that decides its
// pixels (padding never enters): two commands with the same bytes draw the
// same pixels over the same picture.
struct SFrameSignature {
	std::vector<uint8_t> m_Bytes;
	std::vector<size_t> m_Ends;       // where each command's bytes end
	std::vector<uint8_t> m_Flushes;   // each command's SCommand::Flushes
	std::vector<SPixelRect> m_Rects;  // each command's SCommand::m_Rect
	size_t m_nFirstDraw = SIZE_MAX;   // the first command that is not a clear
	bool m_bStartsClean = false;      // the first command clears colour and depth

	size_t Size() const { return m_Ends.size(); }
	size_t Begin(size_t i) const { return i ? m_Ends[i - 1] : 0; }
	void Clear() {
		m_Bytes.clear();
		m_Ends.clear();
		m_Flushes.clear();
		m_Rects.clear();
		m_nFirstDraw = SIZE_MAX;
		m_bStartsClean = false;
	}
	void Add(const SCommand& c);
	// Whether command i is the same in both.
	bool SameAt(size_t i, const SFrameSignature& other) const {
		if (i >= Size() || i >= other.Size() || Begin(i) != other.Begin(i) || m_Ends[i] != other.m_Ends[i])
			return false;
		return std::memcmp(m_Bytes.data() + Begin(i), other.m_Bytes.data() + Begin(i), m_Ends[i] - Begin(i)) == 0;
	}
	// Whether the first commands are all of other's.
	bool BeginsWith(const SFrameSignature& other) const {
		if (other.Size() > Size()) return false;
		for (size_t i = 0; i < other.Size(); ++i) {
			if (!SameAt(i, other)) return false;
		}
		return true;
	}
	// The first n commands.
	SFrameSignature Prefix(size_t n) const {
		SFrameSignature out;
		out.m_Bytes.assign(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(Begin(n)));
		out.m_Ends.assign(m_Ends.begin(), m_Ends.begin() + static_cast<std::ptrdiff_t>(n));
		out.m_Flushes.assign(m_Flushes.begin(), m_Flushes.begin() + static_cast<std::ptrdiff_t>(n));
		out.m_Rects.assign(m_Rects.begin(), m_Rects.begin() + static_cast<std::ptrdiff_t>(n));
		out.m_nFirstDraw = m_nFirstDraw < n ? m_nFirstDraw : SIZE_MAX;
		out.m_bStartsClean = n > 0 && m_bStartsClean;
		return out;
	}
};

void SFrameSignature::Add(const SCommand& c) {
	if (c.m_eKind != SCommand::CLEAR && m_nFirstDraw == SIZE_MAX) m_nFirstDraw = Size();
	if (Size() == 0) {
		const uint32_t both = CLEAR_TARGET | CLEAR_ZBUFFER;
		m_bStartsClean = c.m_eKind == SCommand::CLEAR && (c.m_nClearFlags & both) == both;
	}
	PutBytes(&m_Bytes, c.m_eKind);
	PutBytes(&m_Bytes, c.m_Viewport);
	switch (c.m_eKind) {
		case SCommand::CLEAR:
			PutBytes(&m_Bytes, c.m_nClearFlags);
			PutBytes(&m_Bytes, c.m_nClearColor);
			PutBytes(&m_Bytes, c.m_fClearZ);
			break;
		case SCommand::SCREEN:
			PutBytes(&m_Bytes, c.m_nScreenTexture);
			PutBytes(&m_Bytes, c.m_Screen);
			break;
		case SCommand::QUAD:
			PutBytes(&m_Bytes, c.m_Quad);
			[[fallthrough]];
		case SCommand::MESH: {
			const SSceneDraw& d = c.m_Draw;
			const uint32_t switches[] = {d.m_pProgram->m_nKey, d.m_nDepthTest, d.m_nDepthWrite, d.m_nBlend, d.m_nCull,
			                             d.m_bTexTransform,    d.m_bOpaque,    d.m_nTexture,    d.m_nVao};
			PutBytes(&m_Bytes, switches);
			PutBytes(&m_Bytes, d.m_matWorld);
			PutBytes(&m_Bytes, d.m_matView);
			PutBytes(&m_Bytes, d.m_matProj);
			if (d.m_bTexTransform) PutBytes(&m_Bytes, d.m_matTexture);
			PutBytes(&m_Bytes, d.m_Material);
			PutBytes(&m_Bytes, d.m_Lights);
			const uint64_t range[] = {d.m_nFirst, d.m_nCount};
			PutBytes(&m_Bytes, range);
			PutBytes(&m_Bytes, d.m_fDepth);
			break;
		}
	}
	m_Ends.push_back(m_Bytes.size());
	m_Flushes.push_back(c.Flushes() ? 1 : 0);
	m_Rects.push_back(c.m_Rect);
}

// Where frame b, drawn over the final picture of frame a, needs drawing
// again: the pixels any command that differs touched in either frame. False
// when that is not worth it or every pixel may differ: b only clears (which
// costs less than showing a picture), the frames differ in length or in
// their first command, b does not begin by clearing colour and depth (its
// pixels would then depend on more than its commands), or the commands that
// differ may reach more than a quarter of the frame.
bool ChangedRect(const SFrameSignature& a, const SFrameSignature& b, SPixelRect* out) {
	*out = SPixelRect();
	if (b.m_nFirstDraw >= b.Size() || a.Size() != b.Size() || !b.m_bStartsClean || !b.SameAt(0, a)) return false;
	const int64_t most = b.m_Rects[0].Area() / 4;
	for (size_t i = 1; i < b.Size(); ++i) {
		if (b.SameAt(i, a)) continue;
		out->Unite(a.m_Rects[i]);
		out->Unite(b.m_Rects[i]);
		if (out->Area() > most) return false;
	}
	return true;
}

// A picture of the first commands of a frame (or of all of them), kept in a
// framebuffer of our own with its depth, to be shown again when a frame
// begins with the same.
// Software OpenGL copies it each way as a pass over the whole frame (the
// window's rows are stored the other way up), about as dear as a 2D quad
// over the whole frame for the colour and again for the depth.
struct SStillPicture {
	SFrameSignature m_Signature;  // the commands it shows (the final picture's are always the last frame's)
	bool m_bValid = false;
	GLuint m_nFramebuffer = 0, m_nColour = 0, m_nDepth = 0;
	GLenum m_nDepthFormat = 0;  // that of the window's buffer; 0: it has none
	GLbitfield m_nCopyMask = GL_COLOR_BUFFER_BIT;
	int m_nWidth = 0, m_nHeight = 0;
};

class CGLDevice : public CDevice {
public:
	CGLDevice(CWindow* window, SDL_GLContext context) : m_pWindow(window), m_pContext(context) {}
	~CGLDevice() override;

	bool Init(const SGLDeviceOptions& options);

	void Clear(uint32_t flags, uint32_t argb, float z) override;
	bool Present() override;
	void DrawQuadFan(const CVertex vertices[4]) override;
	void DrawSubset(const CMeshGeometry& mesh, uint32_t subset) override;
	void DrawScreenQuad(const CTexture* texture, const CScreenVertex vertices[4]) override;
	bool ReadFrame(CImage* out) override;
	void SetFrameCapture(bool capture) override { m_bCapture = capture; }

private:
	void UpdateViewport();
	// A command as the game asks for it: drawn now, or held while the frame
	// so far is the kept picture's.
	void Submit(SCommand&& command);
	void Execute(const SCommand& command);
	void ExecuteAt(size_t index, const SCommand& command);
	void ReplayHeld();
	void KeepPictureIfDue(size_t index);
	void Process(size_t index, SCommand&& command);
	void ExecuteChanged(const std::vector<SCommand>& commands, const SPixelRect& rect);
	void ApplyScissor(int x, int y, int width, int height);
	SPixelRect ViewRect() const;
	SPixelRect FrameRect(const SBounds& bounds, const CMatrix& worldViewProj) const;
	bool MakeTarget(SStillPicture* picture);
	bool CopyToPicture(SStillPicture* picture, bool withDepth, const SPixelRect* rect);
	void KeepPicture();
	bool ShowPicture(const SStillPicture& picture, GLbitfield mask, const SPixelRect* rect = nullptr);
	bool ShowStill();
	void PlanStill();
	// False when no program could be made for the draw.
	bool PrepareSceneDraw(bool vertexDiffuse, bool hasNormal, const SBounds& localBounds, SSceneDraw* out);
	void ApplySceneState(const SSceneDraw& draw);
	void DrawQueued(const SSceneDraw& draw);
	void FlushOpaque();
	bool OutsideView(const SBounds& localBounds) const;
	void GatherLights(const SBounds& worldBounds, SDrawLights* out) const;
	SSceneProgram* GetSceneProgram(uint32_t key);
	void UseProgram(GLuint program);
	// The uploaded copy; *opaque tells whether every texel has full alpha.
	GLuint TextureName(const CTexture* texture, bool* opaque);
	const SMeshBuffers* Upload(const CMeshGeometry& mesh);
	void CaptureBackBuffer();

	CWindow* m_pWindow;
	SDL_GLContext m_pContext;
	int m_nMaxVaryingFloats = 64;  // the least OpenGL 3.3 allows
	std::unordered_map<uint32_t, SSceneProgram> m_ScenePrograms;
	GLuint m_nCurrentProgram = 0;
	GLuint m_nScreenProgram = 0;
	GLuint m_nQuadVao = 0;
	GLuint m_nQuadVbo = 0;
	GLuint m_nScreenVao = 0;
	GLuint m_nScreenVbo = 0;
	GLuint m_nWhiteTexture = 0;
	GLint m_nScreenTextureUniform = -1;
	bool m_bDepthRemap = false;
	std::vector<SMeshBuffers> m_Meshes;
	std::vector<GLuint> m_Textures;
	std::unordered_set<GLuint> m_OpaqueTextures;
	// Opaque mesh draws wait here and are drawn nearest first, so that the
	// depth test spares the shading of what they hide; anything else that
	// draws, clears or presents draws them first.
	std::vector<SSceneDraw> m_OpaqueQueue;
	int m_nDrawableWidth = kFrameWidth;
	int m_nDrawableHeight = kFrameHeight;
	int m_nViewX = 0, m_nViewY = 0, m_nViewWidth = kFrameWidth, m_nViewHeight = kFrameHeight;
	bool m_bCapture = false;
	CImage m_LastFrame;

	// A frame that begins with the same commands as the frames before it does
	// not draw them again. The first commands that each of the last eight
	// frames shared with the one before make the plan; the picture they made
	// is kept where the next frame reaches the end of the plan, if it still
	// agrees, and shown in their place from the frame after on.
	bool m_bReuse = true;
	uint64_t* m_pReusedCommands = nullptr;
	SFrameSignature m_Frame, m_LastSignature;
	SFrameSignature m_Plan;
	size_t m_nPlanMatched = 0;  // this frame's first commands that agree with the plan
	SStillPicture m_Still;
	bool m_bHolding = false;  // nothing of this frame is drawn yet, and it agrees with the kept picture so far
	std::vector<SCommand> m_Held;
	size_t m_nShown = 0;  // commands of this frame the kept picture stood in for
	// The final picture of the last frame (its colour), kept while frames
	// differ from the one before in a small part of the frame: the next frame
	// is held whole, and when it differs from that picture's frame in little,
	// that picture is shown and only the part that changed is drawn again
	// (every command, the pixels clipped to it). The window's depth needs no
	// copy: outside that part it is already the frame's. While valid it is the
	// picture of the frame in m_LastSignature.
	SStillPicture m_Final;
	bool m_bHoldAll = false;
	std::vector<SCommand> m_HeldAll;
	bool m_bChangedOnly = false;  // drawing only m_Changed
	// Where the system can copy a part of the back buffer to the window
	// (GLX_MESA_copy_sub_buffer), a frame drawn again only in part shows only
	// that part and keeps its buffers: the back buffer then still holds the
	// whole frame for the next, and the kept final colour is not needed until
	// buffers are swapped again.
	Display* m_pGlxDisplay = nullptr;
	GLXDrawable m_nGlxDrawable = 0;
	bool m_bBackHoldsLast = false;  // the last frame was shown without a swap
	bool m_bFinalCurrent = false;   // the kept final colour is the last frame's
	SPixelRect m_Changed;
	static constexpr size_t kSharedHistory = 8;
	size_t m_SharedHistory[kSharedHistory] =
	    {};  // of the last frames, the first commands each shared with the one before
	size_t m_nFrames = 0;
};

CGLDevice::~CGLDevice() {
	// With the window already gone the context goes, and its objects with it.
	SDL_Window* window = m_pWindow->GetSDLWindow();
	if (!window || SDL_GL_MakeCurrent(window, m_pContext) != 0) {
		SDL_GL_DeleteContext(m_pContext);
		return;
	}
	for (const SMeshBuffers& m : m_Meshes) {
		glDeleteVertexArrays(1, &m.m_nVao);
		glDeleteBuffers(1, &m.m_nVbo);
		glDeleteBuffers(1, &m.m_nIbo);
	}
	if (!m_Textures.empty()) glDeleteTextures(static_cast<GLsizei>(m_Textures.size()), m_Textures.data());
	glDeleteTextures(1, &m_nWhiteTexture);
	glDeleteVertexArrays(1, &m_nQuadVao);
	glDeleteBuffers(1, &m_nQuadVbo);
	glDeleteVertexArrays(1, &m_nScreenVao);
	glDeleteBuffers(1, &m_nScreenVbo);
	for (const auto& entry : m_ScenePrograms) glDeleteProgram(entry.second.m_nProgram);
	glDeleteProgram(m_nScreenProgram);
	for (SStillPicture* picture : {&m_Still, &m_Final}) {
		glDeleteFramebuffers(1, &picture->m_nFramebuffer);
		glDeleteRenderbuffers(1, &picture->m_nColour);
		glDeleteRenderbuffers(1, &picture->m_nDepth);
	}
	SDL_GL_DeleteContext(m_pContext);
}

bool CGLDevice::Init(const SGLDeviceOptions& options) {
	const bool allowClipControl = options.m_bAllowClipControl;
	m_bReuse = options.m_bReuseStillPictures;
	m_pReusedCommands = options.m_pReusedCommands;
	// Only a GLX context on X11 can copy a part of its back buffer.
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (options.m_bPartialPresent && SDL_GetWindowWMInfo(m_pWindow->GetSDLWindow(), &info) &&
	    info.subsystem == SDL_SYSWM_X11 && epoxy_has_glx(info.info.x11.display) && glXGetCurrentContext()) {
		Display* display = glXGetCurrentDisplay();
		if (display && epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer")) {
			m_pGlxDisplay = display;
			m_nGlxDrawable = glXGetCurrentDrawable();
		}
	}
	GLint maxVarying = 0;
	glGetIntegerv(GL_MAX_VARYING_COMPONENTS, &maxVarying);
	m_nMaxVaryingFloats = std::max(m_nMaxVaryingFloats, static_cast<int>(maxVarying));
	m_nScreenProgram = LinkProgram(kScreenVertexShader, kScreenFragmentShader);
	if (!m_nScreenProgram) return false;
	// The plainest and the fullest scene programs prove the rest will build:
	// eight lights of every kind with ambient light take uniforms, eight
	// points without it flat outputs.
	const uint32_t lit = SCENE_LIGHTING | SCENE_NORMALIZE | SCENE_HAS_NORMAL | SCENE_TEXTURED;
	uint32_t fullest =
	    lit | SCENE_VERTEX_DIFFUSE | SCENE_AMBIENT | static_cast<uint32_t>(kMaxLights) << kLightCountShift;
	for (int i = 0; i < kMaxLights; ++i) fullest |= static_cast<uint32_t>(i % 3) << (kLightKindShift + 2 * i);
	const uint32_t points = lit | static_cast<uint32_t>(kMaxLights) << kLightCountShift;
	if (!GetSceneProgram(0) || !GetSceneProgram(fullest) || !GetSceneProgram(points)) return false;
	m_nScreenTextureUniform = glGetUniformLocation(m_nScreenProgram, "uTexture");

	// Our projections put depth in 0..1 as the game's matrices were made for.
	const bool clipControl =
	    allowClipControl && (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"));
	if (clipControl) {
		glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
	}
	m_bDepthRemap = !clipControl;

	glGenVertexArrays(1, &m_nQuadVao);
	glGenBuffers(1, &m_nQuadVbo);
	glBindVertexArray(m_nQuadVao);
	glBindBuffer(GL_ARRAY_BUFFER, m_nQuadVbo);
	glBufferData(GL_ARRAY_BUFFER, sizeof(CVertex) * 4, nullptr, GL_DYNAMIC_DRAW);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(CVertex), reinterpret_cast<void*>(offsetof(CVertex, x)));
	glDisableVertexAttribArray(1);
	glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
	glEnableVertexAttribArray(2);
	glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(CVertex), reinterpret_cast<void*>(offsetof(CVertex, u)));
	glEnableVertexAttribArray(3);
	// ARGB in a little-endian word is B, G, R, A in memory.
	glVertexAttribPointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CVertex),
	                      reinterpret_cast<void*>(offsetof(CVertex, color)));

	glGenVertexArrays(1, &m_nScreenVao);
	glGenBuffers(1, &m_nScreenVbo);
	glBindVertexArray(m_nScreenVao);
	glBindBuffer(GL_ARRAY_BUFFER, m_nScreenVbo);
	glBufferData(GL_ARRAY_BUFFER, sizeof(CScreenVertex) * 4, nullptr, GL_DYNAMIC_DRAW);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(CScreenVertex),
	                      reinterpret_cast<void*>(offsetof(CScreenVertex, x)));
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(CScreenVertex),
	                      reinterpret_cast<void*>(offsetof(CScreenVertex, u)));
	glEnableVertexAttribArray(2);
	glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CScreenVertex),
	                      reinterpret_cast<void*>(offsetof(CScreenVertex, color)));
	glBindVertexArray(0);

	const uint8_t white[4] = {255, 255, 255, 255};
	glGenTextures(1, &m_nWhiteTexture);
	glBindTexture(GL_TEXTURE_2D, m_nWhiteTexture);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glDepthFunc(GL_LEQUAL);
	glDepthRange(0.0, 1.0);
	glEnable(GL_SCISSOR_TEST);
	UpdateViewport();
	return true;
}

// The frame keeps its 4:3 shape inside any drawable, centred, with black bars.
void CGLDevice::UpdateViewport() {
	m_pWindow->GetDrawableSize(&m_nDrawableWidth, &m_nDrawableHeight);
	m_nDrawableWidth = std::max(1, m_nDrawableWidth);
	m_nDrawableHeight = std::max(1, m_nDrawableHeight);
	const double scale = std::min(static_cast<double>(m_nDrawableWidth) / kFrameWidth,
	                              static_cast<double>(m_nDrawableHeight) / kFrameHeight);
	m_nViewWidth = std::clamp(static_cast<int>(std::lround(kFrameWidth * scale)), 1, m_nDrawableWidth);
	m_nViewHeight = std::clamp(static_cast<int>(std::lround(kFrameHeight * scale)), 1, m_nDrawableHeight);
	m_nViewX = (m_nDrawableWidth - m_nViewWidth) / 2;
	m_nViewY = (m_nDrawableHeight - m_nViewHeight) / 2;
	glViewport(m_nViewX, m_nViewY, m_nViewWidth, m_nViewHeight);
	glScissor(m_nViewX, m_nViewY, m_nViewWidth, m_nViewHeight);
}

void CGLDevice::Clear(uint32_t flags, uint32_t argb, float z) {
	FlushOpaque();
	UpdateViewport();
	SCommand command;
	command.m_eKind = SCommand::CLEAR;
	const int viewport[6] = {m_nDrawableWidth, m_nDrawableHeight, m_nViewX, m_nViewY, m_nViewWidth, m_nViewHeight};
	std::copy(viewport, viewport + 6, command.m_Viewport);
	command.m_nClearFlags = flags;
	command.m_nClearColor = argb;
	command.m_fClearZ = z;
	command.m_Rect = SPixelRect{0, 0, m_nDrawableWidth, m_nDrawableHeight};
	Submit(std::move(command));
}

void CGLDevice::Submit(SCommand&& command) {
	const size_t i = m_Frame.Size();
	m_Frame.Add(command);
	if (m_nPlanMatched == i && m_Frame.SameAt(i, m_Plan)) ++m_nPlanMatched;
	if (m_bHoldAll) {
		m_HeldAll.push_back(std::move(command));
		return;
	}
	Process(i, std::move(command));
}

// Command index as if it had been asked for just now.
void CGLDevice::Process(size_t i, SCommand&& command) {
	if (m_bHolding) {
		const size_t kept = m_Still.m_Signature.Size();
		if (i < kept && m_Frame.SameAt(i, m_Still.m_Signature)) {
			m_Held.push_back(std::move(command));
			return;
		}
		// Where the kept picture ends nothing may wait to be drawn, as in the frame it was kept from.
		if (i == kept && command.Flushes() && ShowStill()) {
			m_bHolding = false;
			m_Held.clear();
		} else {
			ReplayHeld();
		}
	}
	ExecuteAt(i, command);
}

void CGLDevice::ReplayHeld() {
	m_bHolding = false;
	for (size_t k = 0; k < m_Held.size(); ++k) ExecuteAt(k, m_Held[k]);
	m_Held.clear();
}

// Command index of the frame, the picture of the commands before it kept first when that is due.
void CGLDevice::ExecuteAt(size_t index, const SCommand& command) {
	if (command.Flushes()) KeepPictureIfDue(index);
	Execute(command);
}

// At command index (or at the end of a frame of that many), when the frame
// so far is the plan and no kept picture already stood in for it.
void CGLDevice::KeepPictureIfDue(size_t index) {
	if (!m_bReuse || m_Plan.Size() == 0 || index != m_Plan.Size() || m_nPlanMatched < index || m_nShown >= index) {
		return;
	}
	FlushOpaque();
	KeepPicture();
}

void CGLDevice::Execute(const SCommand& command) {
	if (command.Flushes()) FlushOpaque();
	switch (command.m_eKind) {
		case SCommand::CLEAR: {
			const int* v = command.m_Viewport;
			glViewport(v[2], v[3], v[4], v[5]);
			ApplyScissor(v[2], v[3], v[4], v[5]);
			GLbitfield mask = 0;
			if (command.m_nClearFlags & CLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
			if (command.m_nClearFlags & CLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
			if (!mask) return;
			glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
			glDepthMask(GL_TRUE);
			if (command.m_nClearFlags & CLEAR_TARGET) {
				// The bars outside the frame stay black whatever the game clears to.
				ApplyScissor(0, 0, v[0], v[1]);
				glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
				glClear(GL_COLOR_BUFFER_BIT);
				ApplyScissor(v[2], v[3], v[4], v[5]);
			}
			float c[4];
			ColorOf(command.m_nClearColor, c);
			glClearColor(c[0], c[1], c[2], c[3]);
			glClearDepth(std::clamp(command.m_fClearZ, 0.0f, 1.0f));
			glClear(mask);
			return;
		}
		case SCommand::MESH:
			if (command.m_Draw.m_bOpaque) {
				m_OpaqueQueue.push_back(command.m_Draw);
			} else {
				DrawQueued(command.m_Draw);
			}
			return;
		case SCommand::QUAD:
			ApplySceneState(command.m_Draw);
			glBindVertexArray(m_nQuadVao);
			glBindBuffer(GL_ARRAY_BUFFER, m_nQuadVbo);
			// Fresh storage each quad: rewriting the storage an earlier quad of the
			// frame still reads would make a software rasteriser draw everything so far.
			glBufferData(GL_ARRAY_BUFFER, sizeof(CVertex) * 4, command.m_Quad, GL_STREAM_DRAW);
			glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
			glBindVertexArray(0);
			return;
		case SCommand::SCREEN:
			UseProgram(m_nScreenProgram);
			glDisable(GL_DEPTH_TEST);
			glDepthMask(GL_FALSE);
			glDisable(GL_CULL_FACE);
			glEnable(GL_BLEND);
			glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
			glUniform1i(m_nScreenTextureUniform, 0);
			glActiveTexture(GL_TEXTURE0);
			glBindTexture(GL_TEXTURE_2D, command.m_nScreenTexture);
			glBindVertexArray(m_nScreenVao);
			glBindBuffer(GL_ARRAY_BUFFER, m_nScreenVbo);
			glBufferData(GL_ARRAY_BUFFER, sizeof(CScreenVertex) * 4, command.m_Screen,
			             GL_STREAM_DRAW);  // as for scene quads
			glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
			glBindVertexArray(0);
			return;
	}
}

// Clips to the rectangle, and to the part that changed while only that is drawn.
void CGLDevice::ApplyScissor(int x, int y, int width, int height) {
	SPixelRect r{x, y, x + width, y + height};
	if (m_bChangedOnly) r = r.Within(m_Changed);
	glScissor(r.m_nX0, r.m_nY0, r.m_nX1 - r.m_nX0, r.m_nY1 - r.m_nY0);
}

SPixelRect CGLDevice::ViewRect() const {
	return SPixelRect{m_nViewX, m_nViewY, m_nViewX + m_nViewWidth, m_nViewY + m_nViewHeight};
}

// The pixels of the view the bounds may cover, with a pixel to spare each
// side; the whole view where that cannot be told.
SPixelRect CGLDevice::FrameRect(const SBounds& bounds, const CMatrix& worldViewProj) const {
	float ndc[4];
	if (!ProjectedBounds(bounds, worldViewProj, ndc)) return ViewRect();
	if (ndc[0] > ndc[2] || ndc[1] > ndc[3]) return SPixelRect();
	auto at = [](float value, int origin, int size) {
		const double p = origin + (std::clamp(static_cast<double>(value), -2.0, 2.0) + 1.0) * 0.5 * size;
		return static_cast<int>(std::floor(p));
	};
	const SPixelRect r{at(ndc[0], m_nViewX, m_nViewWidth) - 1, at(ndc[1], m_nViewY, m_nViewHeight) - 1,
	                   at(ndc[2], m_nViewX, m_nViewWidth) + 2, at(ndc[3], m_nViewY, m_nViewHeight) + 2};
	return r.Within(ViewRect());
}

// Draws the frame's commands with the pixels clipped to the rectangle, over
// the final picture of the last frame; the kept picture stands in there for
// the commands it shows when the frame begins with them.
void CGLDevice::ExecuteChanged(const std::vector<SCommand>& commands, const SPixelRect& rect) {
	m_bChangedOnly = true;
	m_Changed = rect;
	size_t first = 0;
	const size_t kept = m_Still.m_Signature.Size();
	const bool begins = m_Still.m_bValid && kept > 0 && kept <= commands.size() &&
	                    (kept == commands.size() || commands[kept].Flushes()) &&
	                    m_Frame.BeginsWith(m_Still.m_Signature);
	if (begins && ShowPicture(m_Still, m_Still.m_nCopyMask, &rect)) {
		first = kept;
		m_nShown = kept;
		ApplyScissor(m_nViewX, m_nViewY, m_nViewWidth, m_nViewHeight);
	}
	for (size_t k = first; k < commands.size(); ++k) Execute(commands[k]);
	FlushOpaque();
	m_bChangedOnly = false;
	ApplyScissor(m_nViewX, m_nViewY, m_nViewWidth, m_nViewHeight);
}

// A framebuffer whose buffers copy to and from the window's unchanged; false
// where the window's buffers are of a kind it cannot match.
bool CGLDevice::MakeTarget(SStillPicture* picture) {
	DrainErrors();
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	GLint samples = 0;
	glGetIntegerv(GL_SAMPLES, &samples);
	GLint colourBits = 0, depthType = GL_NONE, depthBits = 0, depthKind = 0, stencilType = GL_NONE, stencilBits = 0;
	glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE,
	                                      &colourBits);
	glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
	if (depthType != GL_NONE) {
		glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
		                                      &depthBits);
		glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE,
		                                      &depthKind);
	}
	glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
	                                      &stencilType);
	if (stencilType != GL_NONE) {
		glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
		                                      &stencilBits);
	}
	if (glGetError() != GL_NO_ERROR || samples > 0 || colourBits <= 0 || colourBits > 8) return false;
	const bool floatDepth = depthKind == GL_FLOAT;
	GLenum depthFormat = 0;
	if (depthBits == 0 && stencilBits == 0) depthFormat = 0;
	else if (depthBits == 24 && stencilBits == 8) depthFormat = GL_DEPTH24_STENCIL8;
	else if (depthBits == 24 && stencilBits == 0) depthFormat = GL_DEPTH_COMPONENT24;
	else if (depthBits == 16 && stencilBits == 0) depthFormat = GL_DEPTH_COMPONENT16;
	else if (depthBits == 32 && !floatDepth && stencilBits == 0) depthFormat = GL_DEPTH_COMPONENT32;
	else if (depthBits == 32 && floatDepth && stencilBits == 0) depthFormat = GL_DEPTH_COMPONENT32F;
	else if (depthBits == 32 && floatDepth && stencilBits == 8) depthFormat = GL_DEPTH32F_STENCIL8;
	else return false;
	picture->m_nDepthFormat = depthFormat;
	picture->m_nCopyMask = GL_COLOR_BUFFER_BIT;
	if (depthBits) picture->m_nCopyMask |= GL_DEPTH_BUFFER_BIT;
	if (stencilBits) picture->m_nCopyMask |= GL_STENCIL_BUFFER_BIT;
	glGenFramebuffers(1, &picture->m_nFramebuffer);
	glGenRenderbuffers(1, &picture->m_nColour);
	if (depthFormat) glGenRenderbuffers(1, &picture->m_nDepth);
	return true;
}

// Copies the window's colour so far, and its depth if asked, into the
// picture (all of it, or the rectangle); false when that cannot be done,
// which stops all keeping.
bool CGLDevice::CopyToPicture(SStillPicture* picture, bool withDepth, const SPixelRect* rect) {
	picture->m_bValid = false;
	if (!picture->m_nFramebuffer && !MakeTarget(picture)) {
		m_bReuse = false;
		return false;
	}
	const int w = m_nDrawableWidth, h = m_nDrawableHeight;
	glBindFramebuffer(GL_FRAMEBUFFER, picture->m_nFramebuffer);
	if (w != picture->m_nWidth || h != picture->m_nHeight) {
		if (rect) {
			glBindFramebuffer(GL_FRAMEBUFFER, 0);
			return false;
		}
		glBindRenderbuffer(GL_RENDERBUFFER, picture->m_nColour);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, picture->m_nColour);
		if (picture->m_nDepthFormat) {
			glBindRenderbuffer(GL_RENDERBUFFER, picture->m_nDepth);
			glRenderbufferStorage(GL_RENDERBUFFER, picture->m_nDepthFormat, w, h);
			const bool stencil = (picture->m_nCopyMask & GL_STENCIL_BUFFER_BIT) != 0;
			glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
			                          GL_RENDERBUFFER, picture->m_nDepth);
		}
		glBindRenderbuffer(GL_RENDERBUFFER, 0);
		picture->m_nWidth = w;
		picture->m_nHeight = h;
	}
	bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
	if (ok) {
		DrainErrors();
		const SPixelRect r = rect ? *rect : SPixelRect{0, 0, w, h};
		glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
		glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture->m_nFramebuffer);
		glDisable(GL_SCISSOR_TEST);
		const GLbitfield mask = withDepth ? picture->m_nCopyMask : static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT);
		glBlitFramebuffer(r.m_nX0, r.m_nY0, r.m_nX1, r.m_nY1, r.m_nX0, r.m_nY0, r.m_nX1, r.m_nY1, mask, GL_NEAREST);
		glEnable(GL_SCISSOR_TEST);
		ok = glGetError() == GL_NO_ERROR;
	}
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	if (!ok) {
		// Never again on this device: every frame is drawn in full.
		m_bReuse = false;
		return false;
	}
	picture->m_bValid = true;
	return true;
}

// Copies the window's picture so far into the kept picture, for the plan's commands.
void CGLDevice::KeepPicture() {
	if (!CopyToPicture(&m_Still, true, nullptr)) return;
	m_Still.m_Signature = std::move(m_Plan);
	m_Plan.Clear();
}

// Puts the picture's buffers of the mask in the window, all of them or the rectangle.
bool CGLDevice::ShowPicture(const SStillPicture& picture, GLbitfield mask, const SPixelRect* rect) {
	if (!picture.m_bValid || picture.m_nWidth != m_nDrawableWidth || picture.m_nHeight != m_nDrawableHeight) {
		return false;
	}
	const SPixelRect r = rect ? *rect : SPixelRect{0, 0, picture.m_nWidth, picture.m_nHeight};
	glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.m_nFramebuffer);
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
	glDisable(GL_SCISSOR_TEST);
	glBlitFramebuffer(r.m_nX0, r.m_nY0, r.m_nX1, r.m_nY1, r.m_nX0, r.m_nY0, r.m_nX1, r.m_nY1, mask, GL_NEAREST);
	glEnable(GL_SCISSOR_TEST);
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	return true;
}

// Puts the kept picture in the window in place of its commands.
bool CGLDevice::ShowStill() {
	if (!ShowPicture(m_Still, m_Still.m_nCopyMask)) return false;
	m_nShown = m_Still.m_Signature.Size();
	if (m_pReusedCommands) *m_pReusedCommands += m_nShown;
	return true;
}

// At the end of a frame: the first commands that every recent frame shared
// with the one before it, up to where nothing waits to be drawn, make the plan
// for the next frame, unless the kept picture already shows just those.
// Things that move now and then at different places in the frame
// leave the picture of what never moves, instead of a longer one that each
// of them spoils in turn.
void CGLDevice::PlanStill() {
	m_Plan.Clear();
	if (!m_bReuse) return;
	size_t shared = 0;
	while (m_Frame.SameAt(shared, m_LastSignature)) ++shared;
	m_SharedHistory[m_nFrames++ % kSharedHistory] = shared;
	size_t end = shared;
	for (size_t i = 0; i < std::min(m_nFrames, kSharedHistory); ++i) end = std::min(end, m_SharedHistory[i]);
	while (end > 0 && end < m_Frame.Size() && !m_Frame.m_Flushes[end]) --end;
	// A picture of clears alone costs more to show than to clear.
	if (m_Frame.m_nFirstDraw >= end) return;
	if (m_Still.m_bValid && m_Still.m_Signature.Size() == end && m_Frame.BeginsWith(m_Still.m_Signature)) return;
	m_Plan = m_Frame.Prefix(end);
}

void CGLDevice::CaptureBackBuffer() {
	// Right after a resize the buffer may still have either size: read only
	// what both have, as some drivers fault reading past the buffer.
	int currentWidth = 0, currentHeight = 0;
	m_pWindow->GetDrawableSize(&currentWidth, &currentHeight);
	const int w = std::max(1, std::min(m_nDrawableWidth, currentWidth));
	const int h = std::max(1, std::min(m_nDrawableHeight, currentHeight));
	std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
	glReadBuffer(GL_BACK);
	glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
	m_LastFrame.Resize(w, h);
	const size_t stride = static_cast<size_t>(w) * 4;
	// OpenGL's rows run bottom to top; images run top to bottom.
	for (int y = 0; y < h; ++y) {
		std::memcpy(m_LastFrame.At(0, y), &rows[static_cast<size_t>(h - 1 - y) * stride], stride);
	}
	for (size_t i = 3; i < m_LastFrame.m_Pixels.size(); i += 4) m_LastFrame.m_Pixels[i] = 255;
}

bool CGLDevice::Present() {
	bool changedOnly = false;
	SPixelRect changed;
	const bool changedLittle = m_bReuse && ChangedRect(m_LastSignature, m_Frame, &changed);
	if (m_bHoldAll) {
		m_bHoldAll = false;
		std::vector<SCommand> all;
		all.swap(m_HeldAll);
		// A frame that reaches the end of the plan is drawn whole once, to keep its picture.
		const bool keepDue = m_Plan.Size() > 0 && m_nPlanMatched >= m_Plan.Size();
		if (!keepDue && changedLittle && (m_bBackHoldsLast || ShowPicture(m_Final, GL_COLOR_BUFFER_BIT))) {
			changedOnly = true;
			if (!changed.Empty()) ExecuteChanged(all, changed);
			if (m_pReusedCommands) *m_pReusedCommands += all.size();
			m_bHolding = false;
		} else {
			for (size_t k = 0; k < all.size(); ++k) Process(k, std::move(all[k]));
		}
		all.clear();
		m_HeldAll.swap(all);  // its room stays for the next frame
	}
	if (m_bHolding) {
		// A frame that ended with the kept picture's last command is that picture.
		if (m_Frame.Size() == m_Still.m_Signature.Size() && ShowStill()) {
			m_bHolding = false;
			m_Held.clear();
		} else {
			ReplayHeld();
		}
	}
	if (!changedOnly) KeepPictureIfDue(m_Frame.Size());
	FlushOpaque();
	// Only the part drawn again goes to the window, unless the window needs all of it.
	const bool exposed = m_pWindow->TakeExposed();
	const bool partial = changedOnly && m_pGlxDisplay && !exposed;
	// The final picture is kept while frames change in a small part of it: a
	// swap leaves the back buffer's content undefined.
	if (changedOnly) {
		if (!partial) {
			const bool ok = changed.Empty() && m_bFinalCurrent
			                    ? true
			                    : CopyToPicture(&m_Final, false, m_bFinalCurrent ? &changed : nullptr);
			m_Final.m_bValid = ok;
			m_bFinalCurrent = ok;
		} else if (!changed.Empty()) {
			m_bFinalCurrent = false;
		}
	} else if (changedLittle && CopyToPicture(&m_Final, false, nullptr)) {
		m_bFinalCurrent = true;
	} else {
		m_Final.m_bValid = false;
	}
	if (m_bCapture) CaptureBackBuffer();
	if (partial) {
		// It flushes what was drawn first.
		if (!changed.Empty()) {
			glXCopySubBufferMESA(m_pGlxDisplay, m_nGlxDrawable, changed.m_nX0, changed.m_nY0,
			                     changed.m_nX1 - changed.m_nX0, changed.m_nY1 - changed.m_nY0);
		}
		m_bBackHoldsLast = true;
	} else {
		SDL_GL_SwapWindow(m_pWindow->GetSDLWindow());
		m_bBackHoldsLast = false;
	}
	PlanStill();
	std::swap(m_Frame, m_LastSignature);
	m_Frame.Clear();
	m_nPlanMatched = 0;
	m_nShown = 0;
	m_bHolding = m_bReuse && m_Still.m_bValid;
	m_bHoldAll = m_bReuse && m_Final.m_bValid;
	return true;
}

bool CGLDevice::ReadFrame(CImage* out) {
	if (m_LastFrame.m_nWidth <= 0) return false;
	if (out) *out = m_LastFrame;
	return true;
}

GLuint CGLDevice::TextureName(const CTexture* texture, bool* opaque) {
	if (opaque) *opaque = true;
	if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) return m_nWhiteTexture;
	if (texture->m_nDeviceSerial == GetSerial() && texture->m_nDeviceHandle != 0) {
		if (opaque) *opaque = m_OpaqueTextures.count(texture->m_nDeviceHandle) != 0;
		return texture->m_nDeviceHandle;
	}
	const CImage& image = texture->GetImage();
	GLuint name = 0;
	glGenTextures(1, &name);
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, name);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.m_nWidth, image.m_nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
	             image.m_Pixels.data());
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	if (texture->HasMipmaps()) {
		glGenerateMipmap(GL_TEXTURE_2D);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
	} else {
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	}
	texture->m_nDeviceHandle = name;
	texture->m_nDeviceSerial = GetSerial();
	m_Textures.push_back(name);
	bool solid = true;
	for (size_t i = 3; i < image.m_Pixels.size() && solid; i += 4) solid = image.m_Pixels[i] == 255;
	if (solid) m_OpaqueTextures.insert(name);
	if (opaque) *opaque = solid;
	return name;
}

const SMeshBuffers* CGLDevice::Upload(const CMeshGeometry& mesh) {
	if (mesh.m_nDeviceSerial == GetSerial() && mesh.m_nDeviceHandle != 0 && mesh.m_nDeviceHandle <= m_Meshes.size()) {
		return &m_Meshes[mesh.m_nDeviceHandle - 1];
	}
	SMeshBuffers buffers;
	glGenVertexArrays(1, &buffers.m_nVao);
	glGenBuffers(1, &buffers.m_nVbo);
	glGenBuffers(1, &buffers.m_nIbo);
	glBindVertexArray(buffers.m_nVao);
	glBindBuffer(GL_ARRAY_BUFFER, buffers.m_nVbo);
	glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.m_Vertices.size() * sizeof(CMeshVertex)),
	             mesh.m_Vertices.data(), GL_STATIC_DRAW);
	// Indices that point past the vertices would read outside the buffer.
	std::vector<uint32_t> indices = mesh.m_Indices;
	const uint32_t vertexCount = mesh.GetNumVertices();
	for (uint32_t& index : indices) {
		if (index >= vertexCount) index = 0;
	}
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.m_nIbo);
	glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
	             GL_STATIC_DRAW);
	const GLsizei stride = sizeof(CMeshVertex);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CMeshVertex, m_vPos)));
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CMeshVertex, m_vNormal)));
	glEnableVertexAttribArray(2);
	glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CMeshVertex, m_fU)));
	if (mesh.m_bHasVertexColors) {
		glEnableVertexAttribArray(3);
		glVertexAttribPointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
		                      reinterpret_cast<void*>(offsetof(CMeshVertex, m_nColor)));
	}
	glBindVertexArray(0);
	buffers.m_nIndexCount = indices.size();
	for (const CMeshVertex& v : mesh.m_Vertices) {
		buffers.m_Bounds.Add(v.m_vPos);
		if ((v.m_nColor >> 24) != 0xFF) buffers.m_bOpaqueColors = false;
	}
	m_Meshes.push_back(buffers);
	mesh.m_nDeviceHandle = static_cast<uint32_t>(m_Meshes.size());
	mesh.m_nDeviceSerial = GetSerial();
	return &m_Meshes.back();
}

// The shaders of one scene program; 0 when they do not build.
GLuint BuildSceneProgram(uint32_t key, const SSceneLayout& layout, bool flat) {
	const std::string vertex = SceneShaderDefines(layout, flat) + kSceneVertexShader;
	const std::string fragment = SceneFragmentSource(key, layout, flat);
	return LinkProgram(vertex.c_str(), fragment.c_str());
}

SSceneProgram* CGLDevice::GetSceneProgram(uint32_t key) {
	const auto found = m_ScenePrograms.find(key);
	if (found != m_ScenePrograms.end()) return found->second.m_nProgram ? &found->second : nullptr;
	SSceneProgram& entry = m_ScenePrograms[key];
	// Flat outputs where they fit and build, uniforms read by every pixel otherwise.
	const SSceneLayout layout = SceneLayoutOf(key);
	GLuint p = 0;
	if (FitsFlat(layout, m_nMaxVaryingFloats)) p = BuildSceneProgram(key, layout, true);
	if (!p) p = BuildSceneProgram(key, layout, false);
	if (!p) return nullptr;
	entry.m_nProgram = p;
	entry.m_nKey = key;
	entry.m_Layout = layout;
	SSceneUniforms& u = entry.m_Uniforms;
	u.m_nWorld = glGetUniformLocation(p, "uWorld");
	u.m_nView = glGetUniformLocation(p, "uView");
	u.m_nProj = glGetUniformLocation(p, "uProj");
	u.m_nNormalMatrix = glGetUniformLocation(p, "uNormalMatrix");
	u.m_nTexTransform = glGetUniformLocation(p, "uTexTransform");
	u.m_nTexRowU = glGetUniformLocation(p, "uTexRowU");
	u.m_nTexRowV = glGetUniformLocation(p, "uTexRowV");
	u.m_nDepthRemap = glGetUniformLocation(p, "uDepthRemap");
	u.m_nConst = glGetUniformLocation(p, "uConst");
	UseProgram(p);
	glUniform1i(glGetUniformLocation(p, "uTexture"), 0);
	return &entry;
}

void CGLDevice::UseProgram(GLuint program) {
	if (program == m_nCurrentProgram) return;
	glUseProgram(program);
	m_nCurrentProgram = program;
}

// The first eight enabled lights in index order, less those that cannot
// reach the bounds.
void CGLDevice::GatherLights(const SBounds& worldBounds, SDrawLights* out) const {
	int enabled = 0;
	for (const SLightSlot& slot : m_Lights) {
		if (enabled == kMaxLights) break;
		if (!slot.m_bEnabled) continue;
		++enabled;
		CLight light = slot.m_Light;
		if (!slot.m_bSet) {
			// A light enabled before it was set shines white from behind the viewer, as it always has.
			light = CLight();
			light.Type = LIGHT_DIRECTIONAL;
			light.Diffuse = CColorValue{1.0f, 1.0f, 1.0f, 0.0f};
			light.Direction = CVector3(0.0f, 0.0f, 1.0f);
		}
		if (LightReaches(light, worldBounds)) out->Add(light);
	}
}

bool CGLDevice::PrepareSceneDraw(bool vertexDiffuse, bool hasNormal, const SBounds& localBounds, SSceneDraw* out) {
	SSceneDraw& draw = *out;
	const bool lighting = GetRenderState(RS_LIGHTING) != 0;
	draw.m_matWorld = GetTransform(TS_WORLD);
	draw.m_matView = GetTransform(TS_VIEW);
	draw.m_matProj = GetTransform(TS_PROJECTION);
	draw.m_Material = GetMaterial();
	const CTexture* texture = GetTexture();
	const bool textured = texture && texture->GetWidth() > 0 && texture->GetHeight() > 0;
	uint32_t key = textured ? static_cast<uint32_t>(SCENE_TEXTURED) : 0u;
	if (vertexDiffuse) key |= SCENE_VERTEX_DIFFUSE;
	if (lighting) {
		key |= SCENE_LIGHTING;
		if (hasNormal) key |= SCENE_HAS_NORMAL;
		if (GetRenderState(RS_NORMALIZENORMALS)) key |= SCENE_NORMALIZE;
		if (!LightsAddNothing(draw.m_Material, hasNormal, vertexDiffuse)) {
			GatherLights(TransformBounds(localBounds, draw.m_matWorld), &draw.m_Lights);
		}
		key |= static_cast<uint32_t>(draw.m_Lights.m_nCount) << kLightCountShift;
		key |= draw.m_Lights.m_nKinds << kLightKindShift;
		if (AnyAmbient(draw.m_Lights, draw.m_Material)) key |= SCENE_AMBIENT;
	}
	draw.m_pProgram = GetSceneProgram(key);
	if (!draw.m_pProgram) return false;
	draw.m_nDepthTest = GetRenderState(RS_ZENABLE);
	draw.m_nDepthWrite = GetRenderState(RS_ZWRITEENABLE);
	draw.m_nBlend = GetRenderState(RS_ALPHABLENDENABLE);
	draw.m_nCull = GetRenderState(RS_CULLMODE);
	draw.m_bTexTransform = GetTextureTransformFlags() == TTF_COUNT2;
	if (draw.m_bTexTransform) draw.m_matTexture = GetTransform(TS_TEXTURE0);
	bool opaqueTexture = true;
	draw.m_nTexture = TextureName(texture, &opaqueTexture);
	// Vertex colours are judged by the caller, who knows the mesh.
	const bool opaqueDiffuse = vertexDiffuse || draw.m_Material.Diffuse.a >= 1.0f;
	draw.m_bOpaque = draw.m_nDepthTest && draw.m_nDepthWrite && opaqueTexture && (opaqueDiffuse || !draw.m_nBlend);
	return true;
}

// The draw's block of constants as its program lays it out, worked out once
// for every pixel: the lights' colours times the material's, the directions
// made unit vectors. Returns its length in four-float rows.
int FillSceneConstants(const SSceneProgram& program, const SSceneDraw& draw, float* block) {
	const uint32_t key = program.m_nKey;
	const SSceneLayout& layout = program.m_Layout;
	std::fill(block, block + layout.Vec4s() * 4, 0.0f);
	auto put = [block](int at, const float* values, int n) {
		if (at >= 0) std::copy(values, values + n, block + at);
	};
	const CMaterial& material = draw.m_Material;
	const float matDiffuse[4] = {material.Diffuse.r, material.Diffuse.g, material.Diffuse.b, material.Diffuse.a};
	const float matAmbient[3] = {material.Ambient.r, material.Ambient.g, material.Ambient.b};
	const float matEmissive[3] = {material.Emissive.r, material.Emissive.g, material.Emissive.b};
	put(layout.m_nDiffuse, matDiffuse, 4);
	put(layout.m_nEmissive, matEmissive, 3);
	const SDrawLights& lights = draw.m_Lights;
	const bool vertexDiffuse = (key & SCENE_VERTEX_DIFFUSE) != 0;
	for (int i = 0; i < LightCountOf(key); ++i) {
		const SSceneLayout::SLight& slot = layout.m_Lights[i];
		CVector3 d = Vec3Normalize(CVector3(lights.m_Dir[i * 3], lights.m_Dir[i * 3 + 1], lights.m_Dir[i * 3 + 2]));
		if (LightKindOf(key, i) == KIND_DIRECTIONAL) d = -d;
		const float dir[3] = {d.x, d.y, d.z};
		float diffuse[3], ambient[3];
		for (int c = 0; c < 3; ++c) {
			ambient[c] = matAmbient[c] * lights.m_Ambient[i * 3 + c];
			diffuse[c] = (vertexDiffuse ? 1.0f : matDiffuse[c]) * lights.m_Diffuse[i * 3 + c];
		}
		put(slot.m_nPos, lights.m_Pos + i * 3, 3);
		put(slot.m_nAtten, lights.m_Atten + i * 4, 4);
		put(slot.m_nDir, dir, 3);
		put(slot.m_nCone, lights.m_Spot + i * 3, 3);
		put(slot.m_nDiffuse, diffuse, 3);
		put(slot.m_nAmbient, ambient, 3);
	}
	return layout.Vec4s();
}

void CGLDevice::ApplySceneState(const SSceneDraw& draw) {
	SSceneProgram* program = draw.m_pProgram;
	UseProgram(program->m_nProgram);
	if (draw.m_nDepthTest) {
		glEnable(GL_DEPTH_TEST);
	} else {
		glDisable(GL_DEPTH_TEST);
	}
	glDepthMask(draw.m_nDepthWrite ? GL_TRUE : GL_FALSE);
	// Blending a fragment of full alpha gives the fragment itself: opaque
	// draws skip reading what is under them.
	if (draw.m_nBlend && !draw.m_bOpaque) {
		glEnable(GL_BLEND);
		glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
	} else {
		glDisable(GL_BLEND);
	}
	// OpenGL judges the winding in window coordinates, which run up the screen
	// as ours do: counter-clockwise there is counter-clockwise to the player.
	switch (draw.m_nCull) {
		case CULL_CCW:
			glEnable(GL_CULL_FACE);
			glFrontFace(GL_CW);
			glCullFace(GL_BACK);
			break;
		case CULL_CW:
			glEnable(GL_CULL_FACE);
			glFrontFace(GL_CCW);
			glCullFace(GL_BACK);
			break;
		default:
			glDisable(GL_CULL_FACE);
			break;
	}

	const SSceneUniforms& u = program->m_Uniforms;
	const CMatrix& world = draw.m_matWorld;
	// Row-major storage read as column-major is the transpose, which makes
	// GLSL's M * v equal our row vector v * M.
	glUniformMatrix4fv(u.m_nWorld, 1, GL_FALSE, &world._11);
	const CMatrix& view = draw.m_matView;
	const CMatrix& proj = draw.m_matProj;
	if (!program->m_bCameraSet || std::memcmp(&view, &program->m_matView, sizeof(CMatrix)) != 0 ||
	    std::memcmp(&proj, &program->m_matProj, sizeof(CMatrix)) != 0) {
		glUniformMatrix4fv(u.m_nView, 1, GL_FALSE, &view._11);
		glUniformMatrix4fv(u.m_nProj, 1, GL_FALSE, &proj._11);
		glUniform1i(u.m_nDepthRemap, m_bDepthRemap ? 1 : 0);
		program->m_matView = view;
		program->m_matProj = proj;
		program->m_bCameraSet = true;
	}
	float normalMatrix[9];
	NormalMatrixOf(world, normalMatrix);
	glUniformMatrix3fv(u.m_nNormalMatrix, 1, GL_FALSE, normalMatrix);
	glUniform1i(u.m_nTexTransform, draw.m_bTexTransform ? 1 : 0);
	if (draw.m_bTexTransform) {
		const CMatrix& t = draw.m_matTexture;
		glUniform3f(u.m_nTexRowU, t._11, t._21, t._31);
		glUniform3f(u.m_nTexRowV, t._12, t._22, t._32);
	}
	if (u.m_nConst >= 0) {
		float block[kMaxSceneConstants * 4];
		const int vec4s = FillSceneConstants(*program, draw, block);
		glUniform4fv(u.m_nConst, vec4s, block);
	}
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, draw.m_nTexture);
}

void CGLDevice::DrawQueued(const SSceneDraw& draw) {
	ApplySceneState(draw);
	glBindVertexArray(draw.m_nVao);
	glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
	glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.m_nCount), GL_UNSIGNED_INT,
	               reinterpret_cast<void*>(static_cast<uintptr_t>(draw.m_nFirst * sizeof(uint32_t))));
	glBindVertexArray(0);
}

void CGLDevice::FlushOpaque() {
	if (m_OpaqueQueue.empty()) return;
	// Equal depths keep the order they were asked for in.
	std::stable_sort(m_OpaqueQueue.begin(), m_OpaqueQueue.end(),
	                 [](const SSceneDraw& a, const SSceneDraw& b) { return a.m_fDepth < b.m_fDepth; });
	for (const SSceneDraw& draw : m_OpaqueQueue) DrawQueued(draw);
	m_OpaqueQueue.clear();
}

bool CGLDevice::OutsideView(const SBounds& localBounds) const {
	const CMatrix worldViewProj = GetTransform(TS_WORLD) * GetTransform(TS_VIEW) * GetTransform(TS_PROJECTION);
	return BoundsOutsideView(localBounds, worldViewProj);
}

void CGLDevice::DrawQuadFan(const CVertex vertices[4]) {
	SBounds bounds;
	for (int i = 0; i < 4; ++i) bounds.Add(CVector3(vertices[i].x, vertices[i].y, vertices[i].z));
	if (OutsideView(bounds)) return;
	SSceneDraw draw;
	if (!PrepareSceneDraw(true, false, bounds, &draw)) return;
	for (int i = 0; i < 4; ++i) {
		if ((vertices[i].color >> 24) != 0xFF) draw.m_bOpaque = false;
	}
	SCommand command;
	command.m_eKind = SCommand::QUAD;
	command.m_Draw = draw;
	std::copy(vertices, vertices + 4, command.m_Quad);
	command.m_Rect = FrameRect(bounds, draw.m_matWorld * draw.m_matView * draw.m_matProj);
	Submit(std::move(command));
}

void CGLDevice::DrawSubset(const CMeshGeometry& mesh, uint32_t subset) {
	if (subset >= mesh.m_Subsets.size() || mesh.m_Vertices.empty()) return;
	const CMeshSubset& s = mesh.m_Subsets[subset];
	const uint64_t first = static_cast<uint64_t>(s.m_nFaceStart) * 3;
	const uint64_t count = static_cast<uint64_t>(s.m_nFaceCount) * 3;
	if (count == 0 || first + count > mesh.m_Indices.size()) return;
	const SMeshBuffers* buffers = Upload(mesh);
	if (OutsideView(buffers->m_Bounds)) return;
	// Without vertex colours the colour attribute reads white: the material
	// gives the diffuse when lit, white when not.
	SSceneDraw draw;
	if (!PrepareSceneDraw(mesh.m_bHasVertexColors || GetRenderState(RS_LIGHTING) == 0, true, buffers->m_Bounds,
	                      &draw)) {
		return;
	}
	draw.m_nVao = buffers->m_nVao;
	draw.m_nFirst = first;
	draw.m_nCount = count;
	if (mesh.m_bHasVertexColors && !buffers->m_bOpaqueColors) draw.m_bOpaque = false;
	if (draw.m_bOpaque) {
		// Nearest first by the centre; what surrounds the eye (a sky) goes by its
		// far side, after what it surrounds.
		const SBounds b = TransformBounds(buffers->m_Bounds, draw.m_matWorld * draw.m_matView);
		const bool aroundEye = b.m_vMin.x <= 0.0f && b.m_vMax.x >= 0.0f && b.m_vMin.y <= 0.0f && b.m_vMax.y >= 0.0f &&
		                       b.m_vMin.z <= 0.0f && b.m_vMax.z >= 0.0f;
		draw.m_fDepth = aroundEye ? b.m_vMax.z : (b.m_vMin.z + b.m_vMax.z) * 0.5f;
	}
	SCommand command;
	command.m_eKind = SCommand::MESH;
	command.m_Draw = draw;
	command.m_Rect = FrameRect(buffers->m_Bounds, draw.m_matWorld * draw.m_matView * draw.m_matProj);
	Submit(std::move(command));
}

void CGLDevice::DrawScreenQuad(const CTexture* texture, const CScreenVertex vertices[4]) {
	SCommand command;
	command.m_eKind = SCommand::SCREEN;
	command.m_nScreenTexture = TextureName(texture, nullptr);
	std::copy(vertices, vertices + 4, command.m_Screen);
	// Frame pixels run down from the top; the window's rows run up.
	const double sx = static_cast<double>(m_nViewWidth) / kFrameWidth,
	             sy = static_cast<double>(m_nViewHeight) / kFrameHeight;
	double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
	for (int i = 0; i < 4; ++i) {
		const double x = m_nViewX + vertices[i].x * sx, y = m_nViewY + m_nViewHeight - vertices[i].y * sy;
		x0 = std::min(x0, x);
		x1 = std::max(x1, x);
		y0 = std::min(y0, y);
		y1 = std::max(y1, y);
	}
	if (std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)) {
		auto pixel = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -1e6, 1e6)); };
		command.m_Rect = SPixelRect{pixel(x0) - 1, pixel(y0) - 1, pixel(x1) + 2, pixel(y1) + 2}.Within(ViewRect());
	} else {
		command.m_Rect = ViewRect();
	}
	Submit(std::move(command));
}

void SetContextAttributes(int major, int minor, bool core) {
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, core ? SDL_GL_CONTEXT_PROFILE_CORE : 0);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, core ? SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG : 0);
}

// A 3.3 core context, or null. Older contexts that slipped through are refused.
SDL_GLContext CreateCoreContext(SDL_Window* window) {
	SetContextAttributes(3, 3, true);
	SDL_GLContext context = SDL_GL_CreateContext(window);
	if (!context) return nullptr;
	if (epoxy_gl_version() >= 33) return context;
	SDL_GL_DeleteContext(context);
	return nullptr;
}

}  // namespace

CDevice* CreateGLDevice(CWindow* window, EDeviceError* error, const SGLDeviceOptions& options) {
	if (error) *error = DEVICE_NO_GRAPHICS_SYSTEM;
	SDL_Window* sdlWindow = window ? window->GetSDLWindow() : nullptr;
	if (!sdlWindow || !(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL)) return nullptr;

	SDL_GLContext context = CreateCoreContext(sdlWindow);
	if (!context) {
		// Mesa renders 3.3 in software where the hardware driver cannot.
		setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
		SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 0);
		context = CreateCoreContext(sdlWindow);
	}
	if (!context) {
		// Tell a machine with an old OpenGL from one with none at all.
		SetContextAttributes(2, 1, false);
		SDL_GLContext legacy = SDL_GL_CreateContext(sdlWindow);
		if (legacy) {
			SDL_GL_DeleteContext(legacy);
			if (error) *error = DEVICE_NO_GL33;
		}
		return nullptr;
	}
	SDL_GL_MakeCurrent(sdlWindow, context);
	// The frame loop paces itself; waiting for the retrace would halve its rate on some screens.
	SDL_GL_SetSwapInterval(0);
	CGLDevice* device = new CGLDevice(window, context);
	if (!device->Init(options)) {
		delete device;
		if (error) *error = DEVICE_NO_GL33;
		return nullptr;
	}
	if (error) *error = DEVICE_OK;
	return device;
}

CDevice* CreateGLDevice(CWindow* window, EDeviceError* error) {
	return CreateGLDevice(window, error, SGLDeviceOptions());
}
