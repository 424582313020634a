#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Image.h"

// The pool's pictures as the game stretches them: the water plane shows its
// picture once and scrolls it both ways, the tint repeats it across the screen,
// so each must run on over its edges as smoothly as it runs inside.

namespace {

struct SPictureCase {
	const char* m_pName;
	int m_nSize;
	bool m_bWrapsDown;
};

// The mean difference between neighbouring pixels, across the seam or inside.
double MeanStep(const CImage& image, bool across, bool atSeam) {
	const int n = across ? image.m_nWidth : image.m_nHeight;
	const int other = across ? image.m_nHeight : image.m_nWidth;
	double sum = 0.0;
	int count = 0;
	for (int line = 1; line < n; ++line) {
		if (atSeam && line != 1) break;
		for (int k = 0; k < other; ++k) {
			const int a = atSeam ? n - 1 : line - 1, b = atSeam ? 0 : line;
			const uint8_t* p = across ? image.At(a, k) : image.At(k, a);
			const uint8_t* q = across ? image.At(b, k) : image.At(k, b);
			for (int c = 0; c < 4; ++c) sum += std::abs(p[c] - q[c]);
			++count;
		}
	}
	return sum / count;
}

class WaterPicture : public ::testing::TestWithParam<SPictureCase> {};

TEST_P(WaterPicture, IsItsSizeAndRunsOnOverItsEdges) {
	const SPictureCase& c = GetParam();
	CImage image;
	ASSERT_TRUE(LoadImageFile(std::string(MG_CONTENT_DIR) + "/" + c.m_pName, &image));
	EXPECT_EQ(image.m_nWidth, c.m_nSize);
	EXPECT_EQ(image.m_nHeight, c.m_nSize);
	EXPECT_LE(MeanStep(image, true, true), MeanStep(image, true, false) * 1.5 + 1.0) << "a seam across";
	if (c.m_bWrapsDown) {
		EXPECT_LE(MeanStep(image, false, true), MeanStep(image, false, false) * 1.5 + 1.0) << "a seam down";
	}
	// Translucent everywhere, never invisible: the plane and the tint both show what lies behind them.
	int lowest = 255, highest = 0;
	for (int y = 0; y < image.m_nHeight; ++y)
		for (int x = 0; x < image.m_nWidth; ++x) {
			lowest = std::min<int>(lowest, image.At(x, y)[3]);
			highest = std::max<int>(highest, image.At(x, y)[3]);
		}
	EXPECT_GT(lowest, 128);
	EXPECT_LE(highest, 255);
}

INSTANTIATE_TEST_SUITE_P(
    Pool, WaterPicture,
    ::testing::Values(SPictureCase{"Texture/PoolWater.png", 512, true},
                      SPictureCase{"Texture/UnderWater.png", 32, false}),
    [](const auto& param) {
	    return std::string(param.param.m_pName).substr(8, std::string(param.param.m_pName).find('.') - 8);
    });

}  // namespace
