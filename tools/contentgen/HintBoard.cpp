/*
 * Paints the pictures of the hint boards and writes them out, with a text file beside each one
 * that has a key line. WriteHintBoards loads one font and hands it to MakeHintBoard for each hint,
 * which lays down the panel, lets the hint's own callback draw the icon, then adds the lettering
 * if there is no key line. The Hint shape functions give such callbacks masks in the icon square's
 * own pixels, y down, and PaintHintShape moves them to their place on the board.
 */
#include "HintBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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
	// dx and dy are how far a point lies beyond the corner circles' centres, and stay zero along
	// the straight sides. The corner (0, 0) gives 18 and 18, and 648 > 324 leaves it out; (0, 128)
	// gives 18 and 0, which is still inside.
	const CMask panel = ShapeMask(kBoardW, kBoardH, [](float x, float y) {
		const float r = 18.0f;
		const float dx = std::max({r - x, x - (kBoardW - r), 0.0f});
		const float dy = std::max({r - y, y - (kBoardH - r), 0.0f});
		return dx * dx + dy * dy <= r * r;
	});
	canvas.Paint(panel, 0, 0, [](int x, int y) {
		const float fx = static_cast<float>(x), fy = static_cast<float>(y);
		const float border = std::min({fx, fy, kBoardW - fx, kBoardH - fy});
		// Dividing x by 64 but y by 6 draws the noise out sideways, so the grain runs horizontally
		// on all four sides.
		const float grain = TileFbm(661u, fx / 64.0f, fy / 6.0f, 8, 43, 3);
		const CColorF wood = Mix({0.36f, 0.22f, 0.12f, 1.0f}, {0.55f, 0.36f, 0.2f, 1.0f}, grain);
		const float stain = TileFbm(662u, fx / 40.0f, fy / 40.0f, 13, 7, 4);
		CColorF paper = Mix({0.8f, 0.7f, 0.52f, 1.0f}, {0.97f, 0.92f, 0.78f, 1.0f}, Clamp01(0.3f + 0.9f * stain));
		// Darker towards the edge of the paper, as old paper is.
		paper = Scale(paper, 0.82f + 0.18f * SmoothStep(14.0f, 60.0f, border));
		paper.a = 1.0f;
		// Wood up to 13 pixels from the edge, paper from 15, and a blend between so that the seam
		// is not jagged.
		return Mix(wood, paper, SmoothStep(13.0f, 15.0f, border));
	});
}

// The distance from the top of a rendered line's mask down to its baseline, at the pixel height: where the
// ink of a capital ends.
int BaselineOf(const CFont& font, float size, int padding) {
	// H has no descender, so its ink ends on the baseline. Pass the size and padding the row
	// itself is rendered with, or the two masks do not line up.
	return FindInk(font.RenderLine("H", size, padding)).m_nBottom;
}

// One row of lettering at the pixel height, its ink starting at x and standing on the baseline y, over a
// soft shadow.
void PaintRow(CCanvas& canvas, const CFont& font, const std::string& text, float size, int x, int baseline,
              const CColorF& colour) {
	constexpr int kPadding = 8;
	const CMask mask = font.RenderLine(text, size, kPadding);
	// Measured from the ink, not the mask, so rows with different first letters still share one
	// left edge.
	const int left = x - FindInk(mask).m_nLeft;
	const int top = baseline - BaselineOf(font, size, kPadding);
	canvas.Paint(BlurMask(DilateMask(mask, 1.5f), 2), left + 2, top + 2, HexColor(0x000000), 0.3f);
	canvas.Paint(mask, left, top, colour);
}

// The rows in one size, the largest that lets the longest fit across the lettering's place, centred in it.
void PaintLettering(CCanvas& canvas, const CFont& font, const CHint& hint) {
	std::vector<std::string> rows;
	for (const char* row : hint.m_pRows) {
		// Skips null as well as empty rows, since a std::string must not be built from null.
		if (row && *row) rows.emplace_back(row);
	}
	if (rows.empty()) return;
	const float width = static_cast<float>(kHintTextRight - kHintTextLeft);
	float size = kHintLetterSize;
	// The minimum over all rows, so a short row never comes out larger than a long one.
	for (const std::string& row : rows) size = std::min(size, font.FitHeight(row, width, kHintLetterSize));
	const float cap = static_cast<float>(BaselineOf(font, size, 0) - FindInk(font.RenderLine("H", size, 0)).m_nTop);
	const float pitch = size * 1.08f;
	const float middle = 0.5f * static_cast<float>(kHintTextTop + kHintTextBottom);
	// Centres the block from the first row's cap top to the last baseline. With capitals 40 tall
	// and size 56, the pitch is 60.48 and two rows get baselines 118 and 178, so their capitals
	// span 78 to 178 around the middle, 128.
	const float first = middle + 0.5f * cap - 0.5f * pitch * static_cast<float>(rows.size() - 1);
	for (size_t i = 0; i < rows.size(); ++i) {
		const int baseline = static_cast<int>(std::lround(first + pitch * static_cast<float>(i)));
		PaintRow(canvas, font, rows[i], size, kHintTextLeft, baseline, kInk);
	}
}

CImage MakeHintBoard(const CHint& hint, const CFont& sans) {
	CCanvas canvas(kBoardW, kBoardH);
	PaintPanel(canvas);
	hint.m_pIcon(canvas);
	// A key line wins over rows: any rows given with it are not painted.
	if (!hint.m_pKeyLine) PaintLettering(canvas, sans, hint);
	CImage image;
	image.Resize(kBoardW, kBoardH);
	canvas.CopyTo(image, 0, 0, kInk, 0);
	return image;
}

}  // namespace

void WriteHintBoards(const std::string& root, std::span<const CHint> hints) {
	CFont sans;
	if (!sans.Load(EFontFace::SansBold)) {
		std::fprintf(stderr, "contentgen: the hint boards need the DejaVu Sans Bold font; they were not written\n");
		NoteWriteFailure();
		return;
	}
	for (const CHint& hint : hints) {
		WritePng(JoinPath(root, hint.m_pFile), MakeHintBoard(hint, sans));
		if (!hint.m_pKeyLine) continue;
		std::string text = JoinPath(root, hint.m_pFile);
		// Swaps the extension, "Hint.png" to "Hint.txt". The file name must have one, because the
		// search for the last dot runs over the whole path, folders included.
		text = text.substr(0, text.rfind('.')) + ".txt";
		WriteTextFile(text, std::string(hint.m_pKeyLine) + "\n");
	}
}

CColorF HintInk() { return kInk; }
CColorF HintWater() { return kWater; }

// The grown mask goes down first and the fill covers its middle, leaving a rim of ink.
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
		// Keeps u between 0 at the circle's centre and 1 at the tip, 2.6 r above it. The half
		// width is r at u = 0, meeting the circle without a step, and shrinks to nothing: with r =
		// 20 it is about 8.7 at u = 0.5.
		if (y > cy || y < cy - 2.6f * r) return false;
		const float u = (cy - y) / (2.6f * r);
		return std::fabs(dx) <= r * (1.0f - u) * std::sqrt(1.0f - u * 0.5f);
	});
}

CMask HintFlame(float cx, float baseY, float halfWidth, float height) {
	return HintShape([=](float x, float y) {
		const float u = (x - cx) / halfWidth, h = (baseY - y) / height;
		if (h < 0.0f || h > 1.0f) return false;
		// Each column gets its own ceiling, from 0.55 to 1 of the height. At the centre it is
		// about 0.80; at u = -0.25 the sine is zero and the ceiling drops to 0.55, which cuts the
		// notch between two tongues.
		const float tongues = 0.55f + 0.45f * std::fabs(std::sin(u * 2.4f + 0.6f));
		return std::fabs(u) <= (1.0f - h / tongues) * (1.0f - 0.2f * h) && h < tongues;
	});
}

CMask HintLog(float cx, float cy, float halfLength, float slope) {
	return HintShape([=](float x, float y) {
		// Both limits are measured along the axes, so the ends are cut upright and a steeper log
		// gets thinner: at slope 1 it is about 10 pixels across.
		return std::fabs((y - cy) + (x - cx) * slope) < 7.0f && std::fabs(x - cx) < halfLength;
	});
}

CMask HintLeverArm(float px, float py, float angle, float length) {
	return HintShape([=](float x, float y) {
		const float dx = x - px, dy = y - py;
		// Projects the point on the arm's direction, (-cos, -sin), and on its perpendicular. Angle
		// 0 points left, and a growing angle lifts the arm because y runs down.
		const float along = -dx * std::cos(angle) - dy * std::sin(angle);
		const float across = dx * std::sin(angle) - dy * std::cos(angle);
		return along > 0.0f && along < length && std::fabs(across) < 6.0f;
	});
}

void PaintHintKeyIcon(CCanvas& canvas) {
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               const bool leaf = x > 118.0f && x < 190.0f && y > 30.0f && y < 188.0f;
		               const float hx = x - 154.0f, hy = y - 110.0f;
		               const bool hole =
		                   (hx * hx + hy * hy < 64.0f) || (std::fabs(hx) < 4.0f && hy > 0.0f && hy < 22.0f);
		               return leaf && !hole;
	               }),
	               HexColor(0x7A4A24));
	// The iron bands go on after the leaf, at heights that leave the keyhole, y 102 to 132, clear
	// between them.
	for (float y : {62.0f, 150.0f})
		PaintHintShape(canvas, HintRect(118.0f, y - 5.0f, 190.0f, y + 5.0f), HexColor(0x4A4440), 1.5f);
	const CColorF brass = HexColor(0xE0B040);
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               const float dx = x - 36.0f, dy = y - 100.0f, d = std::sqrt(dx * dx + dy * dy);
		               const bool ring = d < 24.0f && d > 11.0f;
		               // The shaft starts at 56, inside the ring's outer edge at 60, so that the
		               // two join into one shape under one outline.
		               const bool shaft = x > 56.0f && x < 104.0f && std::fabs(y - 100.0f) < 6.0f;
		               const bool bits = (x > 84.0f && x < 92.0f && y > 100.0f && y < 120.0f) ||
		                                 (x > 96.0f && x < 104.0f && y > 100.0f && y < 116.0f);
		               return ring || shaft || bits;
	               }),
	               brass);
}
