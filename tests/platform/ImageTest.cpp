/*
 * Decodes pictures held in memory and checks either the pixels or the refusal. The early tests use
 * short byte tables and a small PNG that is saved to disk and read back. The later ones give the
 * same bytes to LoadImageMemory and LoadImageMemoryGeneral and demand equal answers, over folders
 * of PNGs and over damaged copies of a saved picture. The damage is done through small helpers
 * that walk the PNG's chunks and recompute a chunk's CRC, so a fault can be planted with or
 * without a checksum that gives it away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Image.h"

namespace {

// Found by fuzzing: the IDAT chunk claims more bytes than the file holds, and
// the PNG decoder used to spin on it for minutes.
const std::vector<uint8_t> kChunkPastEnd = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfc, 0x18, 0xed, 0xa3, 0x40,
    0x00, 0x00, 0x04, 0x67, 0x41, 0x4d, 0x41, 0x00, 0x01, 0x86, 0xa0, 0x31, 0x41, 0x96, 0x5f, 0x00, 0x00,
    0x00, 0x48, 0x49, 0x44, 0x41, 0x54, 0x78, 0xc2, 0x84, 0x07, 0x14, 0x28, 0xf0, 0xa0, 0x74, 0x38, 0x23,
    0xa9, 0x40, 0x81, 0xbb, 0x70, 0x77, 0xa3, 0xc0, 0x01, 0x82, 0xb1, 0xf9, 0x5e, 0x0f, 0x40, 0xcf, 0x4b,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The colour tells the position: red is 80 times x and green 200 times y, so pixel (2, 1) holds
// 160, 200, 7, 255 and a swapped row or column shows.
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
	// A file of each test's own: the tests run side by side in separate processes.
	const std::string path =
	    testing::TempDir() + "/small-" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
	// A failed save or read is recorded but does not stop the caller, which may then get an empty
	// vector.
	EXPECT_TRUE(SaveImagePNG(path, image));
	std::vector<uint8_t> bytes;
	EXPECT_TRUE(ReadWholeFile(path, &bytes));
	return bytes;
}

TEST(ImageDecode, RefusesChunkThatRunsPastTheEnd) {
	CImage image;
	std::string error;
	EXPECT_FALSE(LoadImageMemory(kChunkPastEnd.data(), kChunkPastEnd.size(), &image, &error));
	// The message must name the format, so a refusal with some unrelated message does not pass.
	EXPECT_NE(error.find("PNG"), std::string::npos) << error;
}

TEST(ImageDecode, SavedPngRoundTrips) {
	const std::vector<uint8_t> bytes = SmallPng();
	CImage image;
	ASSERT_TRUE(LoadImageMemory(bytes.data(), bytes.size(), &image));
	ASSERT_EQ(image.m_nWidth, 3);
	ASSERT_EQ(image.m_nHeight, 2);
	// The last pixel of the last row: 2 * 80 = 160 and 1 * 200 = 200.
	EXPECT_EQ(image.At(2, 1)[0], 160);
	EXPECT_EQ(image.At(2, 1)[1], 200);
	EXPECT_EQ(image.At(0, 0)[2], 7);
}

TEST(ImageDecode, EveryTruncationOfAGoodPngIsRefused) {
	const std::vector<uint8_t> bytes = SmallPng();
	// Stops here if SmallPng came back empty; the loop below would otherwise run no cuts and pass.
	ASSERT_GT(bytes.size(), 20u);
	// The PNG signature takes 8 bytes, so the shortest cut keeps it and one byte more. The longest
	// lacks just the final byte of the file, and that must be refused too.
	for (size_t cut = 9; cut < bytes.size(); ++cut) {
		CImage image;
		EXPECT_FALSE(LoadImageMemory(bytes.data(), cut, &image)) << "cut at " << cut;
	}
}

}  // namespace

namespace {

// An uncompressed 24-bit TGA, 2x1, bottom-up: blue then red.
const std::vector<uint8_t> kTinyTga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, 255, 0, 0, 0, 0, 255};

// Found by fuzzing: 262 bytes whose start-of-frame, hidden behind bytes the
// decoder skips, declares 16136 x 16456 pixels; decoding took 2 GB.
const std::vector<uint8_t> kHiddenHugeJpeg = {
    0xff, 0xd8, 0xff, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x02, 0x02,
    0x02, 0x03, 0x02, 0x02, 0x02, 0x03, 0x03, 0x36, 0x03, 0x04, 0x06, 0x04, 0x04, 0x04, 0x8f, 0x11, 0x08, 0x00, 0x30,
    0x60, 0x00, 0x00, 0x08, 0x0a, 0x0a, 0x09, 0x08, 0x09, 0x09, 0x0a, 0x0c, 0x0f, 0x0c, 0x0a, 0x0b, 0x0e, 0x0b, 0x09,
    0x09, 0x0d, 0x11, 0x0d, 0x10, 0x10, 0x10, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x03, 0x03, 0xe0, 0x00, 0x10, 0x4a, 0x46,
    0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02,
    0x02, 0x02, 0x02, 0x02, 0x03, 0x02, 0x02, 0x02, 0x03, 0x03, 0x36, 0x03, 0x04, 0x06, 0x04, 0x04, 0x04, 0x8f, 0x11,
    0x08, 0xfe, 0x30, 0x60, 0x00, 0x00, 0x08, 0x0a, 0x0a, 0x09, 0x08, 0x09, 0x09, 0x0a, 0x0c, 0x0f, 0x0c, 0x0a, 0x0b,
    0x0e, 0x0b, 0x09, 0x09, 0x0d, 0x11, 0x0d, 0x0e, 0x0f, 0x10, 0x10, 0x11, 0x10, 0x0a, 0x0c, 0x12, 0x13, 0x12, 0x10,
    0x13, 0x0f, 0x10, 0x10, 0x10, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x03, 0x03, 0x03, 0x04, 0x03, 0x04, 0x08, 0x04, 0x04,
    0x08, 0x10, 0x0b, 0x09, 0x0b, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
    0x10, 0x10, 0x10, 0x10, 0x40, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0xff, 0xc0,
    0x00, 0x11, 0x08, 0x40, 0x48, 0x3f, 0x08, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xff,
    0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x00, 0xb2, 0x3c, 0x2f, 0xff, 0xd9};

TEST(ImageDecode, RefusesAHugeFrameBeforeDecoding) {
	CImage image;
	std::string error;
	EXPECT_FALSE(LoadImageMemory(kHiddenHugeJpeg.data(), kHiddenHugeJpeg.size(), &image, &error));
	// The refusal has to be about the size; the same bytes turned down for another reason would
	// fail here.
	EXPECT_NE(error.find("size"), std::string::npos) << error;
}

TEST(ImageDecode, TakesOnlyTheGameFormats) {
	CImage image;
	ASSERT_TRUE(LoadImageMemory(kTinyTga.data(), kTinyTga.size(), &image));
	ASSERT_EQ(image.m_nWidth, 2);
	// The file stores blue, green, red, while the decoded pixel is red first, so the file's
	// leading 255 lands at index 2.
	EXPECT_EQ(image.At(0, 0)[2], 255);  // blue
	EXPECT_EQ(image.At(1, 0)[0], 255);  // red

	// Well-formed SVG text, so damage cannot be the reason for the refusal.
	const std::string svg =
	    "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>";
	EXPECT_FALSE(LoadImageMemory(reinterpret_cast<const uint8_t*>(svg.data()), svg.size(), &image));
}

}  // namespace

namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
	std::vector<uint8_t> bytes;
	EXPECT_TRUE(ReadWholeFile(path.string(), &bytes)) << path;
	return bytes;
}

// Searches subfolders too. The extension is compared exactly, so a name ending in ".PNG" is passed
// over. A folder that does not exist makes the iterator throw.
std::vector<std::filesystem::path> PngsUnder(const std::filesystem::path& folder) {
	std::vector<std::filesystem::path> found;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
		if (entry.path().extension() == ".png") found.push_back(entry.path());
	}
	// Directory order is unspecified; sorting makes failures come in the same order on each run.
	std::sort(found.begin(), found.end());
	return found;
}

// The quick reading of plain PNGs must give what the image library gives:
// the same answer, and when both decode, the same pixels.
void ExpectSameAsGeneral(const std::vector<uint8_t>& bytes, const std::string& what) {
	CImage quick, general;
	std::string quickError, generalError;
	const bool quickOk = LoadImageMemory(bytes.data(), bytes.size(), &quick, &quickError);
	const bool generalOk = LoadImageMemoryGeneral(bytes.data(), bytes.size(), &general, &generalError);
	// A failed ASSERT leaves only this function, so a caller's loop still goes on to its next
	// file.
	ASSERT_EQ(quickOk, generalOk) << what << ": " << quickError << " / " << generalError;
	if (!quickOk) {
		// Two refusals must also agree in their wording, not just in the result.
		EXPECT_EQ(quickError, generalError) << what;
		return;
	}
	ASSERT_EQ(quick.m_nWidth, general.m_nWidth) << what;
	ASSERT_EQ(quick.m_nHeight, general.m_nHeight) << what;
	EXPECT_TRUE(quick.m_Pixels == general.m_Pixels) << what;
}

// The CRC-32 that PNG chunks carry, worked bit by bit: it starts with all bits set, takes the low
// bit first and is inverted at the end.
uint32_t Crc(const uint8_t* data, size_t size) {
	uint32_t crc = 0xFFFFFFFFu;
	for (size_t i = 0; i < size; ++i) {
		crc ^= data[i];
		// 0 minus the low bit is all ones when that bit is set and zero when it is not, so the
		// polynomial is mixed in only for a set bit.
		for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
	}
	return ~crc;
}

// Here and in the helpers below, a chunk is given by the offset of its length field, which is
// big-endian: 0, 0, 0, 13 reads as 13. The caller must make sure that four bytes are there.
uint32_t ChunkLength(const std::vector<uint8_t>& png, size_t chunk) {
	return (uint32_t(png[chunk]) << 24) | (png[chunk + 1] << 16) | (png[chunk + 2] << 8) | png[chunk + 3];
}

// The offset of the first chunk of the type, or 0.
size_t FindChunk(const std::vector<uint8_t>& png, const char* type) {
	// The first chunk follows the 8-byte signature. Each has 12 bytes around its data (length,
	// type and CRC), so a 13-byte IHDR at 8 puts the next chunk at 33. No chunk can start at 0,
	// which leaves 0 free to mean not found.
	for (size_t pos = 8; pos + 12 <= png.size(); pos += 12 + ChunkLength(png, pos)) {
		if (std::memcmp(&png[pos + 4], type, 4) == 0) return pos;
	}
	return 0;
}

void FixCrc(std::vector<uint8_t>* png, size_t chunk) {
	std::vector<uint8_t>& p = *png;
	const uint32_t length = ChunkLength(p, chunk);
	// The CRC covers the type and the data but not the length field, hence 4 bytes more than the
	// length.
	const uint32_t crc = Crc(&p[chunk + 4], length + 4);
	// Stored big-endian right after the data: for the IHDR at 8, in bytes 29 to 32.
	for (int i = 0; i < 4; ++i) p[chunk + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

TEST(ImageDecode, EveryPngOfTheReferenceSuiteReadsAsTheImageLibraryReadsIt) {
	const auto files = PngsUnder(std::filesystem::path(MG_TESTDATA_DIR) / "png");
	// A missing set of files must not pass as a loop with nothing to compare.
	ASSERT_GT(files.size(), 100u);
	for (const auto& file : files) ExpectSameAsGeneral(ReadBytes(file), file.filename().string());
}

TEST(ImageDecode, EveryShippedTextureReadsAsTheImageLibraryReadsIt) {
	const auto files = PngsUnder(MG_CONTENT_DIR);
	ASSERT_GT(files.size(), 20u);
	for (const auto& file : files) ExpectSameAsGeneral(ReadBytes(file), file.filename().string());
}

// A saved RGBA picture (every row filter the writer picks), then each fault
// a designer's tool or a bad copy can put in it.
TEST(ImageDecode, DamagedPlainPngsAreRefusedOrReadAsTheImageLibraryDoes) {
	CImage picture;
	picture.Resize(37, 23);
	// A fixed seed gives the same picture on each run. Masking leaves multiples of 16 from 0 to
	// 240, in the alpha bytes as well.
	uint32_t seed = 12345;
	for (uint8_t& byte : picture.m_Pixels) {
		seed = seed * 1664525u + 1013904223u;
		byte = static_cast<uint8_t>((seed >> 24) & 0xF0);
	}
	const std::string path = testing::TempDir() + "/plain-damaged.png";
	ASSERT_TRUE(SaveImagePNG(path, picture));
	const std::vector<uint8_t> good = ReadBytes(path);
	const size_t idat = FindChunk(good, "IDAT");
	ASSERT_NE(idat, 0u);
	CImage read;
	// The undamaged file has to read back exactly first, so that what differs below comes from the
	// damage.
	ASSERT_TRUE(LoadImageMemory(good.data(), good.size(), &read));
	EXPECT_TRUE(read.m_Pixels == picture.m_Pixels);

	struct SCase {
		const char* m_Name;
		// Gets a copy of the good file and the offset of its IDAT chunk. The lambdas capture
		// nothing, which lets them convert to a plain function pointer.
		void (*m_Damage)(std::vector<uint8_t>* png, size_t idat);
	};
	const SCase cases[] = {
	    {"image data checksum wrong", [](std::vector<uint8_t>* p, size_t at) { (*p)[at + 20] ^= 0x40; }},
	    {"compressed byte changed, checksum mended",
	     [](std::vector<uint8_t>* p, size_t at) {
		     (*p)[at + 20] ^= 0x40;
		     // With the CRC matching again, only the compressed stream itself can show the change.
		     FixCrc(p, at);
	     }},
	    {"stream's own check changed, checksum mended",
	     [](std::vector<uint8_t>* p, size_t at) {
		     (*p)[at + 8 + ChunkLength(*p, at) - 1] ^= 0x01;
		     FixCrc(p, at);
	     }},
	    {"header taller than the rows",
	     [](std::vector<uint8_t>* p, size_t) {
		     (*p)[8 + 8 + 7] += 1;
		     // IHDR data starts at 16 and bytes 4 to 7 of it are the height; raising the lowest
		     // makes 23 rows into 24.
		     FixCrc(p, 8);
	     }},
	    {"header narrower than the rows",
	     [](std::vector<uint8_t>* p, size_t) {
		     (*p)[8 + 8 + 3] -= 1;
		     // Byte 3 is the lowest of the width, so 37 becomes 36 while the rows keep their old
		     // length.
		     FixCrc(p, 8);
	     }},
	    {"interlaced flag set",
	     [](std::vector<uint8_t>* p, size_t) {
		     (*p)[8 + 8 + 12] = 1;
		     // Byte 12, the last of the IHDR data, is the interlace method.
		     FixCrc(p, 8);
	     }},
	    {"transparency chunk before the image data",
	     [](std::vector<uint8_t>* p, size_t at) {
		     // Six data bytes and then four zeros that hold the place of the CRC. PNG does not
		     // allow tRNS in a picture that has an alpha channel.
		     const uint8_t chunk[] = {0, 0, 0, 6, 't', 'R', 'N', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
		     p->insert(p->begin() + static_cast<std::ptrdiff_t>(at), std::begin(chunk), std::end(chunk));
		     // After the insertion this offset is that of the new chunk; IDAT has moved 18 bytes
		     // on.
		     FixCrc(p, at);
	     }},
	    {"text chunk before the image data",
	     [](std::vector<uint8_t>* p, size_t at) {
		     // Keyword "a", a zero byte and the text "b" make the three data bytes; the CRC is
		     // filled in below.
		     const uint8_t chunk[] = {0, 0, 0, 3, 't', 'E', 'X', 't', 'a', 0, 'b', 0, 0, 0, 0};
		     p->insert(p->begin() + static_cast<std::ptrdiff_t>(at), std::begin(chunk), std::end(chunk));
		     FixCrc(p, at);
	     }},
	};
	for (const SCase& c : cases) {
		// Each case starts from the good file, so faults do not add up.
		std::vector<uint8_t> damaged = good;
		c.m_Damage(&damaged, idat);
		ExpectSameAsGeneral(damaged, c.m_Name);
	}
}

}  // namespace
