#pragma once

#include <functional>
#include <vector>

#include "Color.h"
#include "platform/Image.h"

// Coverage masks and a float canvas for the lettered pictures: text and
// ornaments become masks, masks become outlines, glows and shadows, and each
// is painted onto the canvas with its own colour.

struct CMask {
	int m_nWidth = 0;
	int m_nHeight = 0;
	std::vector<float> m_Alpha;

	CMask() = default;
	CMask(int width, int height)
	    : m_nWidth(width), m_nHeight(height), m_Alpha(static_cast<size_t>(width) * height, 0.0f) {}
	float At(int x, int y) const {
		if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0.0f;
		return m_Alpha[static_cast<size_t>(y) * m_nWidth + x];
	}
	float& Ref(int x, int y) { return m_Alpha[static_cast<size_t>(y) * m_nWidth + x]; }
};

// The smallest rectangle holding coverage above a trace.
struct CInkBox {
	int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;  // right and bottom exclusive
	int Width() const { return m_nRight - m_nLeft; }
	int Height() const { return m_nBottom - m_nTop; }
};
CInkBox FindInk(const CMask& mask);

// Grows the mask by radius pixels with a soft edge (outlines).
CMask DilateMask(const CMask& mask, float radius);
// Gaussian-like blur from three box passes (shadows, glows, bevels).
CMask BlurMask(const CMask& mask, int radius);
// Coverage of an analytic shape, supersampled: inside(x, y) in pixel units.
CMask ShapeMask(int width, int height, const std::function<bool(float, float)>& inside, int supersample = 4);
// Union (per-pixel maximum) of b into a at an offset.
void MergeMask(CMask& a, const CMask& b, int offsetX, int offsetY);

// Premultiplied RGBA in floats.
class CCanvas {
public:
	CCanvas(int width, int height);
	// Paints the mask with its top-left corner at (left, top); colour(x, y) is
	// asked in the mask's own pixel coordinates.
	void Paint(const CMask& mask, int left, int top, const std::function<CColorF(int, int)>& colour,
	           float opacity = 1.0f);
	void Paint(const CMask& mask, int left, int top, const CColorF& colour, float opacity = 1.0f);
	// Copies the canvas into the image at (left, top), straight alpha. Fully
	// transparent pixels take the colour `clear`, so that texture filtering at
	// the edges of the lettering blends toward that colour and not toward black.
	// The outermost `feather` pixels fade out, so the faint end of a glow never
	// stops in a hard line at the piece's edge.
	void CopyTo(CImage& image, int left, int top, const CColorF& clear, int feather = 3) const;

private:
	int m_nWidth;
	int m_nHeight;
	std::vector<float> m_Rgba;
};
