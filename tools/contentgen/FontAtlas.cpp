#include "FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kit/Font.h"
#include "kit/Lettering.h"
#include "kit/Writers.h"

// The atlas holds each face's glyphs on one page, packed in rows; the metrics file says where each glyph
// is and how the pen moves past it, in the game's keyword-block format:
//
//   Page{ 0 Texture/Font.png 1024 1024 }         a page: its number, picture and size
//   Face{ Plain 56 65.2 52.0 13.2 37.9 }         a face: name, the pixel height it was drawn at, line
//                                                height, ascent, descent and capital height, in pixels
//   G{ 65 0 10 20 40 48 -4 -45 38.1 }            a glyph of the face above: code point, page, x y w h on
//                                                the page, its box's corner from the pen on the baseline
//                                                (y down), the pen's advance
//   K{ 65 86 -2.4 }                              kerning of a pair of the face above
//
// A later atlas (more scripts) is a metrics file of its own with pages of its own, named here by More{ }.

namespace {

const char* const kAtlasFile = "Texture/Font.png";
const char* const kMetricsFile = "Texture/Font.txt";
constexpr int kPageSize = 1024;
// Empty pixels round each glyph, so that the smaller mipmaps of a glyph never reach the next one.
constexpr int kGlyphGap = 8;

// ASCII, Latin-1, and the few marks the game's own texts use: dashes, quotes, bullet, ellipsis, arrows.
std::vector<int> CodePoints() {
	std::vector<int> codes;
	for (int c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
	for (int c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);
	for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x2190, 0x2191, 0x2192, 0x2193,
	              0x25B2, 0x25B6, 0x25BC, 0x25C0})
		codes.push_back(c);
	return codes;
}

struct SFaceStyle {
	const char* m_pName;
	float m_fPixelHeight;
	// The plain face is white ink alone, for any colour and size; the outlined face wears a dark outline
	// and a soft shadow, for values over the game's pictures at their own size.
	bool m_bOutlined;
};

constexpr SFaceStyle kFaces[] = {
    {"Plain", 56.0f, false},
    {"Outlined", 22.0f, true},
};

// A glyph dressed for its face, on a canvas of its own.
CCanvas Dress(const CMask& mask, bool outlined) {
	CCanvas canvas(mask.m_nWidth, mask.m_nHeight);
	if (!outlined) {
		canvas.Paint(mask, 0, 0, HexColor(0xFFFFFF));
		return canvas;
	}
	const CMask outline = DilateMask(mask, 1.6f);
	canvas.Paint(BlurMask(outline, 2), 1, 2, HexColor(0x000814), 0.7f);
	canvas.Paint(outline, 0, 0, HexColor(0x06152B));
	const CInkBox ink = FindInk(mask);
	const float top = static_cast<float>(ink.m_nTop);
	const float height = static_cast<float>(std::max(1, ink.Height()));
	CGradient fill;
	fill.m_Stops = {{0.0f, HexColor(0xFFFFFF)}, {1.0f, HexColor(0xD2E6F8)}};
	canvas.Paint(mask, 0, 0, [&](int, int y) { return fill.At((static_cast<float>(y) - top) / height); });
	return canvas;
}

std::string Number(float v) {
	char text[32];
	std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(v));
	return text;
}

// Places glyphs in rows across the page.
struct SShelf {
	int m_nX = kGlyphGap;
	int m_nY = kGlyphGap;
	int m_nRowHeight = 0;

	bool Place(int width, int height, int* x, int* y) {
		if (m_nX + width + kGlyphGap > kPageSize) {
			m_nX = kGlyphGap;
			m_nY += m_nRowHeight + kGlyphGap;
			m_nRowHeight = 0;
		}
		if (m_nY + height + kGlyphGap > kPageSize) return false;
		*x = m_nX;
		*y = m_nY;
		m_nX += width + kGlyphGap;
		m_nRowHeight = std::max(m_nRowHeight, height);
		return true;
	}
};

}  // namespace

void GenerateFontAtlas(const std::string& root) {
	CFont font;
	if (!font.Load(EFontFace::SansBold)) {
		std::fprintf(stderr, "contentgen: the glyph atlas needs the DejaVu fonts; it was not written\n");
		NoteWriteFailure();
		return;
	}
	CImage page;
	page.Resize(kPageSize, kPageSize);
	std::string metrics =
	    "//Morrowgate //glyph //atlas, //made //by //the //content //generator //from //DejaVu //Sans //Bold.\n";
	metrics += std::string("Page{ 0 ") + kAtlasFile + " " + std::to_string(kPageSize) + " " +
	           std::to_string(kPageSize) + " }\n";
	SShelf shelf;
	const std::vector<int> codes = CodePoints();
	for (const SFaceStyle& face : kFaces) {
		float ascent = 0.0f, descent = 0.0f, gap = 0.0f;
		font.LineMetrics(face.m_fPixelHeight, &ascent, &descent, &gap);
		CFont::CGlyph capital;
		font.RenderGlyph('H', face.m_fPixelHeight, 0, &capital);
		const float capHeight = static_cast<float>(FindInk(capital.m_Mask).Height());
		metrics += std::string("Face{ ") + face.m_pName + " " + Number(face.m_fPixelHeight) + " " +
		           Number(ascent + descent + gap) + " " + Number(ascent) + " " + Number(descent) + " " +
		           Number(capHeight) + " }\n";
		// The outline and its shadow reach beyond the ink.
		const int padding = face.m_bOutlined ? 4 : 1;
		for (int code : codes) {
			CFont::CGlyph glyph;
			if (!font.RenderGlyph(code, face.m_fPixelHeight, padding, &glyph)) continue;
			int x = 0, y = 0;
			const int w = glyph.m_Mask.m_nWidth, h = glyph.m_Mask.m_nHeight;
			if (!shelf.Place(w, h, &x, &y)) {
				std::fprintf(stderr, "contentgen: the glyph atlas is full at U+%04X\n", static_cast<unsigned>(code));
				NoteWriteFailure();
				return;
			}
			Dress(glyph.m_Mask, face.m_bOutlined)
			    .CopyTo(page, x, y, face.m_bOutlined ? HexColor(0x06152B) : HexColor(0xFFFFFF), 0);
			metrics += "G{ " + std::to_string(code) + " 0 " + std::to_string(x) + " " + std::to_string(y) + " " +
			           std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(glyph.m_nLeft) + " " +
			           std::to_string(glyph.m_nTop) + " " + Number(glyph.m_fAdvance) + " }\n";
		}
		for (int first = 0x20; first <= 0x7E; ++first) {
			for (int second = 0x20; second <= 0x7E; ++second) {
				const float kern = font.Kerning(first, second, face.m_fPixelHeight);
				if (std::fabs(kern) >= 0.05f)
					metrics +=
					    "K{ " + std::to_string(first) + " " + std::to_string(second) + " " + Number(kern) + " }\n";
			}
		}
		// The next face starts on a row of its own.
		shelf.m_nX = kPageSize;
	}
	WritePng(JoinPath(root, kAtlasFile), page);
	WriteTextFile(JoinPath(root, kMetricsFile), metrics);
}
