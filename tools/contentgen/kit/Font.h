#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Lettering.h"

// The faces the pictures are lettered in, from the Debian package fonts-dejavu-core.
enum class EFontFace { Sans, SansBold, SerifBold };
// The face's file, where the build found it.
const char* FontFile(EFontFace face);

// A TrueType font from the system's font files, rasterised with antialiasing
// into coverage masks for the lettered pictures.
class CFont {
public:
	CFont();
	~CFont();
	CFont(const CFont&) = delete;
	CFont& operator=(const CFont&) = delete;

	// False (with a line on standard error) when the file is missing or is not
	// a font.
	bool Load(const std::string& path);
	bool Load(EFontFace face) { return Load(FontFile(face)); }
	bool IsLoaded() const { return m_bLoaded; }

	// Width in pixels of one line of ASCII text at the given pixel height
	// (ascender to descender), with extra spacing between letters.
	float MeasureWidth(const std::string& text, float pixelHeight, float tracking = 0.0f) const;
	// The line's coverage with `padding` empty pixels on every side; the
	// baseline lies at padding + the ascender.
	CMask RenderLine(const std::string& text, float pixelHeight, int padding, float tracking = 0.0f) const;
	// The pixel height at which the text's ink fits both width and height.
	float FitHeight(const std::string& text, float maxWidth, float maxInkHeight, float tracking = 0.0f) const;

	// One character by its code point, for a glyph atlas. The mask has `padding` empty pixels on every side
	// of the glyph's box; the box's place relative to the pen on the baseline (y down) and the pen's
	// advance come with it. False for a code point the font has no glyph for.
	struct CGlyph {
		CMask m_Mask;
		int m_nLeft = 0;  // the mask's top-left corner from the pen, padding included
		int m_nTop = 0;
		float m_fAdvance = 0.0f;
	};
	bool RenderGlyph(int codepoint, float pixelHeight, int padding, CGlyph* out) const;
	// The pen's extra move between two code points (negative: closer).
	float Kerning(int first, int second, float pixelHeight) const;
	// Above and below the baseline at a pixel height (both positive), and the gap between lines.
	void LineMetrics(float pixelHeight, float* ascent, float* descent, float* gap) const;

private:
	struct CState;
	std::unique_ptr<CState> m_pState;
	std::vector<unsigned char> m_Data;
	bool m_bLoaded = false;
};
