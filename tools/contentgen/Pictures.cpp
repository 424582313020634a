#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/Font.h"
#include "kit/Lettering.h"
#include "kit/Procedural.h"
#include "kit/Writers.h"

// The title atlas and the clear pictures. Every piece is painted on a canvas
// of exactly its rectangle in the atlas, so no glow or shadow can spill into
// the piece beside it (the game cuts them apart by those rectangles).

namespace {

// How a run of lettering is dressed.
struct CLetterStyle {
	CGradient m_Fill;  // top of the ink to its bottom
	CColorF m_Outline;
	float m_fOutline = 4.0f;  // pixels
	CColorF m_Rim;            // thin ring between outline and fill
	float m_fRim = 0.0f;
	CColorF m_Glow;
	float m_fGlow = 0.0f;  // blur radius; 0 for none
	float m_fGlowOpacity = 0.0f;
	CColorF m_Shadow = HexColor(0x000814);
	int m_nShadowX = 4, m_nShadowY = 5;
	int m_nShadowBlur = 6;
	float m_fShadowOpacity = 0.7f;
	float m_fBevel = 0.6f;    // strength of the lit top-left edges
	float m_fRipples = 0.0f;  // strength of the water bands in the lower half
	float m_fOpacity = 1.0f;
};

// Paints a mask with its whole dressing; (left, top) places the mask's corner.
void PaintDressed(CCanvas& canvas, const CMask& mask, int left, int top, const CLetterStyle& style) {
	const CInkBox ink = FindInk(mask);
	const float inkTop = static_cast<float>(ink.m_nTop);
	const float inkHeight = static_cast<float>(std::max(1, ink.Height()));
	const float opacity = style.m_fOpacity;

	const CMask outline = DilateMask(mask, style.m_fOutline);
	if (style.m_fShadowOpacity > 0.0f)
		canvas.Paint(BlurMask(outline, style.m_nShadowBlur), left + style.m_nShadowX, top + style.m_nShadowY,
		             style.m_Shadow, style.m_fShadowOpacity * opacity);
	if (style.m_fGlow > 0.0f) {
		const CMask glow = BlurMask(DilateMask(mask, style.m_fOutline + 2.0f), static_cast<int>(style.m_fGlow));
		canvas.Paint(glow, left, top, style.m_Glow, style.m_fGlowOpacity * opacity);
		canvas.Paint(glow, left, top, style.m_Glow, style.m_fGlowOpacity * 0.6f * opacity);
	}
	canvas.Paint(outline, left, top, style.m_Outline, opacity);
	if (style.m_fRim > 0.0f) canvas.Paint(DilateMask(mask, style.m_fRim), left, top, style.m_Rim, opacity);

	const CMask height = BlurMask(mask, std::max(2, static_cast<int>(inkHeight / 24.0f)));
	const float bevel = style.m_fBevel;
	const float ripples = style.m_fRipples;
	canvas.Paint(
	    mask, left, top,
	    [&](int x, int y) {
		    const float t = (static_cast<float>(y) - inkTop) / inkHeight;
		    CColorF c = style.m_Fill.At(t);
		    // Lit from the top left: the slope of the softened mask is the bevel.
		    const float slope = (height.At(x - 1, y - 1) - height.At(x + 1, y + 1)) * 2.5f * bevel;
		    if (slope > 0.0f) c = Mix(c, HexColor(0xFFFFFF), std::min(0.8f, slope));
		    else c = Mix(c, HexColor(0x021024), std::min(0.6f, -slope));
		    if (ripples > 0.0f && t > 0.5f) {
			    const float wave = std::sin(static_cast<float>(x) * 0.09f +
			                                std::sin(static_cast<float>(x) * 0.023f) * 2.0f + t * 38.0f);
			    const float band = std::max(0.0f, wave - 0.55f) / 0.45f;
			    c = Mix(c, HexColor(0xD8FAFF), Clamp01(band * ripples * (1.2f - t)));
		    }
		    return c;
	    },
	    opacity);
}

// A water drop, tip up, inside a box of the given size.
CMask DropMask(int width, int height) {
	const float cx = static_cast<float>(width) * 0.5f;
	const float r = static_cast<float>(width) * 0.5f - 1.0f;
	const float cy = static_cast<float>(height) - 1.0f - r;
	const float tip = 1.0f;
	return ShapeMask(width, height, [=](float x, float y) {
		const float dx = x - cx, dy = y - cy;
		if (dx * dx + dy * dy <= r * r) return true;
		if (y < tip || y > cy) return false;
		const float u = (y - tip) / (cy - tip);
		return std::fabs(dx) <= r * std::pow(u, 1.4f);
	});
}

void PaintDrop(CCanvas& canvas, int left, int top, int width, int height, float glow) {
	const int pad = 8;
	CMask drop(width + 2 * pad, height + 2 * pad);
	MergeMask(drop, DropMask(width, height), pad, pad);
	CLetterStyle style;
	style.m_Fill.m_Stops = {{0.0f, HexColor(0xEFFFFF)}, {0.45f, HexColor(0x8FE3FF)}, {1.0f, HexColor(0x1A74D6)}};
	style.m_Outline = HexColor(0x062244);
	style.m_fOutline = 2.0f;
	style.m_Glow = HexColor(0x6FDcFF);
	style.m_fGlow = glow;
	style.m_fGlowOpacity = glow > 0.0f ? 0.7f : 0.0f;
	style.m_nShadowX = 2;
	style.m_nShadowY = 2;
	style.m_nShadowBlur = 3;
	style.m_fShadowOpacity = 0.5f;
	style.m_fBevel = 1.0f;
	PaintDressed(canvas, drop, left - pad, top - pad, style);
	// The glint that makes it read as water.
	const float gx = static_cast<float>(width) * 0.36f, gy = static_cast<float>(height) * 0.62f;
	const float gr = static_cast<float>(width) * 0.13f;
	const CMask glint = ShapeMask(width, height, [=](float x, float y) {
		const float dx = (x - gx) / gr, dy = (y - gy) / (gr * 1.6f);
		return dx * dx + dy * dy <= 1.0f;
	});
	canvas.Paint(BlurMask(glint, 2), left, top, HexColor(0xFFFFFF), 0.85f);
}

// Wavy line tapering at both ends, a drop at its centre with rings spreading
// on the water round it.
void PaintRippleOrnament(CCanvas& canvas, float centreX, float lineY, float halfWidth) {
	const int w = static_cast<int>(halfWidth * 2.0f) + 40;
	const int h = 44;
	const float cx = static_cast<float>(w) * 0.5f;
	const float cy = static_cast<float>(h) * 0.5f + 6.0f;
	CMask rings = ShapeMask(w, h, [=](float x, float y) {
		const float dx = x - cx, dy = (y - cy) * 4.0f;
		const float d = std::sqrt(dx * dx + dy * dy);
		for (float ring : {26.0f, 44.0f, 62.0f})
			if (std::fabs(d - ring) < 1.6f * (1.0f - ring / 90.0f) + 0.7f) return true;
		const float gap = 74.0f;
		const float off = std::fabs(dx);
		if (off < gap || off > halfWidth) return false;
		const float along = (off - gap) / (halfWidth - gap);
		const float taper = std::sin(kPi * std::min(1.0f, along * 1.2f + 0.05f));
		const float wave = std::sin(x * 0.11f) * 2.2f * taper;
		return std::fabs(y - (cy + wave)) < 0.4f + 1.6f * taper;
	});
	CLetterStyle style;
	style.m_Fill.m_Stops = {{0.0f, HexColor(0xE6FBFF)}, {1.0f, HexColor(0x7FD2FF)}};
	style.m_Outline = HexColor(0x06203F, 0.9f);
	style.m_fOutline = 1.8f;
	style.m_nShadowX = 2;
	style.m_nShadowY = 3;
	style.m_nShadowBlur = 3;
	style.m_fShadowOpacity = 0.55f;
	style.m_fBevel = 0.0f;
	const int left = static_cast<int>(centreX - cx);
	const int top = static_cast<int>(lineY - cy);
	PaintDressed(canvas, rings, left, top, style);
	PaintDrop(canvas, static_cast<int>(centreX) - 9, top + static_cast<int>(cy) - 30, 18, 27, 5.0f);
}

// Places a line of text so that its ink is centred on (centreX, centreY), or
// starts at centreX when left-aligned.
void PaintText(CCanvas& canvas, const CFont& font, const std::string& text, float pixelHeight, float centreX,
               float centreY, const CLetterStyle& style, bool leftAlign = false, float tracking = 0.0f) {
	const int pad = 24;
	const CMask mask = font.RenderLine(text, pixelHeight, pad, tracking);
	const CInkBox ink = FindInk(mask);
	const float inkX =
	    leftAlign ? static_cast<float>(ink.m_nLeft) : static_cast<float>(ink.m_nLeft + ink.m_nRight) * 0.5f;
	const float inkY = static_cast<float>(ink.m_nTop + ink.m_nBottom) * 0.5f;
	PaintDressed(canvas, mask, static_cast<int>(std::lround(centreX - inkX)),
	             static_cast<int>(std::lround(centreY - inkY)), style);
}

CLetterStyle WaterTitleStyle() {
	CLetterStyle style;
	style.m_Fill.m_Stops = {{0.0f, HexColor(0xF6FFFF)},
	                        {0.38f, HexColor(0xB4F0FF)},
	                        {0.5f, HexColor(0x6CCBFF)},
	                        {0.52f, HexColor(0x3AA2F2)},
	                        {1.0f, HexColor(0x0A3F96)}};
	style.m_Outline = HexColor(0x041530);
	style.m_fOutline = 5.0f;
	style.m_Rim = HexColor(0x2E86D8);
	style.m_fRim = 1.6f;
	style.m_Glow = HexColor(0x58CCFF);
	style.m_fGlow = 12.0f;
	style.m_fGlowOpacity = 0.35f;
	style.m_nShadowX = 5;
	style.m_nShadowY = 7;
	style.m_nShadowBlur = 8;
	style.m_fShadowOpacity = 0.75f;
	style.m_fBevel = 0.9f;
	style.m_fRipples = 0.45f;
	return style;
}

CLetterStyle MenuStyle(bool selected) {
	CLetterStyle style;
	if (selected) {
		style.m_Fill.m_Stops = {{0.0f, HexColor(0xFFFFFF)}, {0.5f, HexColor(0xD6F8FF)}, {1.0f, HexColor(0x7CD6FF)}};
		style.m_Outline = HexColor(0x052449);
		style.m_fOutline = 3.0f;
		style.m_Glow = HexColor(0x4FD2FF);
		style.m_fGlow = 6.0f;
		style.m_fGlowOpacity = 0.8f;
		style.m_fBevel = 0.7f;
		style.m_nShadowX = 2;
		style.m_nShadowY = 3;
		style.m_nShadowBlur = 4;
		return style;
	}
	style.m_Fill.m_Stops = {{0.0f, HexColor(0xA7B4C6)}, {1.0f, HexColor(0x5C6B82)}};
	style.m_Outline = HexColor(0x0B1422);
	style.m_fOutline = 2.5f;
	style.m_fBevel = 0.35f;
	style.m_nShadowX = 2;
	style.m_nShadowY = 3;
	style.m_nShadowBlur = 4;
	style.m_fShadowOpacity = 0.6f;
	style.m_fOpacity = 0.9f;
	return style;
}

const CColorF kClearTitle = HexColor(0x06203F);
// Where the title menu's items lie in the title atlas: below the title, above the version line.
constexpr int kTitleItemWidth = 240;
constexpr int kTitleItemHeight = 60;
constexpr int kTitleItemTop = 210;
constexpr int kTitleItemRows = 3;

CImage MakeTitleAtlas(const CFont& serif, const CFont& sans) {
	CImage atlas;
	atlas.Resize(1024, 512);

	// The title is drawn at (50, 50) on a 640-wide screen: only its first 590
	// columns can be seen, so the word is centred in those.
	{
		CCanvas canvas(600, 200);
		const std::string word = "Morrowgate";
		const float size = serif.FitHeight(word, 530.0f, 104.0f);
		PaintText(canvas, serif, word, size, 292.0f, 78.0f, WaterTitleStyle());
		PaintRippleOrnament(canvas, 292.0f, 164.0f, 230.0f);
		canvas.CopyTo(atlas, 0, 0, kClearTitle);
	}

	// The title menu's items, each selected (left) and unselected (right, one item's width on), in
	// slots of three rows a column pair; Data/Title.txt names each item's selected look. The text
	// stands at the same place in both looks, so the selection does not jump.
	const char* const items[] = {"Start", "Options", "Exit", "Continue"};
	const float itemSize = serif.FitHeight("Start", 100.0f, 30.0f);
	int slot = 0;
	for (const char* item : items) {
		const int left = (slot / kTitleItemRows) * 2 * kTitleItemWidth;
		const int top = kTitleItemTop + (slot % kTitleItemRows) * kTitleItemHeight;
		++slot;
		for (int look = 0; look < 2; ++look) {
			const bool selected = look == 0;
			CCanvas canvas(kTitleItemWidth, kTitleItemHeight);
			if (selected) PaintDrop(canvas, 12, 15, 18, 27, 5.0f);
			PaintText(canvas, serif, item, itemSize, 40.0f, 30.0f, MenuStyle(selected), true);
			canvas.CopyTo(atlas, left + look * kTitleItemWidth, top, kClearTitle);
		}
	}

	// Drawn at half size, so it is lettered twice as large as it is read.
	{
		CCanvas canvas(512, 48);
		CLetterStyle style;
		style.m_Fill.m_Stops = {{0.0f, HexColor(0xF2F8FF)}, {1.0f, HexColor(0xA9C4E4)}};
		style.m_Outline = HexColor(0x06152B);
		style.m_fOutline = 3.5f;
		style.m_fBevel = 0.3f;
		style.m_nShadowX = 3;
		style.m_nShadowY = 3;
		style.m_nShadowBlur = 4;
		const std::string version = "Version 1.0";
		PaintText(canvas, sans, version, sans.FitHeight(version, 400.0f, 26.0f), 14.0f, 22.0f, style, true, 1.0f);
		canvas.CopyTo(atlas, 0, 400, kClearTitle);
	}
	return atlas;
}

// A rounded rectangle filling a box but for `inset` pixels on every side.
CMask RoundedRectMask(int width, int height, float inset, float radius) {
	const float w = static_cast<float>(width), h = static_cast<float>(height);
	return ShapeMask(width, height, [=](float x, float y) {
		const float dx = std::max({inset + radius - x, 0.0f, x - (w - inset - radius)});
		const float dy = std::max({inset + radius - y, 0.0f, y - (h - inset - radius)});
		return dx * dx + dy * dy <= radius * radius;
	});
}

// A panel of deep water behind the menus' rows: a soft shadow, a bright rim and a dark fill that lets a
// little of the picture behind it through.
void PaintPanel(CCanvas& canvas, int width, int height) {
	const CMask outer = RoundedRectMask(width, height, 6.0f, 18.0f);
	const CMask inner = RoundedRectMask(width, height, 9.0f, 15.0f);
	canvas.Paint(BlurMask(outer, 4), 2, 3, HexColor(0x000814), 0.6f);
	canvas.Paint(outer, 0, 0, [&](int, int y) {
		return Mix(HexColor(0xBFEFFF), HexColor(0x2F88C8), static_cast<float>(y) / static_cast<float>(height));
	});
	CGradient fill;
	fill.m_Stops = {{0.0f, HexColor(0x123F6E)}, {0.25f, HexColor(0x0A2A4E)}, {1.0f, HexColor(0x041428)}};
	canvas.Paint(
	    inner, 0, 0, [&](int, int y) { return fill.At(static_cast<float>(y) / static_cast<float>(height)); }, 0.9f);
}

// The menus' pieces (Texture/Menu.png): the options panel, the pause panel, the headings and the
// marker of the chosen row. The game cuts them apart by the rectangles in OptionsScreen.cpp and
// PauseMenu.cpp.
CImage MakeMenuAtlas(const CFont& serif) {
	const CColorF clear = HexColor(0x06203F);
	CImage atlas;
	atlas.Resize(1024, 512);
	{
		CCanvas canvas(480, 440);
		PaintPanel(canvas, 480, 440);
		PaintRippleOrnament(canvas, 240.0f, 68.0f, 200.0f);
		canvas.CopyTo(atlas, 0, 0, clear);
	}
	{
		CCanvas canvas(280, 220);
		PaintPanel(canvas, 280, 220);
		PaintRippleOrnament(canvas, 140.0f, 70.0f, 120.0f);
		canvas.CopyTo(atlas, 500, 280, clear);
	}
	CLetterStyle heading = WaterTitleStyle();
	heading.m_fOutline = 2.5f;
	heading.m_fGlow = 6.0f;
	heading.m_nShadowX = 2;
	heading.m_nShadowY = 3;
	heading.m_nShadowBlur = 4;
	const char* const headings[] = {"Options", "Keys", "Paused"};
	const float size = serif.FitHeight("Options", 220.0f, 40.0f);
	for (int i = 0; i < 3; ++i) {
		CCanvas canvas(300, 64);
		PaintText(canvas, serif, headings[i], size, 150.0f, 32.0f, heading);
		canvas.CopyTo(atlas, 500, i * 70, clear);
	}
	{
		CCanvas canvas(32, 40);
		PaintDrop(canvas, 7, 6, 18, 27, 4.0f);
		canvas.CopyTo(atlas, 500, 220, clear);
	}
	return atlas;
}

// Four-pointed glints scattered round the game-clear lettering.
void PaintSparkle(CCanvas& canvas, float x, float y, float size, const CColorF& colour) {
	const int box = static_cast<int>(size * 2.0f) + 4;
	const float c = static_cast<float>(box) * 0.5f;
	const CMask star = ShapeMask(box, box, [=](float px, float py) {
		const float dx = std::fabs(px - c) / size, dy = std::fabs(py - c) / size;
		return std::sqrt(dx) + std::sqrt(dy) <= 1.0f;
	});
	const int left = static_cast<int>(x - c), top = static_cast<int>(y - c);
	canvas.Paint(BlurMask(DilateMask(star, 1.5f), 4), left, top, colour, 0.8f);
	canvas.Paint(star, left, top, HexColor(0xFFFFFF));
}

CImage MakeResultAtlas(const CFont& serif) {
	CImage atlas;
	atlas.Resize(512, 512);

	{
		CCanvas canvas(512, 160);
		CLetterStyle style = WaterTitleStyle();
		style.m_Fill.m_Stops = {{0.0f, HexColor(0xFFFFFF)},
		                        {0.4f, HexColor(0xA8F6FF)},
		                        {0.5f, HexColor(0x5FE0F5)},
		                        {0.53f, HexColor(0x22B4E8)},
		                        {1.0f, HexColor(0x0A5BB0)}};
		style.m_fGlow = 10.0f;
		style.m_fGlowOpacity = 0.45f;
		const std::string text = "Stage Clear!";
		PaintText(canvas, serif, text, serif.FitHeight(text, 450.0f, 82.0f), 256.0f, 66.0f, style);
		PaintRippleOrnament(canvas, 256.0f, 134.0f, 200.0f);
		canvas.CopyTo(atlas, 0, 0, kClearTitle);
	}
	{
		CCanvas canvas(512, 160);
		CLetterStyle gold = WaterTitleStyle();
		gold.m_Fill.m_Stops = {{0.0f, HexColor(0xFFFDEB)},
		                       {0.42f, HexColor(0xFFE58A)},
		                       {0.5f, HexColor(0xFFCB45)},
		                       {0.53f, HexColor(0xF2A922)},
		                       {1.0f, HexColor(0xA5600C)}};
		gold.m_Outline = HexColor(0x2A1400);
		gold.m_Rim = HexColor(0xC98A1E);
		gold.m_Glow = HexColor(0xFFD463);
		gold.m_fGlow = 10.0f;
		gold.m_fGlowOpacity = 0.45f;
		gold.m_fRipples = 0.25f;
		const std::string text = "Game Clear!";
		PaintText(canvas, serif, text, serif.FitHeight(text, 440.0f, 76.0f), 256.0f, 56.0f, gold);

		CLetterStyle thanks;
		thanks.m_Fill.m_Stops = {{0.0f, HexColor(0xFFFFFF)}, {1.0f, HexColor(0xBFE9FF)}};
		thanks.m_Outline = HexColor(0x06203F);
		thanks.m_fOutline = 3.0f;
		thanks.m_fBevel = 0.3f;
		thanks.m_nShadowX = 2;
		thanks.m_nShadowY = 3;
		thanks.m_nShadowBlur = 4;
		const std::string line = "Thank you for playing";
		PaintText(canvas, serif, line, serif.FitHeight(line, 380.0f, 24.0f), 256.0f, 128.0f, thanks, false, 0.5f);

		const CColorF glint = HexColor(0xFFE27A);
		PaintSparkle(canvas, 30.0f, 30.0f, 9.0f, glint);
		PaintSparkle(canvas, 484.0f, 22.0f, 7.0f, glint);
		PaintSparkle(canvas, 470.0f, 96.0f, 10.0f, glint);
		PaintSparkle(canvas, 44.0f, 104.0f, 6.0f, glint);
		canvas.CopyTo(atlas, 0, 192, HexColor(0x2A1400));
	}
	return atlas;
}

}  // namespace

void GeneratePictures(const std::string& root) {
	CFont serif, sans;
	if (!serif.Load(EFontFace::SerifBold) || !sans.Load(EFontFace::SansBold)) {
		std::fprintf(stderr, "contentgen: the title and clear pictures need the DejaVu fonts; they were not written\n");
		NoteWriteFailure();
		return;
	}
	WritePng(JoinPath(root, "Texture/TitleLogo.png"), MakeTitleAtlas(serif, sans));
	WritePng(JoinPath(root, "Texture/ResultLogo03.png"), MakeResultAtlas(serif));
	WritePng(JoinPath(root, "Texture/Menu.png"), MakeMenuAtlas(serif));
}
