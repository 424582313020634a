#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/Device.h"
#include "platform/GLApi.h"
#include "platform/GLSceneDraw.h"

// Pixels from (x0, y0) up to but not including (x1, y1) as a framebuffer
// counts them: in the window rows run up from the bottom, in the frame's own
// buffers (which store the picture top row first) down from the top.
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
	SPixelRect m_Rect;  // the frame pixels it may touch (worked out from the rest)

	// Whether it draws the opaque meshes waiting before it first: everything
	// but an opaque mesh, which waits with them.
	bool Flushes() const { return m_eKind != MESH || !m_Draw.m_bOpaque; }
};
