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

private:
	struct CState;
	std::unique_ptr<CState> m_pState;
	std::vector<unsigned char> m_Data;
	bool m_bLoaded = false;
};
