#pragma once

#include <string>

#include "kit/Font.h"
#include "kit/Lettering.h"
#include "platform/Image.h"

// The hint boards' pictures, 512 x 256 for a 2 x 1 board: a parchment panel in a wooden border, an icon
// in the square on the left, a title and two lines of lettering on the right. The fire family draws the
// first boards; a stage's own generator adds its hints through the same painter.

constexpr int kHintIcon = 200;  // the icon's square, in pixels
constexpr int kHintIconLeft = 24;
constexpr int kHintIconTop = 28;

struct CHint {
	const char* m_pFile;
	void (*m_pIcon)(CCanvas&);  // paints into the square at (kHintIconLeft, kHintIconTop)
	const char* m_pTitle;
	const char* m_pLines[2];
};

// Loads the serif (titles) and sans (lines) faces the boards are lettered in; false when one is missing.
bool LoadHintFonts(CFont& serif, CFont& sans);
CImage MakeHintBoard(const CHint& hint, const CFont& serif, const CFont& sans);
// An icon shape (a mask of kHintIcon square) with the boards' dark ink outline under it.
void PaintHintShape(CCanvas& canvas, const CMask& mask, const CLetterColor& fill, float outline = 3.0f);
// Coverage of a water drop, tip up, in the icon's square, whose round end has radius r.
CMask HintDrop(float cx, float cy, float r);
// Writes one board's picture to path; false (with a line on standard error) when the fonts are missing.
bool WriteHintBoard(const std::string& path, void (*paintIcon)(CCanvas&), const char* title, const char* line1,
                    const char* line2);
// The boards' ink, water blue and flame orange.
CLetterColor HintInk();
CLetterColor HintWater();
