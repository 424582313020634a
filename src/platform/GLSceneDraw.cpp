#include "platform/GLSceneDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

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

// turnedOver: the clip space was turned over in the shader, which turns the winding too.
void ApplyRenderStates(const SSceneDraw& draw, bool turnedOver) {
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
	// Clip control's upper-left origin keeps that judgement.
	const GLenum cw = turnedOver ? GL_CCW : GL_CW, ccw = turnedOver ? GL_CW : GL_CCW;
	switch (draw.m_nCull) {
		case CULL_CCW:
			glEnable(GL_CULL_FACE);
			glFrontFace(cw);
			glCullFace(GL_BACK);
			break;
		case CULL_CW:
			glEnable(GL_CULL_FACE);
			glFrontFace(ccw);
			glCullFace(GL_BACK);
			break;
		default:
			glDisable(GL_CULL_FACE);
			break;
	}
}

// The shaders of one scene program; 0 when they do not build.
GLuint BuildSceneProgram(EShaderDialect dialect, uint32_t key, const SSceneLayout& layout, bool flat) {
	return LinkProgram(SceneVertexSource(dialect, layout, flat), SceneFragmentSource(dialect, key, layout, flat));
}

}  // namespace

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
	m_nKinds |= static_cast<uint32_t>(LightKindOf(light)) << (2 * i);
}

bool AnyAmbient(const SDrawLights& lights, const CMaterial& material) {
	const float matAmbient[3] = {material.Ambient.r, material.Ambient.g, material.Ambient.b};
	for (int i = 0; i < lights.m_nCount * 3; ++i) {
		if (matAmbient[i % 3] * lights.m_Ambient[i] != 0.0f) return true;
	}
	return false;
}

void CGLScenePrograms::Init(EShaderDialect dialect, int maxVaryingFloats, bool remapClip) {
	m_eDialect = dialect;
	m_nMaxVaryingFloats = maxVaryingFloats;
	m_bRemapClip = remapClip;
}

void CGLScenePrograms::Release() {
	for (const auto& entry : m_Programs) glDeleteProgram(entry.second.m_nProgram);
	m_Programs.clear();
	m_nCurrent = 0;
}

SSceneProgram* CGLScenePrograms::Get(uint32_t key) {
	const auto found = m_Programs.find(key);
	if (found != m_Programs.end()) return found->second.m_nProgram ? &found->second : nullptr;
	SSceneProgram& entry = m_Programs[key];
	// Flat outputs where they fit and build, uniforms read by every pixel otherwise.
	const SSceneLayout layout = SceneLayoutOf(key);
	GLuint p = 0;
	if (FitsFlat(layout, m_nMaxVaryingFloats)) p = BuildSceneProgram(m_eDialect, key, layout, true);
	if (!p) p = BuildSceneProgram(m_eDialect, key, layout, false);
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
	u.m_nRemapClip = glGetUniformLocation(p, "uRemapClip");
	u.m_nConst = glGetUniformLocation(p, "uConst");
	Use(p);
	glUniform1i(glGetUniformLocation(p, "uTexture"), 0);
	return &entry;
}

void CGLScenePrograms::Use(GLuint program) {
	if (program == m_nCurrent) return;
	glUseProgram(program);
	m_nCurrent = program;
}

void CGLScenePrograms::Apply(const SSceneDraw& draw) {
	SSceneProgram* program = draw.m_pProgram;
	Use(program->m_nProgram);
	ApplyRenderStates(draw, m_bRemapClip);

	const SSceneUniforms& u = program->m_Uniforms;
	const CMatrix& world = draw.m_matWorld;
	// Row-major storage read as column-major is the transpose, which makes
	// GLSL's M * v equal our row vector v * M.
	glUniformMatrix4fv(u.m_nWorld, 1, GL_FALSE, &world._11);
	const CMatrix& view = draw.m_matView;
	const CMatrix& proj = draw.m_matProj;
	if (!program->m_bCameraSet || view != program->m_matView || proj != program->m_matProj) {
		glUniformMatrix4fv(u.m_nView, 1, GL_FALSE, &view._11);
		glUniformMatrix4fv(u.m_nProj, 1, GL_FALSE, &proj._11);
		glUniform1i(u.m_nRemapClip, m_bRemapClip ? 1 : 0);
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
