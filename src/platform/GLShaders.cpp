/*
 * Writes the GLSL text for lit 3D draws and for 2D drawing, and compiles and links it. A scene
 * program is made for one 32-bit key: the key gives a layout, which places the material and light
 * values in one block of floats, and both shader texts are built around that layout. The shader
 * bodies are fixed, and what differs reaches them as #defines put in front. Both shaders and the
 * code that fills the block must use the same layout, or pixels read the wrong floats. A failed
 * compile or link prints its log and yields 0.
 */
#include "platform/GLShaders.h"

#include <cstdio>

namespace {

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
uniform bool uRemapClip;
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
	vColor = aColor.bgra;  // the bytes of an ARGB word, lowest first
	vec4 clip = uProj * (uView * world);
	// Without clip control: depth from 0..1 onto -1..1, and the picture
	// turned over so that its top row is stored first.
	if (uRemapClip) clip = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);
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
const char* const kSceneFragmentShader = R"(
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

// Positions come in pixels of a 640 x 480 picture, rows running down: (0, 0) becomes (-1, 1) and
// (640, 480) becomes (1, -1). With uRemapClip the y is negated, so row 0 lands at -1 and the top
// row is stored first, matching what the scene's vertex shader does under the same flag.
const char* const kScreenVertexShader = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform bool uRemapClip;
out vec2 vUV;
out vec4 vColor;
void main() {
	vUV = aUV;
	vColor = aColor.bgra;  // the bytes of an ARGB word, lowest first
	float y = 1.0 - aPos.y / 240.0;
	gl_Position = vec4(aPos.x / 320.0 - 1.0, uRemapClip ? -y : y, 0.0, 1.0);
}
)";

// The texture is sampled without a switch, unlike the scene shader's TEXTURED: a plain coloured
// shape comes out in its own colour only if the texel read is opaque white.
const char* const kScreenFragmentShader = R"(in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
	fragColor = vColor * texture(uTexture, vUV);
}
)";

// The GLSL vector of n floats of the block from the given place; a zero
// vector for a value the layout leaves out.
std::string ConstantAt(int at, int n) {
	const std::string type = "vec" + std::to_string(n);
	if (at < 0) return type + "(0.0)";
	const char* const lanes = "xyzw";
	// The value lies inside one vec4, so a swizzle reads it: place 4 with n = 3 gives C[1].xyz.
	if (at % 4 + n <= 4) return "C[" + std::to_string(at / 4) + "]." + std::string(lanes + at % 4, n);
	std::string parts;
	// The value straddles two vec4s and is gathered float by float: place 7 with n = 3 gives
	// vec3(C[1].w, C[2].x, C[2].y). This is what lets the layout pack values without padding.
	for (int k = 0; k < n; ++k) {
		if (k) parts += ", ";
		parts += "C[" + std::to_string((at + k) / 4) + "]." + lanes[(at + k) % 4];
	}
	return type + "(" + parts + ")";
}

// What both shaders of a scene program begin with.
std::string SceneShaderDefines(EShaderDialect dialect, const SSceneLayout& layout, bool flat) {
	// The preamble has to come first, since GLSL accepts #version only ahead of the other code.
	// FLAT_CONSTANTS stays 0 for an empty block even when flat is asked for, because GLSL has no
	// arrays of length zero.
	return ShaderPreamble(dialect) + "#define CONSTANTS " + std::to_string(layout.Vec4s()) +
	       "\n#define FLAT_CONSTANTS " + std::string(flat && layout.Vec4s() > 0 ? "1" : "0") + "\n";
}

// The calls that sum the draw's lights, one a light in the key's order.
std::string LightCalls(uint32_t key, const SSceneLayout& layout) {
	// The text becomes the value of the ADD_LIGHTS macro, so it must stay on one line: a line
	// break would end the #define. The names n, diffuse and sum are locals of the fragment
	// shader's main. With no lights the macro is empty and sum keeps just the emissive colour.
	std::string calls;
	for (int i = 0; i < LightCountOf(key); ++i) {
		const SSceneLayout::SLight& light = layout.m_Lights[i];
		const std::string colours = ConstantAt(light.m_nDiffuse, 3) + ", " + ConstantAt(light.m_nAmbient, 3);
		const ELightKind kind = LightKindOf(key, i);
		if (kind == KIND_DIRECTIONAL) {
			calls += "AddDirectional(" + ConstantAt(light.m_nDir, 3) + ", " + colours + ", n, diffuse.rgb, sum); ";
		} else {
			// Point and spot lights share one function. A point light passes false for spot, and
			// the zero vectors that stand for its direction and cone are then never read.
			calls += "AddPoint(" + ConstantAt(light.m_nPos, 3) + ", " + ConstantAt(light.m_nAtten, 4) + ", " + colours +
			         (kind == KIND_SPOT ? ", true, " : ", false, ") + ConstantAt(light.m_nDir, 3) + ", " +
			         ConstantAt(light.m_nCone, 3) + ", n, diffuse.rgb, sum); ";
		}
	}
	return calls;
}

GLuint CompileShader(GLenum kind, const std::string& text) {
	const GLuint shader = glCreateShader(kind);
	const char* source = text.c_str();
	glShaderSource(shader, 1, &source, nullptr);
	glCompileShader(shader);
	GLint ok = GL_FALSE;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	// On success the shader belongs to the caller, which has to delete it; on failure it is
	// deleted here and 0 is returned.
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
	// OpenGL keeps a deleted shader alive while it is attached to a program. Detaching here,
	// whether or not the link worked, lets the caller's glDeleteShader free it at once.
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

}  // namespace

std::string ShaderPreamble(EShaderDialect dialect) {
	// OpenGL ES gives fragment shaders no default precision for floats, so without the precision
	// line their float declarations would not compile.
	if (dialect == SHADER_ES) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
	return "#version 330 core\n";
}

// SDrawLights::Add packs the result into two bits for each light, so the values of ELightKind must
// stay below 4.
ELightKind LightKindOf(const CLight& light) {
	if (light.Type == LIGHT_DIRECTIONAL) return KIND_DIRECTIONAL;
	if (light.Type == LIGHT_SPOT) return KIND_SPOT;
	return KIND_POINT;  // every other type lights as a point, as it always has
}

// Hands out places in the block one after another, in floats. For a lit key with material diffuse,
// ambient and one directional light: diffuse at 0, emissive at 4, direction at 7, light diffuse at
// 10, ambient at 13, 16 floats in total. FillSceneConstants writes to these places and ConstantAt
// reads from them, so a value added here needs both.
SSceneLayout SceneLayoutOf(uint32_t key) {
	SSceneLayout layout;
	auto take = [&layout](int floats) {
		const int at = layout.m_nFloats;
		layout.m_nFloats += floats;
		return at;
	};
	// With vertex colours the shader takes the diffuse, alpha included, from vColor and needs no
	// place for the material's.
	if (!(key & SCENE_VERTEX_DIFFUSE)) layout.m_nDiffuse = take(4);
	if (!(key & SCENE_LIGHTING)) return layout;
	layout.m_nEmissive = take(3);
	for (int i = 0; i < LightCountOf(key); ++i) {
		SSceneLayout::SLight& light = layout.m_Lights[i];
		const ELightKind kind = LightKindOf(key, i);
		if (kind != KIND_DIRECTIONAL) {
			// A directional light has neither position nor range: AddDirectional takes only the
			// direction towards it.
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

// The 16 leaves room for the vertex shader's four other outputs at four floats each. With 64
// floats available, 12 vec4s of constants just fit (48 + 16) and 13 do not; the caller then builds
// the program with uniforms read by the fragment shader.
bool FitsFlat(const SSceneLayout& layout, int maxVaryingFloats) { return layout.Vec4s() * 4 + 16 <= maxVaryingFloats; }

// The flat argument must match the one given to SceneFragmentSource: the vertex shader writes
// vConst only when it is set, and the fragment shader declares it as an input under the same
// condition.
std::string SceneVertexSource(EShaderDialect dialect, const SSceneLayout& layout, bool flat) {
	return SceneShaderDefines(dialect, layout, flat) + kSceneVertexShader;
}

std::string SceneFragmentSource(EShaderDialect dialect, uint32_t key, const SSceneLayout& layout, bool flat) {
	std::string source = SceneShaderDefines(dialect, layout, flat);
	auto define = [&source](const char* name, const std::string& value) {
		source += "#define " + std::string(name) + " " + value + "\n";
	};
	// The switches are written as 0 or 1 rather than left undefined, since the shader tests them
	// with #if and not #ifdef.
	define("LIGHTING", (key & SCENE_LIGHTING) ? "1" : "0");
	define("NORMALIZE", (key & SCENE_NORMALIZE) ? "1" : "0");
	define("HAS_NORMAL", (key & SCENE_HAS_NORMAL) ? "1" : "0");
	define("VERTEX_DIFFUSE", (key & SCENE_VERTEX_DIFFUSE) ? "1" : "0");
	define("TEXTURED", (key & SCENE_TEXTURED) ? "1" : "0");
	define("AMBIENT", (key & SCENE_AMBIENT) ? "1" : "0");
	// This may expand to C[0].xyzw although C is defined further down, in the shader body: a
	// macro's text is expanded where it is used, and by then C is known.
	define("MAT_DIFFUSE", ConstantAt(layout.m_nDiffuse, 4));
	define("MAT_EMISSIVE", ConstantAt(layout.m_nEmissive, 3));
	define("LIGHT_COUNT", std::to_string(LightCountOf(key)));
	define("ADD_LIGHTS", LightCalls(key, layout));
	return source + kSceneFragmentShader;
}

std::string ScreenVertexSource(EShaderDialect dialect) { return ShaderPreamble(dialect) + kScreenVertexShader; }

std::string ScreenFragmentSource(EShaderDialect dialect) { return ShaderPreamble(dialect) + kScreenFragmentShader; }

GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource) {
	const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource);
	const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
	// Both shaders are compiled before either result is tested, so errors in both are printed in
	// one run. A linked program no longer needs its shaders, which is why they are deleted below
	// on success as well as on failure.
	const GLuint program = vs && fs ? LinkShaders(vs, fs) : 0;
	if (vs) glDeleteShader(vs);
	if (fs) glDeleteShader(fs);
	return program;
}
