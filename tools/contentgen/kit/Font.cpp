/*
 * Turns text into antialiased coverage masks with stb_truetype, either a whole line or a single
 * character for an atlas. Load has to succeed first; until then the queries return placeholders
 * such as a zero width or a 1 by 1 mask. MeasureWidth and RenderLine move the pen with the same
 * Advance, so the measured width matches where the letters land. FitHeight renders a trial line
 * and scales from its ink.
 */
#include "Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

const char* FontFile(EFontFace face) {
	switch (face) {
		case EFontFace::Sans:
			return MG_FONT_SANS;
		case EFontFace::SansBold:
			return MG_FONT_SANS_BOLD;
		case EFontFace::SerifBold:
			return MG_FONT_SERIF_BOLD;
	}
	// Reached only by a value outside the enum.
	return MG_FONT_SANS;
}

namespace {

// Moves the pen past letter i of the line: its advance, then the kerning and the extra spacing before the next.
void Advance(const stbtt_fontinfo& info, const std::string& text, size_t i, float scale, float tracking, float& x) {
	// The cast keeps bytes above 127 positive. Each byte is one code point, so UTF-8 sequences are
	// not joined.
	const int c = static_cast<unsigned char>(text[i]);
	int advance = 0, bearing = 0;
	stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
	x += static_cast<float>(advance) * scale;
	// The last letter gets neither kerning nor tracking: four letters with a tracking of 2 are
	// widened by 6 pixels, not 8.
	if (i + 1 < text.size()) {
		x += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, c, static_cast<unsigned char>(text[i + 1]))) *
		     scale;
		x += tracking;
	}
}

}  // namespace

struct CFont::CState {
	stbtt_fontinfo m_Info{};
};

CFont::CFont() : m_pState(std::make_unique<CState>()) {}
// Defaulted here, not in the header, because unique_ptr needs the complete CState to delete it.
CFont::~CFont() = default;

bool CFont::Load(const std::string& path) {
	// Cleared first, so a failed reload leaves the font unloaded even if an earlier one worked.
	m_bLoaded = false;
	std::ifstream file(path, std::ios::binary);
	if (!file) {
		std::fprintf(stderr, "contentgen: cannot open the font %s (Debian package fonts-dejavu-core)\n", path.c_str());
		return false;
	}
	// stb_truetype keeps a pointer to these bytes, not a copy, so m_Data must stay unchanged for
	// as long as m_Info is used.
	m_Data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	const int offset = stbtt_GetFontOffsetForIndex(m_Data.data(), 0);
	if (offset < 0 || !stbtt_InitFont(&m_pState->m_Info, m_Data.data(), offset)) {
		std::fprintf(stderr, "contentgen: %s is not a TrueType font\n", path.c_str());
		return false;
	}
	m_bLoaded = true;
	return true;
}

float CFont::MeasureWidth(const std::string& text, float pixelHeight, float tracking) const {
	if (!m_bLoaded) return 0.0f;
	const stbtt_fontinfo& info = m_pState->m_Info;
	const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
	float x = 0.0f;
	for (size_t i = 0; i < text.size(); ++i) Advance(info, text, i, scale, tracking, x);
	return x;
}

CMask CFont::RenderLine(const std::string& text, float pixelHeight, int padding, float tracking) const {
	if (!m_bLoaded) return CMask(1, 1);
	const stbtt_fontinfo& info = m_pState->m_Info;
	const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
	int ascent = 0, descent = 0, gap = 0;
	stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
	const float baseline = static_cast<float>(padding) + static_cast<float>(ascent) * scale;
	// The 4 spare pixels leave room for ink that overhangs its advance. A measured 50.3 with a
	// padding of 2 gives 51 + 4 + 4 = 59.
	const int width = static_cast<int>(std::ceil(MeasureWidth(text, pixelHeight, tracking))) + 2 * padding + 4;
	const int height = static_cast<int>(std::ceil(static_cast<float>(ascent - descent) * scale)) + 2 * padding;
	CMask mask(width, height);

	float x = static_cast<float>(padding);
	std::vector<unsigned char> glyph;
	for (size_t i = 0; i < text.size(); ++i) {
		const int c = static_cast<unsigned char>(text[i]);
		// The pen's fraction goes into the rasteriser and its whole part into the placement: at x
		// = 12.3 the glyph is drawn shifted by 0.3 and placed from column 12. Rounding the pen
		// instead would make the letter spacing uneven.
		const float shiftX = x - std::floor(x);
		const float shiftY = baseline - std::floor(baseline);
		int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
		stbtt_GetCodepointBitmapBoxSubpixel(&info, c, scale, scale, shiftX, shiftY, &x0, &y0, &x1, &y1);
		const int gw = x1 - x0, gh = y1 - y0;
		// A space has an empty box and only moves the pen.
		if (gw > 0 && gh > 0) {
			glyph.assign(static_cast<size_t>(gw) * gh, 0);
			stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), gw, gh, gw, scale, scale, shiftX, shiftY, c);
			const int left = static_cast<int>(std::floor(x)) + x0;
			const int top = static_cast<int>(std::floor(baseline)) + y0;
			for (int gy = 0; gy < gh; ++gy) {
				for (int gx = 0; gx < gw; ++gx) {
					const int mx = left + gx, my = top + gy;
					if (mx < 0 || my < 0 || mx >= width || my >= height) continue;
					const float cover = static_cast<float>(glyph[static_cast<size_t>(gy) * gw + gx]) / 255.0f;
					// Boxes of neighbouring letters can overlap, so coverage is added up to 1;
					// plain assignment would let a box's empty corner erase the letter before it.
					mask.Ref(mx, my) = std::min(1.0f, mask.At(mx, my) + cover);
				}
			}
		}
		Advance(info, text, i, scale, tracking, x);
	}
	return mask;
}

float CFont::FitHeight(const std::string& text, float maxWidth, float maxInkHeight, float tracking) const {
	if (!m_bLoaded) return 1.0f;
	// The ink of a line scales with the pixel height, so one measurement at a
	// reference size gives the factor for both limits.
	const float reference = 100.0f;
	// Rendered without tracking, which is a fixed number of pixels and does not scale with the
	// height; it is taken off the width limit instead. Ink of 400 by 80 with limits of 200 by 60
	// gives 50 by width and 75 by height, so 50. Five letters with a tracking of 2 lower the width
	// figure to 48.
	const CInkBox ink = FindInk(RenderLine(text, reference, 2));
	// Text without ink, such as spaces, sets no limit.
	if (ink.Width() <= 0 || ink.Height() <= 0) return reference;
	const float byWidth = reference *
	                      (maxWidth - tracking * static_cast<float>(text.size() > 1 ? text.size() - 1 : 0)) /
	                      static_cast<float>(ink.Width());
	const float byHeight = reference * maxInkHeight / static_cast<float>(ink.Height());
	// Tracking can use up the whole width and turn byWidth negative, hence the floor of one pixel.
	return std::max(1.0f, std::min(byWidth, byHeight));
}

bool CFont::RenderGlyph(int codepoint, float pixelHeight, int padding, CGlyph* out) const {
	if (!m_bLoaded) return false;
	const stbtt_fontinfo& info = m_pState->m_Info;
	// Index 0 is the font's missing-glyph box. A space passes regardless, since only its advance
	// matters.
	if (codepoint != ' ' && stbtt_FindGlyphIndex(&info, codepoint) == 0) return false;
	const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
	int advance = 0, bearing = 0;
	stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
	out->m_fAdvance = static_cast<float>(advance) * scale;
	int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
	stbtt_GetCodepointBitmapBox(&info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
	const int gw = std::max(0, x1 - x0), gh = std::max(0, y1 - y0);
	out->m_Mask = CMask(gw + 2 * padding, gh + 2 * padding);
	out->m_nLeft = x0 - padding;
	out->m_nTop = y0 - padding;
	// A blank glyph still succeeds, with its advance and a mask made of padding alone.
	if (gw == 0 || gh == 0) return true;
	std::vector<unsigned char> glyph(static_cast<size_t>(gw) * gh, 0);
	stbtt_MakeCodepointBitmap(&info, glyph.data(), gw, gh, gw, scale, scale, codepoint);
	for (int y = 0; y < gh; ++y) {
		for (int x = 0; x < gw; ++x)
			out->m_Mask.Ref(x + padding, y + padding) =
			    static_cast<float>(glyph[static_cast<size_t>(y) * gw + x]) / 255.0f;
	}
	return true;
}

float CFont::Kerning(int first, int second, float pixelHeight) const {
	if (!m_bLoaded) return 0.0f;
	const stbtt_fontinfo& info = m_pState->m_Info;
	return static_cast<float>(stbtt_GetCodepointKernAdvance(&info, first, second)) *
	       stbtt_ScaleForPixelHeight(&info, pixelHeight);
}

void CFont::LineMetrics(float pixelHeight, float* ascent, float* descent, float* gap) const {
	*ascent = *descent = *gap = 0.0f;
	if (!m_bLoaded) return;
	const stbtt_fontinfo& info = m_pState->m_Info;
	const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
	int a = 0, d = 0, g = 0;
	// The font's descent is negative below the baseline, so its sign is flipped on output.
	stbtt_GetFontVMetrics(&info, &a, &d, &g);
	*ascent = static_cast<float>(a) * scale;
	*descent = static_cast<float>(-d) * scale;
	*gap = static_cast<float>(g) * scale;
}
