#include "platform/GLDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Window.h"

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kMaxLights = static_cast<int>(CDevice::kMaxActiveLights);

const char* const kSceneVertexShader = R"(#version 330 core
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
}
)";

const char* const kSceneFragmentShader = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uLighting;
uniform bool uNormalize;
uniform bool uHasNormal;
uniform bool uVertexDiffuse;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec3 uLightPos[8];
uniform vec3 uLightDir[8];
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightAmbient[8];
uniform vec4 uLightAtten[8];
uniform vec3 uLightSpot[8];
out vec4 fragColor;
void main() {
	vec4 diffuse = uVertexDiffuse ? vColor : uMatDiffuse;
	vec4 color;
	if (uLighting) {
		vec3 n = uNormalize ? normalize(vNormal) : vNormal;
		vec3 sum = uMatEmissive.rgb;
		for (int i = 0; i < uLightCount; ++i) {
			vec3 l;
			float atten = 1.0;
			if (uLightType[i] == 3) {
				l = -normalize(uLightDir[i]);
			} else {
				vec3 toLight = uLightPos[i] - vWorldPos;
				float d = length(toLight);
				if (d > uLightAtten[i].w) continue;
				l = d > 0.0 ? toLight / d : vec3(0.0);
				float den = uLightAtten[i].x + uLightAtten[i].y * d + uLightAtten[i].z * d * d;
				atten = den > 0.0 ? 1.0 / den : 1.0;
				if (uLightType[i] == 2) {
					float rho = dot(-l, normalize(uLightDir[i]));
					if (rho <= uLightSpot[i].y) continue;
					if (rho < uLightSpot[i].x) {
						atten *= pow((rho - uLightSpot[i].y) / (uLightSpot[i].x - uLightSpot[i].y), uLightSpot[i].z);
					}
				}
			}
			sum += atten * uMatAmbient.rgb * uLightAmbient[i];
			if (uHasNormal) sum += atten * diffuse.rgb * uLightDiffuse[i] * max(dot(n, l), 0.0);
		}
		color = vec4(clamp(sum, 0.0, 1.0), diffuse.a);
	} else {
		color = diffuse;
	}
	fragColor = color * texture(uTexture, vUV);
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

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource) {
	const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource);
	const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
	if (!vs || !fs) {
		if (vs) glDeleteShader(vs);
		if (fs) glDeleteShader(fs);
		return 0;
	}
	const GLuint program = glCreateProgram();
	glAttachShader(program, vs);
	glAttachShader(program, fs);
	glLinkProgram(program);
	glDeleteShader(vs);
	glDeleteShader(fs);
	GLint ok = GL_FALSE;
	glGetProgramiv(program, GL_LINK_STATUS, &ok);
	if (ok == GL_TRUE) return program;
	char log[2048] = {};
	glGetProgramInfoLog(program, sizeof(log), nullptr, log);
	std::fprintf(stderr, "OpenGL program did not link: %s\n", log);
	glDeleteProgram(program);
	return 0;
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
		(e * i - f * h) * s, -(d * i - f * g) * s, (d * h - e * g) * s,
		-(b * i - c * h) * s, (a * i - c * g) * s, -(a * h - b * g) * s,
		(b * f - c * e) * s, -(a * f - c * d) * s, (a * e - b * d) * s,
	};
	std::memcpy(out, cof, sizeof(cof));
}

struct SMeshBuffers {
	GLuint m_nVao = 0;
	GLuint m_nVbo = 0;
	GLuint m_nIbo = 0;
	size_t m_nIndexCount = 0;
};

struct SSceneUniforms {
	GLint m_nWorld = -1, m_nView = -1, m_nProj = -1, m_nNormalMatrix = -1;
	GLint m_nTexTransform = -1, m_nTexRowU = -1, m_nTexRowV = -1, m_nDepthRemap = -1;
	GLint m_nTexture = -1, m_nLighting = -1, m_nNormalize = -1, m_nHasNormal = -1, m_nVertexDiffuse = -1;
	GLint m_nMatDiffuse = -1, m_nMatAmbient = -1, m_nMatEmissive = -1;
	GLint m_nLightCount = -1, m_nLightType = -1, m_nLightPos = -1, m_nLightDir = -1, m_nLightDiffuse = -1;
	GLint m_nLightAmbient = -1, m_nLightAtten = -1, m_nLightSpot = -1;
};

class CGLDevice : public CDevice {
public:
	CGLDevice(CWindow* window, SDL_GLContext context) : m_pWindow(window), m_pContext(context) {}
	~CGLDevice() override;

	bool Init(bool allowClipControl);

	void Clear(uint32_t flags, uint32_t argb, float z) override;
	bool Present() override;
	void DrawQuadFan(const CVertex vertices[4]) override;
	void DrawSubset(const CMeshGeometry& mesh, uint32_t subset) override;
	void DrawScreenQuad(const CTexture* texture, const CScreenVertex vertices[4]) override;
	bool ReadFrame(CImage* out) override;
	void SetFrameCapture(bool capture) override { m_bCapture = capture; }

private:
	void UpdateViewport();
	void ApplySceneState(bool vertexDiffuse, bool hasNormal);
	void ApplyLights();
	void BindTexture(const CTexture* texture);
	const SMeshBuffers* Upload(const CMeshGeometry& mesh);
	void CaptureBackBuffer();

	CWindow* m_pWindow;
	SDL_GLContext m_pContext;
	GLuint m_nSceneProgram = 0;
	GLuint m_nScreenProgram = 0;
	GLuint m_nQuadVao = 0;
	GLuint m_nQuadVbo = 0;
	GLuint m_nScreenVao = 0;
	GLuint m_nScreenVbo = 0;
	GLuint m_nWhiteTexture = 0;
	GLint m_nScreenTextureUniform = -1;
	SSceneUniforms m_Uniforms;
	bool m_bDepthRemap = false;
	std::vector<SMeshBuffers> m_Meshes;
	std::vector<GLuint> m_Textures;
	int m_nDrawableWidth = kFrameWidth;
	int m_nDrawableHeight = kFrameHeight;
	int m_nViewX = 0, m_nViewY = 0, m_nViewWidth = kFrameWidth, m_nViewHeight = kFrameHeight;
	bool m_bCapture = false;
	CImage m_LastFrame;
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
	glDeleteProgram(m_nSceneProgram);
	glDeleteProgram(m_nScreenProgram);
	SDL_GL_DeleteContext(m_pContext);
}

bool CGLDevice::Init(bool allowClipControl) {
	m_nSceneProgram = LinkProgram(kSceneVertexShader, kSceneFragmentShader);
	m_nScreenProgram = LinkProgram(kScreenVertexShader, kScreenFragmentShader);
	if (!m_nSceneProgram || !m_nScreenProgram) return false;

	SSceneUniforms& u = m_Uniforms;
	const GLuint p = m_nSceneProgram;
	u.m_nWorld = glGetUniformLocation(p, "uWorld");
	u.m_nView = glGetUniformLocation(p, "uView");
	u.m_nProj = glGetUniformLocation(p, "uProj");
	u.m_nNormalMatrix = glGetUniformLocation(p, "uNormalMatrix");
	u.m_nTexTransform = glGetUniformLocation(p, "uTexTransform");
	u.m_nTexRowU = glGetUniformLocation(p, "uTexRowU");
	u.m_nTexRowV = glGetUniformLocation(p, "uTexRowV");
	u.m_nDepthRemap = glGetUniformLocation(p, "uDepthRemap");
	u.m_nTexture = glGetUniformLocation(p, "uTexture");
	u.m_nLighting = glGetUniformLocation(p, "uLighting");
	u.m_nNormalize = glGetUniformLocation(p, "uNormalize");
	u.m_nHasNormal = glGetUniformLocation(p, "uHasNormal");
	u.m_nVertexDiffuse = glGetUniformLocation(p, "uVertexDiffuse");
	u.m_nMatDiffuse = glGetUniformLocation(p, "uMatDiffuse");
	u.m_nMatAmbient = glGetUniformLocation(p, "uMatAmbient");
	u.m_nMatEmissive = glGetUniformLocation(p, "uMatEmissive");
	u.m_nLightCount = glGetUniformLocation(p, "uLightCount");
	u.m_nLightType = glGetUniformLocation(p, "uLightType");
	u.m_nLightPos = glGetUniformLocation(p, "uLightPos");
	u.m_nLightDir = glGetUniformLocation(p, "uLightDir");
	u.m_nLightDiffuse = glGetUniformLocation(p, "uLightDiffuse");
	u.m_nLightAmbient = glGetUniformLocation(p, "uLightAmbient");
	u.m_nLightAtten = glGetUniformLocation(p, "uLightAtten");
	u.m_nLightSpot = glGetUniformLocation(p, "uLightSpot");
	m_nScreenTextureUniform = glGetUniformLocation(m_nScreenProgram, "uTexture");

	// Our projections put depth in 0..1 as the game's matrices were made for.
	const bool clipControl = allowClipControl && (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"));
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
	UpdateViewport();
	GLbitfield mask = 0;
	if (flags & CLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
	if (flags & CLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
	if (!mask) return;
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDepthMask(GL_TRUE);
	if (flags & CLEAR_TARGET) {
		// The bars outside the frame stay black whatever the game clears to.
		glDisable(GL_SCISSOR_TEST);
		glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
		glClear(GL_COLOR_BUFFER_BIT);
		glEnable(GL_SCISSOR_TEST);
	}
	float c[4];
	ColorOf(argb, c);
	glClearColor(c[0], c[1], c[2], c[3]);
	glClearDepth(std::clamp(z, 0.0f, 1.0f));
	glClear(mask);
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
	if (m_bCapture) CaptureBackBuffer();
	SDL_GL_SwapWindow(m_pWindow->GetSDLWindow());
	return true;
}

bool CGLDevice::ReadFrame(CImage* out) {
	if (m_LastFrame.m_nWidth <= 0) return false;
	if (out) *out = m_LastFrame;
	return true;
}

void CGLDevice::BindTexture(const CTexture* texture) {
	glActiveTexture(GL_TEXTURE0);
	if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) {
		glBindTexture(GL_TEXTURE_2D, m_nWhiteTexture);
		return;
	}
	if (texture->m_nDeviceSerial == GetSerial() && texture->m_nDeviceHandle != 0) {
		glBindTexture(GL_TEXTURE_2D, texture->m_nDeviceHandle);
		return;
	}
	const CImage& image = texture->GetImage();
	GLuint name = 0;
	glGenTextures(1, &name);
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
	m_Meshes.push_back(buffers);
	mesh.m_nDeviceHandle = static_cast<uint32_t>(m_Meshes.size());
	mesh.m_nDeviceSerial = GetSerial();
	return &m_Meshes.back();
}

void CGLDevice::ApplyLights() {
	int types[kMaxLights] = {};
	float pos[kMaxLights * 3] = {}, dir[kMaxLights * 3] = {}, diffuse[kMaxLights * 3] = {}, ambient[kMaxLights * 3] = {};
	float atten[kMaxLights * 4] = {}, spot[kMaxLights * 3] = {};
	int count = 0;
	for (const SLightSlot& slot : m_Lights) {
		if (count == kMaxLights) break;
		if (!slot.m_bEnabled) continue;
		CLight light = slot.m_Light;
		if (!slot.m_bSet) {
			// A light enabled before it was set shines white from behind the viewer, as it always has.
			light = CLight();
			light.Type = LIGHT_DIRECTIONAL;
			light.Diffuse = CColorValue{1.0f, 1.0f, 1.0f, 0.0f};
			light.Direction = CVector3(0.0f, 0.0f, 1.0f);
		}
		types[count] = light.Type;
		pos[count * 3 + 0] = light.Position.x;
		pos[count * 3 + 1] = light.Position.y;
		pos[count * 3 + 2] = light.Position.z;
		dir[count * 3 + 0] = light.Direction.x;
		dir[count * 3 + 1] = light.Direction.y;
		dir[count * 3 + 2] = light.Direction.z;
		diffuse[count * 3 + 0] = light.Diffuse.r;
		diffuse[count * 3 + 1] = light.Diffuse.g;
		diffuse[count * 3 + 2] = light.Diffuse.b;
		ambient[count * 3 + 0] = light.Ambient.r;
		ambient[count * 3 + 1] = light.Ambient.g;
		ambient[count * 3 + 2] = light.Ambient.b;
		atten[count * 4 + 0] = light.Attenuation0;
		atten[count * 4 + 1] = light.Attenuation1;
		atten[count * 4 + 2] = light.Attenuation2;
		atten[count * 4 + 3] = light.Range;
		spot[count * 3 + 0] = std::cos(light.Theta * 0.5f);
		spot[count * 3 + 1] = std::cos(light.Phi * 0.5f);
		spot[count * 3 + 2] = light.Falloff;
		++count;
	}
	const SSceneUniforms& u = m_Uniforms;
	glUniform1i(u.m_nLightCount, count);
	if (count == 0) return;
	glUniform1iv(u.m_nLightType, count, types);
	glUniform3fv(u.m_nLightPos, count, pos);
	glUniform3fv(u.m_nLightDir, count, dir);
	glUniform3fv(u.m_nLightDiffuse, count, diffuse);
	glUniform3fv(u.m_nLightAmbient, count, ambient);
	glUniform4fv(u.m_nLightAtten, count, atten);
	glUniform3fv(u.m_nLightSpot, count, spot);
}

void CGLDevice::ApplySceneState(bool vertexDiffuse, bool hasNormal) {
	glUseProgram(m_nSceneProgram);
	if (GetRenderState(RS_ZENABLE)) {
		glEnable(GL_DEPTH_TEST);
	} else {
		glDisable(GL_DEPTH_TEST);
	}
	glDepthMask(GetRenderState(RS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
	if (GetRenderState(RS_ALPHABLENDENABLE)) {
		glEnable(GL_BLEND);
		glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
	} else {
		glDisable(GL_BLEND);
	}
	// OpenGL judges the winding in window coordinates, which run up the screen
	// as ours do: counter-clockwise there is counter-clockwise to the player.
	switch (GetRenderState(RS_CULLMODE)) {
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

	const SSceneUniforms& u = m_Uniforms;
	const CMatrix& world = GetTransform(TS_WORLD);
	// Row-major storage read as column-major is the transpose, which makes
	// GLSL's M * v equal our row vector v * M.
	glUniformMatrix4fv(u.m_nWorld, 1, GL_FALSE, &world._11);
	glUniformMatrix4fv(u.m_nView, 1, GL_FALSE, &GetTransform(TS_VIEW)._11);
	glUniformMatrix4fv(u.m_nProj, 1, GL_FALSE, &GetTransform(TS_PROJECTION)._11);
	float normalMatrix[9];
	NormalMatrixOf(world, normalMatrix);
	glUniformMatrix3fv(u.m_nNormalMatrix, 1, GL_FALSE, normalMatrix);
	const bool texTransform = GetTextureTransformFlags() == TTF_COUNT2;
	glUniform1i(u.m_nTexTransform, texTransform ? 1 : 0);
	if (texTransform) {
		const CMatrix& t = GetTransform(TS_TEXTURE0);
		glUniform3f(u.m_nTexRowU, t._11, t._21, t._31);
		glUniform3f(u.m_nTexRowV, t._12, t._22, t._32);
	}
	glUniform1i(u.m_nDepthRemap, m_bDepthRemap ? 1 : 0);
	glUniform1i(u.m_nTexture, 0);
	const bool lighting = GetRenderState(RS_LIGHTING) != 0;
	glUniform1i(u.m_nLighting, lighting ? 1 : 0);
	glUniform1i(u.m_nNormalize, GetRenderState(RS_NORMALIZENORMALS) ? 1 : 0);
	glUniform1i(u.m_nHasNormal, hasNormal ? 1 : 0);
	glUniform1i(u.m_nVertexDiffuse, vertexDiffuse ? 1 : 0);
	const CMaterial& material = GetMaterial();
	glUniform4f(u.m_nMatDiffuse, material.Diffuse.r, material.Diffuse.g, material.Diffuse.b, material.Diffuse.a);
	glUniform4f(u.m_nMatAmbient, material.Ambient.r, material.Ambient.g, material.Ambient.b, material.Ambient.a);
	glUniform4f(u.m_nMatEmissive, material.Emissive.r, material.Emissive.g, material.Emissive.b, material.Emissive.a);
	if (lighting) {
		ApplyLights();
	} else {
		glUniform1i(u.m_nLightCount, 0);
	}
	BindTexture(GetTexture());
}

void CGLDevice::DrawQuadFan(const CVertex vertices[4]) {
	ApplySceneState(true, false);
	glBindVertexArray(m_nQuadVao);
	glBindBuffer(GL_ARRAY_BUFFER, m_nQuadVbo);
	glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(CVertex) * 4, vertices);
	glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
	glBindVertexArray(0);
}

void CGLDevice::DrawSubset(const CMeshGeometry& mesh, uint32_t subset) {
	if (subset >= mesh.m_Subsets.size() || mesh.m_Vertices.empty()) return;
	const CMeshSubset& s = mesh.m_Subsets[subset];
	const uint64_t first = static_cast<uint64_t>(s.m_nFaceStart) * 3;
	const uint64_t count = static_cast<uint64_t>(s.m_nFaceCount) * 3;
	if (count == 0 || first + count > mesh.m_Indices.size()) return;
	const SMeshBuffers* buffers = Upload(mesh);
	// Without vertex colours the colour attribute reads white: the material
	// gives the diffuse when lit, white when not.
	ApplySceneState(mesh.m_bHasVertexColors || GetRenderState(RS_LIGHTING) == 0, true);
	glBindVertexArray(buffers->m_nVao);
	glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
	glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
	               reinterpret_cast<void*>(static_cast<uintptr_t>(first * sizeof(uint32_t))));
	glBindVertexArray(0);
}

void CGLDevice::DrawScreenQuad(const CTexture* texture, const CScreenVertex vertices[4]) {
	glUseProgram(m_nScreenProgram);
	glDisable(GL_DEPTH_TEST);
	glDepthMask(GL_FALSE);
	glDisable(GL_CULL_FACE);
	glEnable(GL_BLEND);
	glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
	glUniform1i(m_nScreenTextureUniform, 0);
	BindTexture(texture);
	glBindVertexArray(m_nScreenVao);
	glBindBuffer(GL_ARRAY_BUFFER, m_nScreenVbo);
	glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(CScreenVertex) * 4, vertices);
	glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
	glBindVertexArray(0);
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
	if (!device->Init(options.m_bAllowClipControl)) {
		delete device;
		if (error) *error = DEVICE_NO_GL33;
		return nullptr;
	}
	if (error) *error = DEVICE_OK;
	return device;
}

CDevice* CreateGLDevice(CWindow* window, EDeviceError* error) { return CreateGLDevice(window, error, SGLDeviceOptions()); }
