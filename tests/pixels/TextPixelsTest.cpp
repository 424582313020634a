#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "PixelFrame.h"
#include "platform/Sprite.h"
#include "view/TextDrawer.h"

namespace {

// The generated glyph atlas, drawn through the game's own device: a board's capital at the size a board's
// lettering is read (12 pixels at 3 units) keeps its strokes apart, and the outlined face at its own size
// lands its ink on whole pixels.
class CTextPixelTest : public CPixelTest {
protected:
	void SetUp() override {
		CPixelTest::SetUp();
		if (IsSkipped()) return;
		for (const char* file : {"Texture/Font.txt", "Texture/Font.png"}) {
			std::filesystem::create_directories(m_ContentDir / "Texture");
			std::filesystem::copy_file(std::filesystem::path(MG_CONTENT_DIR) / file, m_ContentDir / file);
		}
		ASSERT_TRUE(m_Text.Load());
	}

	// Rows and columns of the frame whose red channel passes a level, as a box.
	static bool InkBox(const CImage& frame, int level, int* left, int* top, int* right, int* bottom) {
		*left = *top = 1 << 20;
		*right = *bottom = -1;
		for (int y = 0; y < frame.m_nHeight; ++y) {
			for (int x = 0; x < frame.m_nWidth; ++x) {
				if (frame.At(x, y)[0] < level) continue;
				*left = std::min(*left, x);
				*right = std::max(*right, x);
				*top = std::min(*top, y);
				*bottom = std::max(*bottom, y);
			}
		}
		return *right >= 0;
	}

	CTextDrawer m_Text{&m_World.m_Textures, &m_World.m_Console};
};

TEST_F(CTextPixelTest, ABoardsCapitalAtThreeUnitsIsTwelvePixelsTallWithItsStrokesApart) {
	m_pCamera->m_fDistance = -3.0f;
	BeginFrame(0xFF000000);
	// 480 pixels cover 2 x 3 x tan(22.5 degrees) units at 3 units away.
	const float pixelsPerUnit = 480.0f / (6.0f * std::tan(0.3926991f));
	const float height = m_Text.HeightForCapitals(TEXT_PLAIN, 12.0f / pixelsPerUnit);
	m_Text.DrawInWorld(m_pDevice, "E", TEXT_PLAIN, MatrixTranslation(0.0f, 0.0f, 0.0f), height, 0xFFFFFFFF,
	                   TEXT_ALIGN_CENTRE);
	const CImage& frame = EndFrame("capital");
	int left, top, right, bottom;
	ASSERT_TRUE(InkBox(frame, 128, &left, &top, &right, &bottom));
	EXPECT_NEAR(bottom - top + 1, 12, 1);
	// A column through the E's arms crosses its three bars, bright, with dark between them.
	const int x = left + (right - left) * 3 / 4;
	int bars = 0, darkest = 255, brightest = 0;
	bool inBar = false;
	for (int y = top - 1; y <= bottom + 1; ++y) {
		const int v = frame.At(x, y)[0];
		if (v >= 128 && !inBar) ++bars;
		inBar = v >= 128;
		if (y > top + 2 && y < bottom - 2 && (y < (top + bottom) / 2 - 1 || y > (top + bottom) / 2 + 1))
			darkest = std::min(darkest, v);
		brightest = std::max(brightest, v);
	}
	EXPECT_EQ(bars, 3);
	EXPECT_LT(darkest, 90) << "the gaps between the bars stay dark";
	EXPECT_GT(brightest, 200);
}

TEST_F(CTextPixelTest, TheOutlinedFaceAtItsOwnSizeLandsOnWholePixels) {
	auto draw = [&](float x, float y, const char* name) {
		BeginFrame(0xFF808080);
		CSprite sprite(m_pDevice);
		sprite.Begin();
		m_Text.Draw(&sprite, "Il 100%", TEXT_OUTLINED, x, y, m_Text.NativeHeight(TEXT_OUTLINED), 0xFFFFFFFF);
		sprite.End();
		return EndFrame(name);
	};
	const CImage between = draw(100.4f, 100.6f, "between");
	const CImage whole = draw(100.0f, 101.0f, "whole");
	int whitest = 0, darkest = 255, differ = 0;
	for (int y = 90; y < 140; ++y) {
		for (int x = 90; x < 200; ++x) {
			whitest = std::max(whitest, static_cast<int>(whole.At(x, y)[0]));
			darkest = std::min(darkest, static_cast<int>(whole.At(x, y)[0]));
			differ += whole.At(x, y)[0] != between.At(x, y)[0];
		}
	}
	EXPECT_EQ(differ, 0) << "a place between pixels is drawn as the nearest whole one";
	// The stems' middle is the ink's own white, the outline its own dark.
	EXPECT_GE(whitest, 245);
	EXPECT_LE(darkest, 40);
}

}  // namespace
