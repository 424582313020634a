#include "HintBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/Procedural.h"
#include "kit/Writers.h"

namespace {

constexpr int kBoardW = 512;
constexpr int kBoardH = 256;

const CLetterColor kInk = HexColor(0x3A2412);
const CLetterColor kWater = HexColor(0x2E8FE0);

CLetterColor ToLetter(const CColorF& c) { return {c.r, c.g, c.b, c.a}; }

// Weathered parchment on a wooden border, its corners rounded off.
void PaintPanel(CCanvas& canvas) {
	const CMask panel = ShapeMask(kBoardW, kBoardH, [](float x, float y) {
		const float r = 18.0f;
		const float dx = std::max({r - x, x - (kBoardW - r), 0.0f});
		const float dy = std::max({r - y, y - (kBoardH - r), 0.0f});
		return dx * dx + dy * dy <= r * r;
	});
	canvas.Paint(panel, 0, 0, [](int x, int y) {
		const float fx = static_cast<float>(x), fy = static_cast<float>(y);
		const float border = std::min({fx, fy, kBoardW - fx, kBoardH - fy});
		const float grain = TileFbm(661u, fx / 64.0f, fy / 6.0f, 8, 43, 3);
		const CColorF wood = Mix({0.36f, 0.22f, 0.12f, 1.0f}, {0.55f, 0.36f, 0.2f, 1.0f}, grain);
		const float stain = TileFbm(662u, fx / 40.0f, fy / 40.0f, 13, 7, 4);
		CColorF paper = Mix({0.8f, 0.7f, 0.52f, 1.0f}, {0.97f, 0.92f, 0.78f, 1.0f}, Clamp01(0.3f + 0.9f * stain));
		// Darker towards the edge of the paper, as old paper is.
		paper = Scale(paper, 0.82f + 0.18f * SmoothStep(14.0f, 60.0f, border));
		paper.a = 1.0f;
		return ToLetter(Mix(wood, paper, SmoothStep(13.0f, 15.0f, border)));
	});
}

// A water drop, tip up, whose round end has the given radius.
CMask Drop(int size, float cx, float cy, float r) {
	return ShapeMask(size, size, [=](float x, float y) {
		const float dx = x - cx, dy = y - cy;
		if (dx * dx + dy * dy <= r * r) return true;
		if (y > cy || y < cy - 2.6f * r) return false;
		const float u = (cy - y) / (2.6f * r);
		return std::fabs(dx) <= r * (1.0f - u) * std::sqrt(1.0f - u * 0.5f);
	});
}

// A mask with an outline under it, as the pictures draw every shape.
void PaintOutlined(CCanvas& canvas, const CMask& mask, int left, int top, const CLetterColor& fill, float outline) {
	canvas.Paint(DilateMask(mask, outline), left, top, kInk);
	canvas.Paint(mask, left, top, fill);
}

// A line of lettering at the pixel height, whose ink starts at x and is centred on y.
void PaintLine(CCanvas& canvas, const CFont& font, const std::string& text, float size, int x, int y,
               const CLetterColor& colour) {
	const CMask mask = font.RenderLine(text, size, 8);
	const CInkBox ink = FindInk(mask);
	const int left = x - ink.m_nLeft;
	const int top = y - (ink.m_nTop + ink.m_nBottom) / 2;
	canvas.Paint(BlurMask(DilateMask(mask, 1.5f), 2), left + 2, top + 2, HexColor(0x000000), 0.35f);
	canvas.Paint(mask, left, top, colour);
}

}  // namespace

CImage MakeHintBoard(const CHint& hint, const CFont& serif, const CFont& sans) {
	CCanvas canvas(kBoardW, kBoardH);
	PaintPanel(canvas);
	hint.m_pIcon(canvas);
	const int textLeft = kHintIconLeft + kHintIcon + 16;
	const float textWidth = static_cast<float>(kBoardW - textLeft - 26);
	PaintLine(canvas, serif, hint.m_pTitle, serif.FitHeight(hint.m_pTitle, textWidth, 36.0f), textLeft, 78,
	          HexColor(0x6A1E0E));
	// Both lines in one size, the one that lets the longer fit.
	const float size = std::min(sans.FitHeight(hint.m_pLines[0], textWidth, 19.0f),
	                            sans.FitHeight(hint.m_pLines[1], textWidth, 19.0f));
	for (int i = 0; i < 2; ++i) PaintLine(canvas, sans, hint.m_pLines[i], size, textLeft, 142 + 40 * i, kInk);
	CImage image;
	image.Resize(kBoardW, kBoardH);
	canvas.CopyTo(image, 0, 0, HexColor(0x3A2412), 0);
	return image;
}

bool LoadHintFonts(CFont& serif, CFont& sans) {
	return serif.Load(EFontFace::SerifBold) && sans.Load(EFontFace::SansBold);
}
void PaintHintShape(CCanvas& canvas, const CMask& mask, const CLetterColor& fill, float outline) {
	PaintOutlined(canvas, mask, kHintIconLeft, kHintIconTop, fill, outline);
}
CLetterColor HintInk() { return kInk; }
CLetterColor HintWater() { return kWater; }
CMask HintDrop(float cx, float cy, float r) { return Drop(kHintIcon, cx, cy, r); }

bool WriteHintBoard(const std::string& path, void (*paintIcon)(CCanvas&), const char* title, const char* line1,
                    const char* line2) {
	CFont serif, sans;
	if (!LoadHintFonts(serif, sans)) {
		std::fprintf(stderr, "contentgen: the hint boards need the DejaVu fonts; %s was not written\n", path.c_str());
		NoteWriteFailure();
		return false;
	}
	return WritePng(path, MakeHintBoard({path.c_str(), paintIcon, title, {line1, line2}}, serif, sans));
}
