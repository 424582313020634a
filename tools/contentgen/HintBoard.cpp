#include "HintBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/Font.h"
#include "kit/Procedural.h"
#include "kit/Writers.h"

namespace {

constexpr int kBoardW = 512;
constexpr int kBoardH = 256;

const CColorF kInk = HexColor(0x3A2412);
const CColorF kWater = HexColor(0x2E8FE0);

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
		return Mix(wood, paper, SmoothStep(13.0f, 15.0f, border));
	});
}

// A line of lettering at the pixel height, whose ink starts at x and is centred on y.
void PaintLine(CCanvas& canvas, const CFont& font, const std::string& text, float size, int x, int y,
               const CColorF& colour) {
	const CMask mask = font.RenderLine(text, size, 8);
	const CInkBox ink = FindInk(mask);
	const int left = x - ink.m_nLeft;
	const int top = y - (ink.m_nTop + ink.m_nBottom) / 2;
	canvas.Paint(BlurMask(DilateMask(mask, 1.5f), 2), left + 2, top + 2, HexColor(0x000000), 0.35f);
	canvas.Paint(mask, left, top, colour);
}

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
	canvas.CopyTo(image, 0, 0, kInk, 0);
	return image;
}

}  // namespace

void WriteHintBoards(const std::string& root, std::span<const CHint> hints) {
	CFont serif, sans;
	if (!serif.Load(EFontFace::SerifBold) || !sans.Load(EFontFace::SansBold)) {
		std::fprintf(stderr, "contentgen: the hint boards need the DejaVu fonts; they were not written\n");
		NoteWriteFailure();
		return;
	}
	for (const CHint& hint : hints) WritePng(JoinPath(root, hint.m_pFile), MakeHintBoard(hint, serif, sans));
}

CColorF HintInk() { return kInk; }
CColorF HintWater() { return kWater; }

void PaintHintShape(CCanvas& canvas, const CMask& mask, const CColorF& fill, float outline) {
	canvas.Paint(DilateMask(mask, outline), kHintIconLeft, kHintIconTop, kInk);
	canvas.Paint(mask, kHintIconLeft, kHintIconTop, fill);
}

CMask HintShape(const std::function<bool(float, float)>& inside) { return ShapeMask(kHintIcon, kHintIcon, inside); }

CMask HintEllipse(float cx, float cy, float rx, float ry) {
	return HintShape([=](float x, float y) {
		const float dx = (x - cx) / rx, dy = (y - cy) / ry;
		return dx * dx + dy * dy <= 1.0f;
	});
}

CMask HintRect(float left, float top, float right, float bottom) {
	return HintShape([=](float x, float y) { return x >= left && x <= right && y >= top && y <= bottom; });
}

CMask HintDrop(float cx, float cy, float r) {
	return HintShape([=](float x, float y) {
		const float dx = x - cx, dy = y - cy;
		if (dx * dx + dy * dy <= r * r) return true;
		if (y > cy || y < cy - 2.6f * r) return false;
		const float u = (cy - y) / (2.6f * r);
		return std::fabs(dx) <= r * (1.0f - u) * std::sqrt(1.0f - u * 0.5f);
	});
}

CMask HintFlame(float cx, float baseY, float halfWidth, float height) {
	return HintShape([=](float x, float y) {
		const float u = (x - cx) / halfWidth, h = (baseY - y) / height;
		if (h < 0.0f || h > 1.0f) return false;
		const float tongues = 0.55f + 0.45f * std::fabs(std::sin(u * 2.4f + 0.6f));
		return std::fabs(u) <= (1.0f - h / tongues) * (1.0f - 0.2f * h) && h < tongues;
	});
}

CMask HintLog(float cx, float cy, float halfLength, float slope) {
	return HintShape([=](float x, float y) {
		return std::fabs((y - cy) + (x - cx) * slope) < 7.0f && std::fabs(x - cx) < halfLength;
	});
}

CMask HintLeverArm(float px, float py, float angle, float length) {
	return HintShape([=](float x, float y) {
		const float dx = x - px, dy = y - py;
		const float along = -dx * std::cos(angle) - dy * std::sin(angle);
		const float across = dx * std::sin(angle) - dy * std::cos(angle);
		return along > 0.0f && along < length && std::fabs(across) < 6.0f;
	});
}
