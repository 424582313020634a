/*
 * Loads a small glyph atlas written into a test content root and checks the text built from it,
 * first as laid-out quads and then as drawn vertices. The same metrics feed all three ways of
 * drawing: straight through a sprite, through the sprite manager's picture queue, and on quads in
 * the world. Load must succeed before any text appears; without an atlas, measuring gives zero and
 * drawing does nothing. Expected numbers follow from the metrics scaled by the wanted height over
 * the face's size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/Console.h"
#include "platform/Image.h"
#include "platform/Sprite.h"
#include "resource/TextureManager.h"
#include "support/ContentRoot.h"
#include "support/TestDevice.h"
#include "view/SpriteManager.h"
#include "view/TextDrawer.h"

namespace {

// A tiny atlas of the test's own: a 64 x 32 page, a face 10 pixels a line (ascent 8, capitals 7) with A,
// V, ?, a space and é, and the pair A V kerned a pixel closer.
const char kMetrics[] =
    "//A //test //atlas\n"
    "Page{ 0 Texture/Glyphs.png 64 32 }\n"
    "Face{ Plain 10 10 8 2 7 }\n"
    "G{ 65 0 0 0 4 6 0 -6 5 }\n"
    "G{ 86 0 5 0 4 6 0 -6 5 }\n"
    "G{ 63 0 10 0 3 6 0 -6 4 }\n"
    "G{ 32 0 0 0 0 0 0 0 3 }\n"
    "G{ 233 0 15 0 4 8 0 -8 5 }\n"
    "K{ 65 86 -1 }\n"
    "Face{ Outlined 20 20 16 4 14 }\n"
    "G{ 65 0 20 0 8 12 -1 -12 10 }\n";

class TextDrawer : public testing::Test {
protected:
	void SetUp() override {
		m_Root.Write("Texture/Font.txt", kMetrics);
		CImage page;
		// The pixels do not matter, since the tests look at geometry and texture coordinates; the
		// size matches the page line of the metrics.
		page.Resize(64, 32);
		ASSERT_TRUE(SaveImagePNG((m_Root.Root() / "Texture/Glyphs.png").string(), page));
		ASSERT_TRUE(m_Text.Load());
	}

	CTestContentRoot m_Root;
	CConsole m_Console;
	CTextureManager m_Textures{&m_Console};
	CTextDrawer m_Text{&m_Textures, &m_Console};
};

// Glyph tops come from the ascent: A rises 6 above the baseline, so its top is 8 - 6 = 2, while é
// rises 8 and starts at 0. In "AV" the V starts at 5 - 1 = 4 and the width is 4 + 5 = 9; centring
// shifts the line by -4.5. In "A A" the second A starts at 5 + 3 = 8.
TEST_F(TextDrawer, LaysOutGlyphsByTheirMetricsKerningAndAlignment) {
	const struct {
		const char* m_pName;
		std::string m_Text;
		float m_fHeight;
		ETextAlign m_nAlign;
		std::vector<float> m_Lefts;  // each drawn glyph's left edge
		float m_fTop;                // the first glyph's top
		float m_fWidth;
	} cases[] = {
	    {"one letter at its own size", "A", 10, TEXT_ALIGN_LEFT, {0}, 2, 5},
	    {"a kerned pair", "AV", 10, TEXT_ALIGN_LEFT, {0, 4}, 2, 9},
	    {"a space advances without a glyph", "A A", 10, TEXT_ALIGN_LEFT, {0, 8}, 2, 13},
	    {"twice the size", "AV", 20, TEXT_ALIGN_LEFT, {0, 8}, 4, 18},
	    {"centred", "AV", 10, TEXT_ALIGN_CENTRE, {-4.5f, -0.5f}, 2, 9},
	    {"right", "AV", 10, TEXT_ALIGN_RIGHT, {-9, -5}, 2, 9},
	    {"UTF-8 beyond ASCII", "\xC3\xA9", 10, TEXT_ALIGN_LEFT, {0}, 0, 5},
	    {"a character the atlas lacks is a question mark", "Z", 10, TEXT_ALIGN_LEFT, {0}, 2, 4},
	    {"a broken byte is one", "\xC3", 10, TEXT_ALIGN_LEFT, {0}, 2, 4},
	    {"lines", "A\nVV", 10, TEXT_ALIGN_LEFT, {0, 0, 5}, 2, 10},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.m_pName);
		const std::vector<CTextQuad> quads = m_Text.Layout(c.m_Text, TEXT_PLAIN, c.m_fHeight, c.m_nAlign);
		ASSERT_EQ(quads.size(), c.m_Lefts.size());
		for (size_t i = 0; i < quads.size(); ++i) EXPECT_FLOAT_EQ(quads[i].m_fLeft, c.m_Lefts[i]) << i;
		EXPECT_FLOAT_EQ(quads[0].m_fTop, c.m_fTop);
		// Of several lines the widest counts: "A\nVV" measures 10, the width of its second line.
		EXPECT_FLOAT_EQ(m_Text.Measure(c.m_Text, TEXT_PLAIN, c.m_fHeight), c.m_fWidth);
	}
	const std::vector<CTextQuad> lines = m_Text.Layout("A\nV", TEXT_PLAIN, 10);
	// A line is 10 high and the glyph's own top adds 2.
	EXPECT_FLOAT_EQ(lines[1].m_fTop, 12.0f) << "the second line a line height below";
	// V sits at x = 5 on a page 64 wide and is 6 of the page's 32 rows high.
	EXPECT_FLOAT_EQ(lines[1].m_fU0, 5.0f / 64.0f);
	EXPECT_FLOAT_EQ(lines[1].m_fV1, 6.0f / 32.0f);
	// Capitals are 7 high in a face of size 10, so 20 gives 14. HeightForCapitals is the inverse:
	// 12 * 10 / 7.
	EXPECT_FLOAT_EQ(m_Text.CapHeight(TEXT_PLAIN, 20), 14.0f);
	EXPECT_FLOAT_EQ(m_Text.HeightForCapitals(TEXT_PLAIN, 12), 120.0f / 7.0f);
}

TEST_F(TextDrawer, DrawsIn2DOnWholePixelsAtItsOwnSizeWithTheColourGiven) {
	CTestDevice device;
	CSprite sprite(&device);
	const CMatrix before = MatrixTranslation(3, 4, 0);
	sprite.SetTransform(before);
	// At the face's own size the position is rounded first, 100.4 to 100 and 50.6 to 51. The A's
	// top is then 51 + 2 = 53 and its bottom 59.
	m_Text.Draw(&sprite, "AV", TEXT_PLAIN, 100.4f, 50.6f, 10, 0x80FF2010);
	ASSERT_EQ(device.m_Screens.size(), 2u);
	EXPECT_FLOAT_EQ(device.m_Screens[0].m_Vertices[0].x, 100.0f);
	EXPECT_FLOAT_EQ(device.m_Screens[0].m_Vertices[0].y, 53.0f);
	EXPECT_FLOAT_EQ(device.m_Screens[0].m_Vertices[2].x, 104.0f);
	EXPECT_FLOAT_EQ(device.m_Screens[0].m_Vertices[2].y, 59.0f);
	EXPECT_FLOAT_EQ(device.m_Screens[1].m_Vertices[0].x, 104.0f);
	EXPECT_EQ(device.m_Screens[1].m_Vertices[0].color, 0x80FF2010u);
	EXPECT_FLOAT_EQ(device.m_Screens[1].m_Vertices[1].u, 9.0f / 64.0f);
	EXPECT_EQ(sprite.GetTransform(), before) << "the sprite's transform is given back";

	// Scaled, the corners follow the layout exactly.
	device.m_Screens.clear();
	m_Text.Draw(&sprite, "A", TEXT_PLAIN, 10.5f, 0.0f, 15, 0xFFFFFFFF);
	ASSERT_EQ(device.m_Screens.size(), 1u);
	// Height 15 scales the face by 1.5 and the position is not rounded. The right edge is 10.5 + 4
	// * 1.5 = 16.5, the bottom (2 + 6) * 1.5 = 12.
	EXPECT_FLOAT_EQ(device.m_Screens[0].m_Vertices[0].x, 10.5f);
	EXPECT_FLOAT_EQ(device.m_Screens[0].m_Vertices[2].x, 16.5f);
	EXPECT_FLOAT_EQ(device.m_Screens[0].m_Vertices[2].y, 12.0f);
}

TEST_F(TextDrawer, QueuedGlyphsDrawWithTheQueueAndLeaveNoTraceLine) {
	CTestDevice device;
	std::string console;
	m_Console.SetCapture(&console);
	CSpriteManager sprites(&m_Console);
	sprites.SetSprite(new CSprite(&device));
	// The outlined face has neither V nor the question mark that would replace it, so the V is
	// dropped.
	m_Text.Queue(&sprites, "AV", TEXT_OUTLINED, 0, 0, 20, 0xFF00FF00);
	EXPECT_EQ(sprites.GetPictureCount(), 1u) << "the outlined face has only A";
	sprites.DrawSprites();
	m_Console.SetCapture(nullptr);
	ASSERT_EQ(device.m_Screens.size(), 1u);
	EXPECT_EQ(device.m_Screens[0].m_Vertices[0].color, 0xFF00FF00u);
	// The outlined A starts one pixel left of the pen, which leaves room for its outline.
	EXPECT_FLOAT_EQ(device.m_Screens[0].m_Vertices[0].x, -1.0f);
	// Glyphs are queued as pictures, which print no trace line as sprites do.
	EXPECT_EQ(console, "");
}

TEST_F(TextDrawer, DrawsOnAQuadInTheWorldReadFromMinusZAndGivesTheStatesBack) {
	CTestDevice device;
	const CMatrix world = MatrixTranslation(1, 2, 3);
	// Set to something other than the text's own matrix, so that the last check can tell whether
	// it was put back.
	device.SetTransform(TS_WORLD, MatrixIdentity());
	m_Text.DrawInWorld(&device, "AV", TEXT_PLAIN, world, 0.5f, 0xFF102030, TEXT_ALIGN_CENTRE);
	ASSERT_EQ(device.m_Quads.size(), 2u);
	const auto& a = device.m_Quads[0];
	EXPECT_EQ(a.m_matWorld, world);
	// Half a unit a line: 0.05 a pixel of the face; A's top 0.1 below the line's top, 0.3 tall.
	EXPECT_NEAR(a.m_Vertices[0].x, -0.225f, 1e-6f);
	EXPECT_NEAR(a.m_Vertices[0].y, -0.1f, 1e-6f);
	// The pair is 9 pixels wide, 0.45 units, so centring starts it at -0.225; the A is 4 pixels,
	// 0.2 units, wide. Layout counts down the page but the world's y points up, so heights come
	// out negative.
	EXPECT_NEAR(a.m_Vertices[1].x, -0.025f, 1e-6f);
	EXPECT_NEAR(a.m_Vertices[2].y, -0.4f, 1e-6f);
	EXPECT_EQ(a.m_Vertices[0].color, 0xFF102030u);
	// The states recorded with the quad show what held while it was drawn; those read from the
	// device below show what is left afterwards.
	EXPECT_EQ(a.m_nLighting, 0u);
	EXPECT_EQ(a.m_nZWrite, 0u);
	EXPECT_EQ(a.m_nCull, static_cast<uint32_t>(CULL_NONE));
	EXPECT_EQ(device.GetRenderState(RS_LIGHTING), 1u);
	EXPECT_EQ(device.GetRenderState(RS_ZWRITEENABLE), 1u);
	EXPECT_EQ(device.GetRenderState(RS_CULLMODE), static_cast<uint32_t>(CULL_CCW));
	EXPECT_EQ(device.GetTransform(TS_WORLD), MatrixIdentity());
}

TEST(TextDrawerWithoutAtlas, DrawsNothingAndSaysSoOnce) {
	CTestContentRoot root;
	CConsole console;
	std::string notes;
	console.SetNoteCapture(&notes);
	CTextureManager textures(&console);
	CTextDrawer text(&textures, &console);
	// Nothing was written into the content root, so there are no metrics to read.
	EXPECT_FALSE(text.Load());
	EXPECT_FALSE(text.IsLoaded());
	EXPECT_EQ(text.Measure("Options", TEXT_PLAIN, 20), 0.0f);
	CTestDevice device;
	CSprite sprite(&device);
	text.Draw(&sprite, "Options", TEXT_PLAIN, 0, 0, 20, 0xFFFFFFFF);
	EXPECT_TRUE(device.m_Screens.empty());
	// Compared as a whole: Measure and Draw ran after the failed Load, and neither may add a
	// second line.
	EXPECT_EQ(notes, "Texture/Font.txt: the glyph atlas cannot be read; no run-time text\n");
}

}  // namespace
