#include "platform/WindowIcon.h"

#include <algorithm>
#include <cmath>

namespace {

struct SColor {
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
};

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

float SmoothStep(float edge0, float edge1, float x) {
	const float t = Clamp01((x - edge0) / (edge1 - edge0));
	return t * t * (3.0f - 2.0f * t);
}

float Cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

// The drop in unit coordinates: a round belly below and a point above, the
// point's sides tangent to the belly.
class CDropShape {
public:
	CDropShape() {
		const float d = m_fCy - m_fTipY;
		const float a = std::acos(m_fR / d);
		m_fPx = m_fR * std::sin(a);
		m_fPy = m_fCy - m_fR * std::cos(a);
	}

	bool Contains(float x, float y) const {
		const float dx = x - m_fCx;
		const float dy = y - m_fCy;
		if (dx * dx + dy * dy <= m_fR * m_fR) return true;
		if (y < m_fTipY || y > m_fCy) return false;
		// Inside the triangle tip, left tangent point, right tangent point.
		const float lx = m_fCx - m_fPx;
		const float rx = m_fCx + m_fPx;
		const float c1 = Cross(lx - m_fCx, m_fPy - m_fTipY, x - m_fCx, y - m_fTipY);
		const float c2 = Cross(rx - m_fCx, m_fPy - m_fTipY, x - m_fCx, y - m_fTipY);
		return c1 <= 0.0f && c2 >= 0.0f && y <= m_fPy;
	}

	// The colour of the water at a point inside the drop.
	SColor Shade(float x, float y) const {
		// A sphere around the belly, stretched upwards into the point.
		const float nx = (x - m_fCx) / m_fR;
		const float ny = (y - m_fCy) / (y < m_fCy ? (m_fCy - m_fTipY) : m_fR);
		const float rr = std::min(1.0f, nx * nx + ny * ny);
		const float nz = std::sqrt(1.0f - rr);
		const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
		const float diffuse = Clamp01(nx * lx + ny * ly + nz * lz);
		const float rim = SmoothStep(0.55f, 1.0f, rr);
		SColor c;
		c.r = 0.05f + 0.45f * diffuse;
		c.g = 0.30f + 0.50f * diffuse;
		c.b = 0.62f + 0.38f * diffuse;
		// Water is lighter at its edge, where it is seen through at a slant.
		c.r += 0.25f * rim;
		c.g += 0.25f * rim;
		c.b += 0.10f * rim;
		// The glossy highlight: a tilted oval up and to the left.
		const float hx = (x - (m_fCx - 0.42f * m_fR)) / (0.20f * m_fR);
		const float hy = (y - (m_fCy - 0.55f * m_fR)) / (0.36f * m_fR);
		const float cs = 0.8660f, sn = 0.5f;
		const float ux = cs * hx + sn * hy;
		const float uy = -sn * hx + cs * hy;
		const float highlight = 1.0f - SmoothStep(0.6f, 1.0f, std::sqrt(ux * ux + uy * uy));
		// A small reflected glint low on the right.
		const float gx = (x - (m_fCx + 0.45f * m_fR)) / (0.12f * m_fR);
		const float gy = (y - (m_fCy + 0.50f * m_fR)) / (0.12f * m_fR);
		const float glint = 0.6f * (1.0f - SmoothStep(0.5f, 1.0f, std::sqrt(gx * gx + gy * gy)));
		const float white = std::max(highlight, glint);
		c.r = Clamp01(c.r + (1.0f - c.r) * white);
		c.g = Clamp01(c.g + (1.0f - c.g) * white);
		c.b = Clamp01(c.b + (1.0f - c.b) * white);
		return c;
	}

	// Close to the outline, for the dark edge that keeps the drop readable on
	// light task bars.
	bool NearEdge(float x, float y, float width) const {
		return !Contains(x + width, y) || !Contains(x - width, y) || !Contains(x, y + width) || !Contains(x, y - width);
	}

private:
	float m_fCx = 0.5f;
	float m_fCy = 0.62f;
	float m_fR = 0.33f;
	float m_fTipY = 0.04f;
	float m_fPx = 0.0f;
	float m_fPy = 0.0f;
};

}  // namespace

CImage MakeWindowIcon(int size) {
	CImage image;
	if (size <= 0) return image;
	image.Resize(size, size);
	const CDropShape drop;
	constexpr int kSamples = 4;
	const float step = 1.0f / static_cast<float>(size * kSamples);
	const float edge = 1.6f / static_cast<float>(size);
	for (int py = 0; py < size; ++py) {
		for (int px = 0; px < size; ++px) {
			float r = 0.0f, g = 0.0f, b = 0.0f, coverage = 0.0f;
			for (int sy = 0; sy < kSamples; ++sy) {
				for (int sx = 0; sx < kSamples; ++sx) {
					const float x = (static_cast<float>(px * kSamples + sx) + 0.5f) * step;
					const float y = (static_cast<float>(py * kSamples + sy) + 0.5f) * step;
					if (!drop.Contains(x, y)) continue;
					SColor c = drop.Shade(x, y);
					if (drop.NearEdge(x, y, edge)) c = SColor{0.02f, 0.16f, 0.40f};
					r += c.r;
					g += c.g;
					b += c.b;
					coverage += 1.0f;
				}
			}
			uint8_t* out = image.At(px, py);
			if (coverage <= 0.0f) continue;
			out[0] = static_cast<uint8_t>(std::lround(255.0f * r / coverage));
			out[1] = static_cast<uint8_t>(std::lround(255.0f * g / coverage));
			out[2] = static_cast<uint8_t>(std::lround(255.0f * b / coverage));
			out[3] = static_cast<uint8_t>(std::lround(255.0f * coverage / (kSamples * kSamples)));
		}
	}
	return image;
}
