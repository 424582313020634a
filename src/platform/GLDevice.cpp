#include "platform/GLDevice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/DrawBounds.h"
#include "platform/GLApi.h"
#include "platform/GLCommand.h"
#include "platform/GLContext.h"
#include "platform/GLFrameReuse.h"
#include "platform/GLFrameTarget.h"
#include "platform/GLSceneDraw.h"
#include "platform/GLShaders.h"
#include "platform/PictureMode.h"
#include "platform/Window.h"

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kLeastVaryingFloats = 64;  // the least OpenGL 3.3 allows

void ColorOf(uint32_t argb, float out[4]) {
	out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
	out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
	out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
	out[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

struct SMeshBuffers {
	GLuint m_nVao = 0;
	GLuint m_nVbo = 0;
	GLuint m_nIbo = 0;
	size_t m_nIndexCount = 0;
	SBounds m_Bounds;             // of every vertex, in the mesh's own space
	bool m_bOpaqueColors = true;  // every vertex colour has full alpha
};

// The device on OpenGL 3.3 core (or ES 3). Each thing the game asks for
// becomes a command with everything that decides its pixels; the frame reuse
// decides whether it is drawn now, later or not at all. Frames are drawn into
// the frame target and shown from there in the window's 4:3 rectangle.
class CGLDevice : public CDevice, private CGLCanvas {
public:
	CGLDevice(CWindow* window, std::unique_ptr<CGLContext> context, const SGLDeviceOptions& options)
	    : m_pWindow(window),
	      m_pContext(std::move(context)),
	      m_bSayPictureMode(options.m_bSayPictureMode),
	      m_Reuse(this, options.m_bReuseStillPictures, options.m_pReusedCommands) {
		m_ePictureMode = options.m_ePictureMode;
	}
	~CGLDevice() override;

	bool Init(const SGLDeviceOptions& options);

	void Clear(uint32_t flags, uint32_t argb, float z) override;
	bool Present() override;
	void DrawQuadFan(const CVertex vertices[4]) override;
	void DrawSubset(const CMeshGeometry& mesh, uint32_t subset) override;
	void DrawScreenQuad(const CTexture* texture, const CScreenVertex vertices[4]) override;
	bool ReadFrame(CImage* out) override;
	void SetFrameCapture(bool capture) override { m_bCapture = capture; }
	EPictureMode GetPictureMode() const override { return m_eModeInUse; }

private:
	// What the frame reuse draws with.
	void Execute(const SCommand& command) override;
	void FlushOpaque() override;
	void ClipTo(const SPixelRect* rect) override;
	const SFrameBuffers& GetFrameBuffers() const override { return m_Target.GetBuffers(); }
	EShaderDialect GetDialect() const override { return m_Target.GetDialect(); }

	void MakeQuadBuffers();
	// At the first thing a frame asks for: the window's size and the picture
	// mode decide the frame's size, and the frame target is made to it.
	void BeginFrame();
	void UseFrameTarget();
	void ShowFrame(bool inPart, const SPixelRect& part);
	void ClearBars();
	void ApplyScissor(int x, int y, int width, int height);
	SPixelRect ViewRect() const;
	SPixelRect FrameRect(const SBounds& bounds, const CMatrix& worldViewProj) const;
	// False when no program could be made for the draw.
	bool PrepareSceneDraw(bool vertexDiffuse, bool hasNormal, const SBounds& localBounds, SSceneDraw* out);
	void DrawQueued(const SSceneDraw& draw);
	bool OutsideView(const SBounds& localBounds) const;
	void GatherLights(const SBounds& worldBounds, SDrawLights* out) const;
	// The uploaded copy; *opaque tells whether every texel has full alpha.
	GLuint TextureName(const CTexture* texture, bool* opaque);
	const SMeshBuffers* Upload(const CMeshGeometry& mesh);
	void CaptureBackBuffer();

	CWindow* m_pWindow;
	std::unique_ptr<CGLContext> m_pContext;
	bool m_bSayPictureMode;
	std::string m_Renderer;
	std::string m_PictureReason;
	CGLFrameTarget m_Target;
	CGLScenePrograms m_Programs;
	GLuint m_nScreenProgram = 0;
	GLuint m_nQuadVao = 0;
	GLuint m_nQuadVbo = 0;
	GLuint m_nScreenVao = 0;
	GLuint m_nScreenVbo = 0;
	GLuint m_nWhiteTexture = 0;
	GLint m_nScreenTextureUniform = -1;
	std::vector<SMeshBuffers> m_Meshes;
	std::vector<GLuint> m_Textures;
	std::unordered_set<GLuint> m_OpaqueTextures;
	// Opaque mesh draws wait here and are drawn nearest first, so that the
	// depth test spares the shading of what they hide; anything else that
	// draws, clears or presents draws them first.
	std::vector<SSceneDraw> m_OpaqueQueue;
	// The window's buffer, and the 4:3 rectangle of it the frame is shown in.
	int m_nDrawableWidth = 0;
	int m_nDrawableHeight = 0;
	SPixelRect m_WindowView;
	// Where the frame is in the frame target, rows down from the top: all of
	// it in fast mode; in sharp mode the target is the window's size and the
	// frame where the window shows it, so that it is drawn pixel for pixel as
	// it would be in the window.
	int m_nViewX = 0, m_nViewY = 0, m_nViewWidth = kFrameWidth, m_nViewHeight = kFrameHeight;
	EPictureMode m_eModeInUse = PICTURE_SHARP;
	EPictureMode m_eModeAskedBefore = PICTURE_AUTO;
	bool m_bModeChosen = false;
	bool m_bFrameBegun = false;
	bool m_bShowWhole = true;          // the next frame is shown whole, bars and all
	bool m_bResized = false;           // the window's size changed since the last frame shown
	bool m_bWindowHoldsFrame = false;  // the window's back buffer holds the last frame shown, bars and all
	bool m_bClipped = false;           // every draw is clipped to m_Clip as well
	SPixelRect m_Clip;
	bool m_bCapture = false;
	CImage m_LastFrame;
	CGLFrameReuse m_Reuse;
};

CGLDevice::~CGLDevice() {
	// With the window already gone the context goes, and its objects with it.
	if (!m_pContext->MakeCurrent()) return;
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
	m_Programs.Release();
	glDeleteProgram(m_nScreenProgram);
	m_Reuse.Release();
	m_Target.Release();
}

bool CGLDevice::Init(const SGLDeviceOptions& options) {
	GLint maxVarying = 0;
	glGetIntegerv(GL_MAX_VARYING_COMPONENTS, &maxVarying);
	// Our projections put depth in 0..1 as the game's matrices were made for;
	// the upper-left origin stores the picture top row first in the frame's
	// buffers, as a window's buffer is stored.
	const bool clipControl = options.m_bAllowClipControl &&
	                         (m_pContext->GetVersion() >= 45 || m_pContext->HasExtension("GL_ARB_clip_control"));
	if (clipControl) glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
	const EShaderDialect dialect = m_pContext->GetShaderDialect();
	m_Renderer = m_pContext->GetRendererName();
	if (!m_Target.Init(dialect, clipControl)) return false;
	m_Programs.Init(dialect, std::max(kLeastVaryingFloats, static_cast<int>(maxVarying)), !clipControl);
	m_nScreenProgram = LinkProgram(ScreenVertexSource(dialect), ScreenFragmentSource(dialect));
	if (!m_nScreenProgram) return false;
	// The plainest and the fullest scene programs prove the rest will build:
	// eight lights of every kind with ambient light take uniforms, eight
	// points without it flat outputs.
	const uint32_t lit = SCENE_LIGHTING | SCENE_NORMALIZE | SCENE_HAS_NORMAL | SCENE_TEXTURED;
	uint32_t fullest =
	    lit | SCENE_VERTEX_DIFFUSE | SCENE_AMBIENT | static_cast<uint32_t>(kMaxSceneLights) << kLightCountShift;
	for (int i = 0; i < kMaxSceneLights; ++i) fullest |= static_cast<uint32_t>(i % 3) << (kLightKindShift + 2 * i);
	const uint32_t points = lit | static_cast<uint32_t>(kMaxSceneLights) << kLightCountShift;
	if (!m_Programs.Get(0) || !m_Programs.Get(fullest) || !m_Programs.Get(points)) return false;
	m_nScreenTextureUniform = glGetUniformLocation(m_nScreenProgram, "uTexture");
	m_Programs.Use(m_nScreenProgram);
	glUniform1i(glGetUniformLocation(m_nScreenProgram, "uRemapClip"), clipControl ? 0 : 1);

	MakeQuadBuffers();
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
	// The frame needs buffers of its own before anything is drawn.
	BeginFrame();
	m_bFrameBegun = false;
	return m_Target.GetBuffers().m_nFramebuffer != 0;
}

// The buffers that scene quads and 2D quads are streamed through.
void CGLDevice::MakeQuadBuffers() {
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
	// ARGB in a little-endian word is B, G, R, A in memory: four bytes, put in
	// order by the vertex shaders (OpenGL ES has no B, G, R, A attributes).
	glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CVertex),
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
	glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CScreenVertex),
	                      reinterpret_cast<void*>(offsetof(CScreenVertex, color)));
	glBindVertexArray(0);
}

void CGLDevice::BeginFrame() {
	if (m_bFrameBegun) return;
	m_bFrameBegun = true;
	int width = 0, height = 0;
	m_pContext->GetDrawableSize(&width, &height);
	width = std::max(1, width);
	height = std::max(1, height);
	if (width != m_nDrawableWidth || height != m_nDrawableHeight) {
		m_nDrawableWidth = width;
		m_nDrawableHeight = height;
		m_bShowWhole = true;
		m_bResized = true;
	}
	// The frame keeps its 4:3 shape inside any window, centred, with black bars.
	const double scale = std::min(static_cast<double>(width) / kFrameWidth, static_cast<double>(height) / kFrameHeight);
	const int viewWidth = std::clamp(static_cast<int>(std::lround(kFrameWidth * scale)), 1, width);
	const int viewHeight = std::clamp(static_cast<int>(std::lround(kFrameHeight * scale)), 1, height);
	const int viewX = (width - viewWidth) / 2, viewY = (height - viewHeight) / 2;
	m_WindowView = SPixelRect{viewX, viewY, viewX + viewWidth, viewY + viewHeight};

	if (!m_bModeChosen || GetAskedPictureMode() != m_eModeAskedBefore) {
		const SPictureChoice choice = ChoosePictureMode(GetAskedPictureMode(), m_Renderer);
		m_PictureReason = choice.m_Reason;
		m_bModeChosen = true;
		m_eModeAskedBefore = GetAskedPictureMode();
		if (choice.m_eMode != m_eModeInUse) m_bShowWhole = true;
		m_eModeInUse = choice.m_eMode;
	}
	const bool fast = m_eModeInUse == PICTURE_FAST;
	const int targetWidth = fast ? kFrameWidth : width, targetHeight = fast ? kFrameHeight : height;
	if (targetWidth != m_Target.GetWidth() || targetHeight != m_Target.GetHeight()) {
		// A target that cannot be made at the new size leaves the old one, scaled.
		if (m_Target.Resize(targetWidth, targetHeight)) m_Reuse.Forget();
		m_bShowWhole = true;
	}
	if (m_Target.GetWidth() == width && m_Target.GetHeight() == height) {
		m_nViewX = viewX;
		m_nViewY = height - viewY - viewHeight;
		m_nViewWidth = viewWidth;
		m_nViewHeight = viewHeight;
	} else {
		m_nViewX = 0;
		m_nViewY = 0;
		m_nViewWidth = m_Target.GetWidth();
		m_nViewHeight = m_Target.GetHeight();
	}
	m_Target.SetView(ViewRect());
	UseFrameTarget();
}

// Everything is drawn into the frame target, at the frame's place there.
void CGLDevice::UseFrameTarget() {
	glBindFramebuffer(GL_FRAMEBUFFER, m_Target.GetBuffers().m_nFramebuffer);
	glViewport(m_nViewX, m_nViewY, m_nViewWidth, m_nViewHeight);
	glEnable(GL_SCISSOR_TEST);
	ApplyScissor(m_nViewX, m_nViewY, m_nViewWidth, m_nViewHeight);
}

void CGLDevice::Clear(uint32_t flags, uint32_t argb, float z) {
	BeginFrame();
	FlushOpaque();
	SCommand command;
	command.m_eKind = SCommand::CLEAR;
	const int viewport[6] = {m_Target.GetWidth(), m_Target.GetHeight(), m_nViewX, m_nViewY,
	                         m_nViewWidth,        m_nViewHeight};
	std::copy(viewport, viewport + 6, command.m_Viewport);
	command.m_nClearFlags = flags;
	command.m_nClearColor = argb;
	command.m_fClearZ = z;
	command.m_Rect = ViewRect();
	m_Reuse.Submit(std::move(command));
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
			m_Programs.Apply(command.m_Draw);
			glBindVertexArray(m_nQuadVao);
			glBindBuffer(GL_ARRAY_BUFFER, m_nQuadVbo);
			// Fresh storage each quad: rewriting the storage an earlier quad of the
			// frame still reads would make a software rasteriser draw everything so far.
			glBufferData(GL_ARRAY_BUFFER, sizeof(CVertex) * 4, command.m_Quad, GL_STREAM_DRAW);
			glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
			glBindVertexArray(0);
			return;
		case SCommand::SCREEN:
			m_Programs.Use(m_nScreenProgram);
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

void CGLDevice::ClipTo(const SPixelRect* rect) {
	m_bClipped = rect != nullptr;
	if (rect) m_Clip = *rect;
	ApplyScissor(m_nViewX, m_nViewY, m_nViewWidth, m_nViewHeight);
}

// Clips to the rectangle, and to the frame reuse's while it asks for that.
void CGLDevice::ApplyScissor(int x, int y, int width, int height) {
	SPixelRect r{x, y, x + width, y + height};
	if (m_bClipped) r = r.Within(m_Clip);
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
	// The frame's rows run down from the top, against the projection's y.
	const SPixelRect r{at(ndc[0], m_nViewX, m_nViewWidth) - 1, at(-ndc[3], m_nViewY, m_nViewHeight) - 1,
	                   at(ndc[2], m_nViewX, m_nViewWidth) + 2, at(-ndc[1], m_nViewY, m_nViewHeight) + 2};
	return r.Within(ViewRect());
}

// What the player sees: the window's back buffer once the frame is in it.
void CGLDevice::CaptureBackBuffer() {
	// Right after a resize the buffer may still have either size: read only
	// what both have, as some drivers fault reading past the buffer.
	int currentWidth = 0, currentHeight = 0;
	m_pContext->GetDrawableSize(&currentWidth, &currentHeight);
	const int w = std::max(1, std::min(m_nDrawableWidth, currentWidth));
	const int h = std::max(1, std::min(m_nDrawableHeight, currentHeight));
	std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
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
	BeginFrame();
	// Said once, for the mode the first frame is shown in.
	if (m_bSayPictureMode) std::fprintf(stderr, "morrowgate: %s\n", m_PictureReason.c_str());
	m_bSayPictureMode = false;
	SPixelRect part;
	const bool drawnInPart = m_Reuse.EndFrame(&part);
	// A window uncovered, resized or shown for the first time shows all of it again.
	const bool exposed = m_pWindow->TakeExposed();
	ShowFrame(drawnInPart && !exposed && !m_bShowWhole, part);
	m_bShowWhole = false;
	m_bResized = false;
	m_bFrameBegun = false;
	return true;
}

// Puts the frame in the window: only what the part of it drawn again reaches,
// where the system can show a part of the back buffer and the back buffer
// still holds the rest, else all of it with the bars.
void CGLDevice::ShowFrame(bool inPart, const SPixelRect& part) {
	// A viewport set on the window's framebuffer makes software drivers ask
	// the window's size again: after a resize the buffer is then the new size.
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glViewport(0, 0, m_nDrawableWidth, m_nDrawableHeight);
	m_Programs.Use(m_Target.GetShowProgram());
	const bool canShowPart = m_pContext->CanShowPart();
	if (inPart && canShowPart && m_bWindowHoldsFrame) {
		const SPixelRect reached = WindowPartOf(part, ViewRect(), m_WindowView);
		if (!reached.Empty()) m_Target.Show(m_WindowView, reached);
		if (m_bCapture) CaptureBackBuffer();
		if (!reached.Empty()) {
			m_pContext->ShowPart(reached.m_nX0, reached.m_nY0, reached.m_nX1 - reached.m_nX0,
			                     reached.m_nY1 - reached.m_nY0);
		}
	} else {
		ClearBars();
		m_Target.Show(m_WindowView, m_WindowView);
		if (m_bCapture) CaptureBackBuffer();
		// A frame drawn in part is likely followed by more: showing it without
		// a swap keeps the back buffer for them. Just after a resize only a
		// swap is sure to show the buffer at the window's new size.
		if (inPart && canShowPart && !m_bResized) {
			m_pContext->ShowPart(0, 0, m_nDrawableWidth, m_nDrawableHeight);
			m_bWindowHoldsFrame = true;
		} else {
			m_pContext->Swap();
			m_bWindowHoldsFrame = false;
		}
	}
	UseFrameTarget();
}

// The window outside the frame's rectangle is black.
void CGLDevice::ClearBars() {
	const SPixelRect& v = m_WindowView;
	const int w = m_nDrawableWidth, h = m_nDrawableHeight;
	const SPixelRect bars[4] = {
	    {0, 0, v.m_nX0, h}, {v.m_nX1, 0, w, h}, {v.m_nX0, 0, v.m_nX1, v.m_nY0}, {v.m_nX0, v.m_nY1, v.m_nX1, h}};
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glEnable(GL_SCISSOR_TEST);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	for (const SPixelRect& bar : bars) {
		if (bar.Empty()) continue;
		glScissor(bar.m_nX0, bar.m_nY0, bar.m_nX1 - bar.m_nX0, bar.m_nY1 - bar.m_nY0);
		glClear(GL_COLOR_BUFFER_BIT);
	}
}

bool CGLDevice::ReadFrame(CImage* out) {
	if (m_LastFrame.m_nWidth <= 0) return false;
	if (out) *out = m_LastFrame;
	return true;
}

GLuint CGLDevice::TextureName(const CTexture* texture, bool* opaque) {
	if (opaque) *opaque = true;
	if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) return m_nWhiteTexture;
	if (OwnsToken(texture->m_pDeviceToken) && texture->m_nDeviceHandle != 0) {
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
	texture->m_pDeviceToken = GetToken();
	m_Textures.push_back(name);
	bool solid = true;
	for (size_t i = 3; i < image.m_Pixels.size() && solid; i += 4) solid = image.m_Pixels[i] == 255;
	if (solid) m_OpaqueTextures.insert(name);
	if (opaque) *opaque = solid;
	return name;
}

const SMeshBuffers* CGLDevice::Upload(const CMeshGeometry& mesh) {
	if (OwnsToken(mesh.m_pDeviceToken) && mesh.m_nDeviceHandle != 0 && mesh.m_nDeviceHandle <= m_Meshes.size()) {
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
		glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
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
	mesh.m_pDeviceToken = GetToken();
	return &m_Meshes.back();
}

// The first eight enabled lights in index order, less those that cannot
// reach the bounds.
void CGLDevice::GatherLights(const SBounds& worldBounds, SDrawLights* out) const {
	int enabled = 0;
	for (const SLightSlot& slot : m_Lights) {
		if (enabled == kMaxSceneLights) break;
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
	draw.m_pProgram = m_Programs.Get(key);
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

void CGLDevice::DrawQueued(const SSceneDraw& draw) {
	m_Programs.Apply(draw);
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
	BeginFrame();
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
	m_Reuse.Submit(std::move(command));
}

void CGLDevice::DrawSubset(const CMeshGeometry& mesh, uint32_t subset) {
	if (subset >= mesh.m_Subsets.size() || mesh.m_Vertices.empty()) return;
	const CMeshSubset& s = mesh.m_Subsets[subset];
	const uint64_t first = static_cast<uint64_t>(s.m_nFaceStart) * 3;
	const uint64_t count = static_cast<uint64_t>(s.m_nFaceCount) * 3;
	if (count == 0 || first + count > mesh.m_Indices.size()) return;
	BeginFrame();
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
	m_Reuse.Submit(std::move(command));
}

void CGLDevice::DrawScreenQuad(const CTexture* texture, const CScreenVertex vertices[4]) {
	BeginFrame();
	SCommand command;
	command.m_eKind = SCommand::SCREEN;
	command.m_nScreenTexture = TextureName(texture, nullptr);
	std::copy(vertices, vertices + 4, command.m_Screen);
	// In frame pixels of 640 x 480, rows down from the top as the frame's buffers run.
	const double sx = static_cast<double>(m_nViewWidth) / kFrameWidth,
	             sy = static_cast<double>(m_nViewHeight) / kFrameHeight;
	double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
	for (int i = 0; i < 4; ++i) {
		const double x = m_nViewX + vertices[i].x * sx, y = m_nViewY + vertices[i].y * sy;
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
	m_Reuse.Submit(std::move(command));
}

}  // namespace

CDevice* CreateGLDevice(CWindow* window, EDeviceError* error, const SGLDeviceOptions& options) {
	std::unique_ptr<CGLContext> context(CreateGLContext(window, options.m_bPartialPresent, error));
	if (!context) return nullptr;
	auto* device = new CGLDevice(window, std::move(context), options);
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
