#include "platform/GLFrameTarget.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The frame over the whole viewport, its top row (the first it stores) at
// the window's top, which is clip space's top or, with clip control's
// upper-left origin, its bottom (DOWN). The coordinate travels as four floats
// and is sampled at its first two: that is the form Mesa's software
// rasteriser recognises as a plain texture fetch and draws on its fast path.
const char* const kShowVertexShader = R"(layout(location = 0) in vec2 aPos;
out vec4 vUV;
void main() {
	vUV = vec4(aPos.x * 0.5 + 0.5, 0.5 - DOWN * aPos.y * 0.5, 0.0, 1.0);
	gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

const char* const kShowFragmentShader = R"(in vec4 vUV;
uniform sampler2D uFrame;
out vec4 fragColor;
void main() {
	fragColor = texture(uFrame, vUV.xy);
}
)";

// Drains earlier errors, so that the next glGetError tells of what follows.
void DrainErrors() {
	for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
}

}  // namespace

bool MakeFrameBuffers(EShaderDialect dialect, int width, int height, SFrameBuffers* out) {
	DeleteFrameBuffers(out);
	DrainErrors();
	glGenTextures(1, &out->m_nColour);
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, out->m_nColour);
	// Desktop OpenGL stores an unsized RGBA texture given B, G, R, A as just that.
	if (dialect == SHADER_DESKTOP) {
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
	} else {
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	}
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glBindTexture(GL_TEXTURE_2D, 0);
	glGenFramebuffers(1, &out->m_nFramebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, out->m_nFramebuffer);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, out->m_nColour, 0);
	glGenRenderbuffers(1, &out->m_nDepth);
	glBindRenderbuffer(GL_RENDERBUFFER, out->m_nDepth);
	// The finest depth the driver draws into: 32 bits where it can (as the
	// window's buffers have on Mesa), else 24.
	bool ok = false;
	for (GLenum format : {static_cast<GLenum>(GL_DEPTH_COMPONENT32), static_cast<GLenum>(GL_DEPTH_COMPONENT24)}) {
		if (format == GL_DEPTH_COMPONENT32 && dialect == SHADER_ES) continue;  // not in OpenGL ES
		DrainErrors();
		glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, out->m_nDepth);
		ok = glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
		if (ok) break;
	}
	glBindRenderbuffer(GL_RENDERBUFFER, 0);
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	if (!ok) {
		DeleteFrameBuffers(out);
		return false;
	}
	out->m_nWidth = width;
	out->m_nHeight = height;
	return true;
}

void DeleteFrameBuffers(SFrameBuffers* buffers) {
	if (buffers->m_nFramebuffer) glDeleteFramebuffers(1, &buffers->m_nFramebuffer);
	if (buffers->m_nColour) glDeleteTextures(1, &buffers->m_nColour);
	if (buffers->m_nDepth) glDeleteRenderbuffers(1, &buffers->m_nDepth);
	*buffers = SFrameBuffers();
}

SPixelRect WindowPartOf(const SPixelRect& part, const SPixelRect& frameView, const SPixelRect& view) {
	const SPixelRect inFrame = part.Within(frameView);
	if (inFrame.Empty()) return SPixelRect();
	const int frameWidth = frameView.m_nX1 - frameView.m_nX0, frameHeight = frameView.m_nY1 - frameView.m_nY0;
	const int viewWidth = view.m_nX1 - view.m_nX0, viewHeight = view.m_nY1 - view.m_nY0;
	// In the frame's own pixels, rows turned to run up from its bottom as the window's do.
	const SPixelRect upward{inFrame.m_nX0 - frameView.m_nX0, frameView.m_nY1 - inFrame.m_nY1,
	                        inFrame.m_nX1 - frameView.m_nX0, frameView.m_nY1 - inFrame.m_nY0};
	if (viewWidth == frameWidth && viewHeight == frameHeight) {
		const SPixelRect moved{upward.m_nX0 + view.m_nX0, upward.m_nY0 + view.m_nY0, upward.m_nX1 + view.m_nX0,
		                       upward.m_nY1 + view.m_nY0};
		return moved.Within(view);
	}
	// A window pixel reads the two frame pixels on each side of where its
	// centre falls; one more frame pixel each side covers any rounding.
	const double sx = static_cast<double>(viewWidth) / frameWidth, sy = static_cast<double>(viewHeight) / frameHeight;
	auto low = [](int at, double scale, int origin) {
		return origin + static_cast<int>(std::floor((at - 1) * scale)) - 1;
	};
	auto high = [](int at, double scale, int origin) {
		return origin + static_cast<int>(std::ceil((at + 1) * scale)) + 1;
	};
	const SPixelRect reached{low(upward.m_nX0, sx, view.m_nX0), low(upward.m_nY0, sy, view.m_nY0),
	                         high(upward.m_nX1, sx, view.m_nX0), high(upward.m_nY1, sy, view.m_nY0)};
	return reached.Within(view);
}

bool CGLFrameTarget::Init(EShaderDialect dialect, bool upperLeftOrigin) {
	m_eDialect = dialect;
	const std::string down = std::string("#define DOWN ") + (upperLeftOrigin ? "-1.0" : "1.0") + "\n";
	m_nProgram =
	    LinkProgram(ShaderPreamble(dialect) + down + kShowVertexShader, ShaderPreamble(dialect) + kShowFragmentShader);
	if (!m_nProgram) return false;
	m_nFrameUniform = glGetUniformLocation(m_nProgram, "uFrame");
	const float corners[8] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
	glGenVertexArrays(1, &m_nVao);
	glGenBuffers(1, &m_nVbo);
	glBindVertexArray(m_nVao);
	glBindBuffer(GL_ARRAY_BUFFER, m_nVbo);
	glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
	glBindVertexArray(0);
	return true;
}

void CGLFrameTarget::Release() {
	DeleteFrameBuffers(&m_Buffers);
	if (m_nProgram) glDeleteProgram(m_nProgram);
	if (m_nVao) glDeleteVertexArrays(1, &m_nVao);
	if (m_nVbo) glDeleteBuffers(1, &m_nVbo);
	m_nProgram = 0;
	m_nVao = 0;
	m_nVbo = 0;
}

bool CGLFrameTarget::Resize(int width, int height) {
	if (width == m_Buffers.m_nWidth && height == m_Buffers.m_nHeight && m_Buffers.m_nFramebuffer) return true;
	return MakeFrameBuffers(m_eDialect, width, height, &m_Buffers);
}

void CGLFrameTarget::Show(const SPixelRect& view, const SPixelRect& windowPart) const {
	const SPixelRect part = windowPart.Within(view);
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
	if (part.Empty()) return;
	const int viewWidth = view.m_nX1 - view.m_nX0, viewHeight = view.m_nY1 - view.m_nY0;
	if (viewWidth == m_View.m_nX1 - m_View.m_nX0 && viewHeight == m_View.m_nY1 - m_View.m_nY0) {
		// The same size: a copy, pixel for pixel, turned the window's way up.
		glDisable(GL_SCISSOR_TEST);
		glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Buffers.m_nFramebuffer);
		const int x0 = m_View.m_nX0 + part.m_nX0 - view.m_nX0, x1 = m_View.m_nX0 + part.m_nX1 - view.m_nX0;
		const int top = m_View.m_nY0 + view.m_nY1 - part.m_nY1, bottom = m_View.m_nY0 + view.m_nY1 - part.m_nY0;
		glBlitFramebuffer(x0, top, x1, bottom, part.m_nX0, part.m_nY1, part.m_nX1, part.m_nY0, GL_COLOR_BUFFER_BIT,
		                  GL_NEAREST);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		return;
	}
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glViewport(view.m_nX0, view.m_nY0, viewWidth, viewHeight);
	glEnable(GL_SCISSOR_TEST);
	glScissor(part.m_nX0, part.m_nY0, part.m_nX1 - part.m_nX0, part.m_nY1 - part.m_nY0);
	glDisable(GL_BLEND);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_CULL_FACE);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glUniform1i(m_nFrameUniform, 0);
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, m_Buffers.m_nColour);
	glBindVertexArray(m_nVao);
	glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
	glBindVertexArray(0);
}
