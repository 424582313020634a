/*
 * Checks image decoding from memory: damaged or foreign data must be refused, and good data must
 * give the right pixels. SmallPng saves a tiny picture through the project's own writer and
 * returns the file's bytes, which serve both as a round-trip sample and as raw material for
 * truncation. The remaining inputs are byte arrays or text held in the tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace {

// Found by fuzzing: the IDAT chunk claims more bytes than the file holds, and
// the PNG decoder used to spin on it for minutes.
const std::vector<uint8_t> kChunkPastEnd = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfc, 0x18, 0xed, 0xa3, 0x40, 0x00, 0x00, 0x04, 0x67, 0x41, 0x4d, 0x41, 0x00, 0x01, 0x86, 0xa0, 0x31, 0x41, 0x96, 0x5f, 0x00, 0x00, 0x00, 0x48, 0x49, 0x44, 0x41, 0x54, 0x78, 0xc2, 0x84, 0x07, 0x14, 0x28, 0xf0, 0xa0, 0x74, 0x38, 0x23, 0xa9, 0x40, 0x81, 0xbb, 0x70, 0x77, 0xa3, 0xc0, 0x01, 0x82, 0xb1, 0xf9, 0x5e, 0x0f, 0x40, 0xcf, 0x4b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Red grows with x (0, 80, 160), green with y (0, 200) and blue is a constant 7, so swapped axes
// or channels would show up in the round trip. If the file can't be opened the result is empty,
// and the callers' ASSERTs stop there.
std::vector<uint8_t> SmallPng() {
	CImage image;
	image.Resize(3, 2);
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 3; ++x) {
			uint8_t* p = image.At(x, y);
			p[0] = static_cast<uint8_t>(x * 80);
			p[1] = static_cast<uint8_t>(y * 200);
			p[2] = 7;
			p[3] = 255;
		}
	const std::string path = testing::TempDir() + "/small.png";
	EXPECT_TRUE(SaveImagePNG(path, image));
	FILE* f = std::fopen(path.c_str(), "rb");
	std::vector<uint8_t> bytes;
	for (int c; f && (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
	if (f) std::fclose(f);
	return bytes;
}

TEST(ImageDecode, RefusesChunkThatRunsPastTheEnd) {
	CImage image;
	std::string error;
	// A decoder that spins here hangs the test instead of failing an expectation.
	EXPECT_FALSE(LoadImageMemory(kChunkPastEnd.data(), kChunkPastEnd.size(), &image, &error));
	EXPECT_NE(error.find("PNG"), std::string::npos) << error;
}

TEST(ImageDecode, SavedPngRoundTrips) {
	const std::vector<uint8_t> bytes = SmallPng();
	CImage image;
	ASSERT_TRUE(LoadImageMemory(bytes.data(), bytes.size(), &image));
	ASSERT_EQ(image.m_nWidth, 3);
	ASSERT_EQ(image.m_nHeight, 2);
	EXPECT_EQ(image.At(2, 1)[0], 160);
	EXPECT_EQ(image.At(2, 1)[1], 200);
	EXPECT_EQ(image.At(0, 0)[2], 7);
}

TEST(ImageDecode, EveryTruncationOfAGoodPngIsRefused) {
	const std::vector<uint8_t> bytes = SmallPng();
	ASSERT_GT(bytes.size(), 20u);
	// Starts one byte past the 8-byte PNG signature and goes up to one byte short of the whole, so
	// even a file lacking just its final checksum byte must be refused.
	for (size_t cut = 9; cut < bytes.size(); ++cut) {
		CImage image;
		EXPECT_FALSE(LoadImageMemory(bytes.data(), cut, &image)) << "cut at " << cut;
	}
}

}  // namespace

namespace {

// An uncompressed 24-bit TGA, 2x1, bottom-up: blue then red.
const std::vector<uint8_t> kTinyTga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0,
                                       255, 0, 0, 0, 0, 255};

TEST(ImageDecode, TakesOnlyTheGameFormats) {
	CImage image;
	ASSERT_TRUE(LoadImageMemory(kTinyTga.data(), kTinyTga.size(), &image));
	ASSERT_EQ(image.m_nWidth, 2);
	// TGA stores blue first, while At gives red first, so the loader has to swap the two: the
	// pixel's leading 255 ends up at index 2.
	EXPECT_EQ(image.At(0, 0)[2], 255);  // blue
	EXPECT_EQ(image.At(1, 0)[0], 255);  // red

	// Well-formed markup, so the refusal is about the format and not about damage.
	const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>";
	EXPECT_FALSE(LoadImageMemory(reinterpret_cast<const uint8_t*>(svg.data()), svg.size(), &image));
}

}  // namespace
