/*
 * Builds coverage masks from ink, shapes and other masks, then composes them in colour. Masks hold
 * one float per pixel and are reshaped by the free functions, which return new masks, except
 * MergeMask, which writes into its first argument. A canvas takes masks through Paint in
 * back-to-front order, since later paint covers earlier paint. CopyTo comes last and turns the
 * premultiplied floats into 8-bit straight alpha.
 */
#include "Lettering.h"

#include <algorithm>
#include <cmath>

// The box starts inside out, left at the width and right at 0, so the first inked pixel sets all
// four sides: ink only at (5, 7) gives 5, 7, 6, 8. A mask without ink stays inside out and returns
// as the all-zero box.
CInkBox FindInk(const CMask& mask) {
	CInkBox box{mask.m_nWidth, mask.m_nHeight, 0, 0};
	for (int y = 0; y < mask.m_nHeight; ++y) {
		for (int x = 0; x < mask.m_nWidth; ++x) {
			if (mask.At(x, y) <= 0.02f) continue;
			box.m_nLeft = std::min(box.m_nLeft, x);
			box.m_nTop = std::min(box.m_nTop, y);
			box.m_nRight = std::max(box.m_nRight, x + 1);
			box.m_nBottom = std::max(box.m_nBottom, y + 1);
		}
	}
	if (box.m_nRight <= box.m_nLeft) return CInkBox{};
	return box;
}

CMask DilateMask(const CMask& mask, float radius) {
	CMask out(mask.m_nWidth, mask.m_nHeight);
	const int reach = static_cast<int>(std::ceil(radius + 1.0f));
	struct COffset {
		int m_nX, m_nY;
		float m_fWeight;
	};
	std::vector<COffset> offsets;
	for (int dy = -reach; dy <= reach; ++dy) {
		for (int dx = -reach; dx <= reach; ++dx) {
			// Full weight up to the radius, then a linear fall to nothing over one more pixel.
			// With radius 2, offset (2, 0) weighs 1, (2, 1) about 0.76 and (3, 0) nothing.
			const float weight =
			    std::clamp(radius + 1.0f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
			if (weight > 0.0f) offsets.push_back({dx, dy, weight});
		}
	}
	for (int y = 0; y < mask.m_nHeight; ++y) {
		for (int x = 0; x < mask.m_nWidth; ++x) {
			float best = 0.0f;
			for (const COffset& o : offsets) best = std::max(best, mask.At(x + o.m_nX, y + o.m_nY) * o.m_fWeight);
			out.Ref(x, y) = best;
		}
	}
	return out;
}

namespace {

// Averages along rows or columns, depending on the strides, with a running sum whose cost per
// pixel does not grow with the radius. in and out must be different buffers, because samples
// behind the current one are still read after their place in out is written. Samples beyond the
// ends count as zero, so coverage fades at the border.
void BoxPass(const std::vector<float>& in, std::vector<float>& out, int count, int stride, int lines, int lineStride,
             int radius) {
	const float scale = 1.0f / static_cast<float>(2 * radius + 1);
	for (int line = 0; line < lines; ++line) {
		const size_t base = static_cast<size_t>(line) * lineStride;
		float sum = 0.0f;
		for (int i = -radius; i <= radius; ++i)
			if (i >= 0 && i < count) sum += in[base + static_cast<size_t>(i) * stride];
		for (int i = 0; i < count; ++i) {
			out[base + static_cast<size_t>(i) * stride] = sum * scale;
			const int leaving = i - radius;
			const int entering = i + radius + 1;
			if (leaving >= 0) sum -= in[base + static_cast<size_t>(leaving) * stride];
			if (entering < count) sum += in[base + static_cast<size_t>(entering) * stride];
		}
	}
}

}  // namespace

CMask BlurMask(const CMask& mask, int radius) {
	if (radius <= 0) return mask;
	CMask out = mask;
	std::vector<float> scratch(out.m_Alpha.size());
	// Three passes of half the radius widen the ink by up to 3 * r: radius 6 gives r = 3 and a
	// reach of 9 pixels.
	const int r = std::max(1, radius / 2);
	for (int pass = 0; pass < 3; ++pass) {
		BoxPass(out.m_Alpha, scratch, mask.m_nWidth, 1, mask.m_nHeight, mask.m_nWidth, r);
		BoxPass(scratch, out.m_Alpha, mask.m_nHeight, mask.m_nWidth, mask.m_nWidth, 1, r);
	}
	return out;
}

CMask ShapeMask(int width, int height, const std::function<bool(float, float)>& inside, int supersample) {
	CMask out(width, height);
	const float step = 1.0f / static_cast<float>(supersample);
	// With supersample 4 there are 16 samples at sub-cell centres, each worth 1/16, so 8 hits give
	// 0.5.
	const float share = step * step;
	for (int y = 0; y < height; ++y) {
		for (int x = 0; x < width; ++x) {
			float cover = 0.0f;
			for (int sy = 0; sy < supersample; ++sy)
				for (int sx = 0; sx < supersample; ++sx)
					if (inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step,
					           static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step))
						cover += share;
			out.Ref(x, y) = cover;
		}
	}
	return out;
}

void MergeMask(CMask& a, const CMask& b, int offsetX, int offsetY) {
	for (int y = 0; y < b.m_nHeight; ++y) {
		for (int x = 0; x < b.m_nWidth; ++x) {
			const int tx = x + offsetX, ty = y + offsetY;
			if (tx < 0 || ty < 0 || tx >= a.m_nWidth || ty >= a.m_nHeight) continue;
			// The maximum keeps overlapping strokes within 1, where a sum could exceed it.
			a.Ref(tx, ty) = std::max(a.At(tx, ty), b.At(x, y));
		}
	}
}

CCanvas::CCanvas(int width, int height)
    : m_nWidth(width), m_nHeight(height), m_Rgba(static_cast<size_t>(width) * height * 4, 0.0f) {}

void CCanvas::Paint(const CMask& mask, int left, int top, const std::function<CColorF(int, int)>& colour,
                    float opacity) {
	for (int y = 0; y < mask.m_nHeight; ++y) {
		const int cy = top + y;
		if (cy < 0 || cy >= m_nHeight) continue;
		for (int x = 0; x < mask.m_nWidth; ++x) {
			const int cx = left + x;
			if (cx < 0 || cx >= m_nWidth) continue;
			const float cover = mask.At(x, y) * opacity;
			if (cover <= 0.0f) continue;
			const CColorF c = colour(x, y);
			// Source-over blending on premultiplied values: half-opaque white on an empty pixel
			// leaves 0.5 in all four channels, and a second coat raises them to 0.75.
			const float a = std::clamp(c.a * cover, 0.0f, 1.0f);
			float* p = &m_Rgba[(static_cast<size_t>(cy) * m_nWidth + cx) * 4];
			p[0] = c.r * a + p[0] * (1.0f - a);
			p[1] = c.g * a + p[1] * (1.0f - a);
			p[2] = c.b * a + p[2] * (1.0f - a);
			p[3] = a + p[3] * (1.0f - a);
		}
	}
}

void CCanvas::Paint(const CMask& mask, int left, int top, const CColorF& colour, float opacity) {
	Paint(
	    mask, left, top, [&](int, int) { return colour; }, opacity);
}

void CCanvas::CopyTo(CImage& image, int left, int top, const CColorF& clear, int feather) const {
	auto toByte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
	for (int y = 0; y < m_nHeight; ++y) {
		const int iy = top + y;
		if (iy < 0 || iy >= image.m_nHeight) continue;
		for (int x = 0; x < m_nWidth; ++x) {
			const int ix = left + x;
			if (ix < 0 || ix >= image.m_nWidth) continue;
			const float* p = &m_Rgba[(static_cast<size_t>(y) * m_nWidth + x) * 4];
			uint8_t* out = image.At(ix, iy);
			// Distance to the nearest canvas edge. With feather 3 the fade runs 0, 1/3, 2/3, 1, so
			// the outermost pixels come out fully transparent.
			const int edge = std::min(std::min(x, m_nWidth - 1 - x), std::min(y, m_nHeight - 1 - y));
			const float fade =
			    feather > 0 ? std::min(1.0f, static_cast<float>(edge) / static_cast<float>(feather)) : 1.0f;
			const uint8_t alpha = toByte(p[3] * fade);
			// Testing the rounded byte also guards the divisions below, as a nonzero alpha implies
			// p[3] > 0. They divide by the unfaded p[3], so feathering changes opacity but not
			// colour.
			if (alpha == 0) {
				out[0] = toByte(clear.r);
				out[1] = toByte(clear.g);
				out[2] = toByte(clear.b);
				out[3] = 0;
				continue;
			}
			out[0] = toByte(p[0] / p[3]);
			out[1] = toByte(p[1] / p[3]);
			out[2] = toByte(p[2] / p[3]);
			out[3] = alpha;
		}
	}
}
