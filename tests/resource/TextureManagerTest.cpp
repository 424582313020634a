/*
 * Exercises CTextureManager and the DecodeTextureImage function with pictures written on the spot,
 * reference files and damaged data. Most tests save a picture under a relative path, request it by
 * name and compare size, mipmaps or pixels with a pattern that reveals where each pixel came from.
 * The manager keeps one texture for each name as spelled, so tests that need several sizes of one
 * picture use separate files, other spellings of the path or a new manager. Failures show up as a
 * null texture and a line in the captured notes, while the console must stay empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Console.h"
#include "platform/Image.h"
#include "resource/ResourceTestUtil.h"
#include "resource/TextureManager.h"

namespace {

// Wraps the content directory fixture: its SetUp runs before the captures are attached and its
// TearDown after they are detached. Both captures start anew for each test, so a test can compare
// them as whole strings.
class TextureManagerTest : public CContentDirTest {
protected:
	void SetUp() override {
		CContentDirTest::SetUp();
		m_Out.SetCapture(&m_Console);
		m_Out.SetNoteCapture(&m_Notes);
	}
	void TearDown() override {
		m_Out.SetCapture(nullptr);
		m_Out.SetNoteCapture(nullptr);
		CContentDirTest::TearDown();
	}
	// A picture whose pixel (x, y) is (x, y, 7, 255 - x): every pixel tells where it came from.
	static CImage Gradient(int width, int height) {
		CImage image;
		image.Resize(width, height);
		for (int y = 0; y < height; ++y) {
			for (int x = 0; x < width; ++x) {
				uint8_t* p = image.At(x, y);
				p[0] = static_cast<uint8_t>(x);
				p[1] = static_cast<uint8_t>(y);
				p[2] = 7;
				// Alpha falls as x rises and stays above zero for the small pictures used here, so
				// a copied pixel cannot be mistaken for the all-zero fill around it. Red and green
				// are distinct for sides up to 256; beyond that the casts wrap.
				p[3] = static_cast<uint8_t>(255 - x);
			}
		}
		return image;
	}
	// Each note ends with a newline, so this is the number of notes.
	static int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

	CConsole m_Out;
	CTextureManager m_Manager{&m_Out};
	// A texture that fails prints nothing on the console, only a designer note.
	std::string m_Console;
	// Both strings are declared after m_Out and so destroyed before it, which is why TearDown
	// detaches them first.
	std::string m_Notes;
};

TEST_F(TextureManagerTest, FileSizeWithMipmapsOrTheGivenSizeWithout) {
	std::filesystem::create_directories("Texture");
	// Three copies of one picture, because the first request for a name settles its texture and
	// one file could not show three results.
	ASSERT_TRUE(SaveImagePNG("Texture/a.png", Gradient(20, 10)));
	ASSERT_TRUE(SaveImagePNG("Texture/b.png", Gradient(20, 10)));
	ASSERT_TRUE(SaveImagePNG("Texture/c.png", Gradient(20, 10)));
	const CTexture* a = m_Manager.GetTexture("Texture/a.png");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->GetWidth(), 20);
	EXPECT_EQ(a->GetHeight(), 10);
	EXPECT_TRUE(a->HasMipmaps());
	const CTexture* b = m_Manager.GetTextureEx("Texture/b.png", 0, 0, 0);
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(b->GetWidth(), 20);
	EXPECT_EQ(b->GetHeight(), 10);
	EXPECT_FALSE(b->HasMipmaps());
	// Each side is decided on its own: the given width of 32 is used, and the height of 0 keeps
	// the 10 of the file.
	const CTexture* c = m_Manager.GetTextureEx("Texture/c.png", 32, 0, 0);
	ASSERT_NE(c, nullptr);
	EXPECT_EQ(c->GetWidth(), 32);
	EXPECT_EQ(c->GetHeight(), 10);
	EXPECT_EQ(m_Console, "");
	EXPECT_EQ(m_Notes, "");
}

TEST_F(TextureManagerTest, TheFirstRequestDecidesTheSize) {
	std::filesystem::create_directories("Texture");
	ASSERT_TRUE(SaveImagePNG("Texture/w.png", Gradient(16, 16)));
	const CTexture* big = m_Manager.GetTextureEx("Texture/w.png", 512, 512, 0);
	ASSERT_NE(big, nullptr);
	// Later requests get the existing object, whatever size they ask for, and asking without a
	// size does not add mipmaps.
	EXPECT_EQ(m_Manager.GetTextureEx("Texture/w.png", 32, 32, 0), big);
	EXPECT_EQ(m_Manager.GetTexture("Texture/w.png"), big);
	EXPECT_EQ(big->GetWidth(), 512);
	EXPECT_FALSE(big->HasMipmaps());
	// Names are compared as given.
	const CTexture* other = m_Manager.GetTexture("./Texture/w.png");
	ASSERT_NE(other, nullptr);
	EXPECT_NE(other, big);
	EXPECT_EQ(other->GetWidth(), 16);
	EXPECT_TRUE(other->HasMipmaps());
}

TEST_F(TextureManagerTest, ReloadReadsTheFileAgainIntoTheSameTextureAsFirstAskedFor) {
	std::filesystem::create_directories("Texture");
	ASSERT_TRUE(SaveImagePNG("Texture/r.png", Gradient(8, 4)));
	const CTexture* texture = m_Manager.GetTextureEx("Texture/r.png", 16, 16, 0);
	ASSERT_NE(texture, nullptr);
	// Set through a pointer to const, so the handle is a mutable member that a device can fill in
	// on a texture it only reads.
	texture->m_nDeviceHandle = 42;  // as a device leaves it once uploaded
	CImage changed = Gradient(8, 4);
	// One blue value changes from 7 to 99. It lies inside the copied area, so it tells the old
	// pixels from the new ones.
	changed.At(0, 0)[2] = 99;
	ASSERT_TRUE(SaveImagePNG("Texture/r.png", changed));
	EXPECT_TRUE(m_Manager.Reload("Texture/r.png"));
	// Pointers handed out earlier stay valid, since Reload replaces the contents and not the
	// object.
	EXPECT_EQ(m_Manager.GetTexture("Texture/r.png"), texture);
	EXPECT_EQ(texture->GetWidth(), 16) << "the size first asked for";
	EXPECT_FALSE(texture->HasMipmaps());
	EXPECT_EQ(texture->GetImage().At(0, 0)[2], 99);
	EXPECT_EQ(texture->m_nDeviceHandle, 0u) << "a device uploads the new pixels as the first time";
	// A file that no longer reads keeps the pixels it had, and says why.
	std::ofstream("Texture/r.png") << "not a picture";
	// True means that the name belongs to a texture, not that the file was read: it is also the
	// answer for this unreadable file, and false is the answer for the name that was never loaded.
	// Only the note tells of the failed read.
	EXPECT_TRUE(m_Manager.Reload("Texture/r.png"));
	EXPECT_EQ(texture->GetImage().At(0, 0)[2], 99);
	EXPECT_NE(m_Notes.find("Texture \"Texture/r.png\" was not read again"), std::string::npos) << m_Notes;
	EXPECT_FALSE(m_Manager.Reload("Texture/never.png"));
	EXPECT_EQ(m_Console, "");
}

TEST_F(TextureManagerTest, MissingFileIsRetriedUntilItAppearsAndNotedOnce) {
	EXPECT_EQ(m_Manager.GetTexture("Texture/late.png"), nullptr);
	EXPECT_EQ(m_Manager.GetTextureEx("Texture/late.png", 64, 64, 0), nullptr);
	EXPECT_EQ(m_Manager.GetTexture("Texture/late.png"), nullptr);
	EXPECT_EQ(m_Console, "");
	// Three failed requests, with and without a size, leave exactly one note. The failure is
	// remembered for the note alone; the file itself is tried again on each request.
	EXPECT_EQ(m_Notes, "Texture \"Texture/late.png\" was not loaded: the file cannot be read\n");
	EXPECT_EQ(m_Manager.GetTexture("Texture/other.png"), nullptr);
	EXPECT_EQ(Lines(m_Notes), 2) << "each file is noted once";
	std::filesystem::create_directories("Texture");
	ASSERT_TRUE(SaveImagePNG("Texture/late.png", Gradient(8, 4)));
	// The first request that succeeds decides the size, so the 64 x 64 asked for while the file
	// was absent has no effect.
	const CTexture* late = m_Manager.GetTextureEx("Texture/late.png", 64, 32, 0);
	ASSERT_NE(late, nullptr);
	EXPECT_EQ(late->GetWidth(), 64);
	EXPECT_EQ(late->GetHeight(), 32);
	EXPECT_EQ(Lines(m_Notes), 2);
	EXPECT_EQ(m_Console, "");
}

TEST_F(TextureManagerTest, GivenSizeCopiesTheImageUnscaledToTheTopLeft) {
	std::filesystem::create_directories("Texture");
	ASSERT_TRUE(SaveImagePNG("Texture/g.png", Gradient(5, 3)));
	// Three spellings of one path give three separate textures. For the 5 x 3 picture, 8 x 4 pads
	// both sides, 2 x 6 cuts columns while adding rows, and 3 x 2 cuts both.
	const struct {
		const char* m_Name;
		int m_nWidth;
		int m_nHeight;
	} cases[] = {{"Texture/g.png", 8, 4}, {"./Texture/g.png", 2, 6}, {"Texture//g.png", 3, 2}};
	for (const auto& c : cases) {
		const CTexture* texture = m_Manager.GetTextureEx(c.m_Name, c.m_nWidth, c.m_nHeight, 0);
		ASSERT_NE(texture, nullptr) << c.m_Name;
		const CImage& image = texture->GetImage();
		ASSERT_EQ(image.m_nWidth, c.m_nWidth);
		ASSERT_EQ(image.m_nHeight, c.m_nHeight);
		for (int y = 0; y < c.m_nHeight; ++y) {
			for (int x = 0; x < c.m_nWidth; ++x) {
				const uint8_t* p = image.At(x, y);
				// Pixels beyond the picture are zero in all four channels, alpha included.
				const bool inside = x < 5 && y < 3;
				const uint8_t expected[4] = {static_cast<uint8_t>(inside ? x : 0), static_cast<uint8_t>(inside ? y : 0),
				                             static_cast<uint8_t>(inside ? 7 : 0),
				                             static_cast<uint8_t>(inside ? 255 - x : 0)};
				// Compared as vectors so that a failure prints all four bytes of the pixel.
				ASSERT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>(expected, expected + 4))
				    << c.m_Name << " at " << x << "," << y;
			}
		}
	}
}

TEST_F(TextureManagerTest, ColourKeyMakesThatExactColourTransparentBlack) {
	std::filesystem::create_directories("Texture");
	CImage image;
	image.Resize(3, 1);
	// The first two pixels have the same colour and differ only in alpha, 255 and 128; the third
	// is another colour.
	const uint8_t pixels[12] = {255, 0, 255, 255, 255, 0, 255, 128, 10, 20, 30, 255};
	std::copy(pixels, pixels + 12, image.m_Pixels.begin());
	ASSERT_TRUE(SaveImagePNG("Texture/key.png", image));
	// The key carries an alpha of 255 as well as red 255, green 0 and blue 255. All four must
	// match, so the pixel with alpha 128 keeps its colour.
	const CTexture* texture = m_Manager.GetTextureEx("Texture/key.png", 0, 0, 0xFFFF00FFu);
	ASSERT_NE(texture, nullptr);
	const std::vector<uint8_t> expected = {0, 0, 0, 0, 255, 0, 255, 128, 10, 20, 30, 255};
	EXPECT_EQ(texture->GetImage().m_Pixels, expected);
}

TEST_F(TextureManagerTest, EveryReferenceImageLoadsAndEveryCorruptOneIsRefused) {
	int loaded = 0;
	for (const auto& entry : std::filesystem::directory_iterator(std::string(MG_TESTDATA_DIR) + "/png")) {
		const std::string name = entry.path().filename().string();
		// In this directory a name starting with x marks a damaged picture; an empty file counts
		// as one too.
		const bool corrupt = name[0] == 'x' || entry.file_size() == 0;
		// Emptied in each round, so the single line expected below belongs to this file.
		m_Notes.clear();
		const CTexture* texture = m_Manager.GetTexture(entry.path().string());
		EXPECT_EQ(m_Console, "");
		if (corrupt) {
			EXPECT_EQ(texture, nullptr) << name;
			EXPECT_EQ(Lines(m_Notes), 1) << name;
			EXPECT_NE(m_Notes.find(name), std::string::npos) << m_Notes;
			continue;
		}
		ASSERT_NE(texture, nullptr) << name << ": " << m_Notes;
		EXPECT_GT(texture->GetWidth(), 0) << name;
		EXPECT_EQ(texture->GetImage().m_Pixels.size(),
		          static_cast<size_t>(texture->GetWidth()) * texture->GetHeight() * 4);
		++loaded;
	}
	// Without this the test would also pass on an empty directory.
	EXPECT_GT(loaded, 100);
}

TEST_F(TextureManagerTest, ImpossibleHeadersAreRefusedBeforeDecoding) {
	// The header claims 100000 x 100000 pixels (0x000186a0 each way), about 40 GB at four bytes a
	// pixel. The length of 33 is given because the bytes contain zeros, at which a plain C string
	// would end.
	std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0\0\0\0\0", 33);
	std::string bmp(54, '\0');
	bmp[0] = 'B', bmp[1] = 'M';
	bmp[18] = '\x00', bmp[19] = '\x00', bmp[20] = '\x01';  // width 65536
	// The height, 16, in the next little-endian field.
	bmp[22] = '\x10';
	// Found by fuzzing: 22 bytes read as a run-length TGA of 33024 x 10304 pixels.
	const std::string tga("\x2d\x0d\x0a\x1a\x0a\0\0\0\0\0\x71\xbb\0\x81\x40\x28\x20\x25\x5b\0\x4b\x41", 22);
	// An 18-byte header followed by only 100 bytes of pixels.
	std::string shortTga(18 + 100, '\0');
	shortTga[2] = 2;
	shortTga[12] = 64, shortTga[14] = 64, shortTga[16] = 32;  // 64 x 64 raw pixels need 16 KiB
	// Found by fuzzing: a JPEG start with "<svg" inside reached another decoder.
	const std::string notJpeg(
	    "\xff\xd8\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x13<svg\0\0\0\0\0\x13\0\x0a", 29);
	std::string emptyTga = shortTga;
	emptyTga[12] = 0;  // no columns
	std::string emptyBmp = bmp;
	emptyBmp[20] = 0;  // width 0
	// The last two are copies of earlier headers with the width set to 0, so both too large and
	// empty pictures are covered. Each must give an error text and leave the image without pixels.
	for (const std::string& bytes : {png, bmp, tga, shortTga, notJpeg, emptyTga, emptyBmp}) {
		CImage image;
		std::string error;
		EXPECT_FALSE(DecodeTextureImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &image, &error));
		EXPECT_FALSE(error.empty());
		EXPECT_TRUE(image.m_Pixels.empty());
	}
	// An absent file with a huge requested size also answers null.
	EXPECT_EQ(m_Manager.GetTextureEx("Texture/none.png", 100000, 100000, 0), nullptr);
}

TEST_F(TextureManagerTest, GivenSizesBeyondThePictureLimitsAreRefused) {
	std::filesystem::create_directories("Texture");
	ASSERT_TRUE(SaveImagePNG("Texture/board.png", Gradient(4, 4)));
	// Two limits apply: a side may be at most 8192, and the whole at most 4096 x 4096 = 16777216
	// pixels. 4097 x 4096 passes the first and exceeds the second by 4096 pixels. A side of 0 is
	// replaced by the picture's 4, so 0 x 8192 is small.
	const struct {
		uint32_t m_nWidth;
		uint32_t m_nHeight;
		bool m_bMade;
	} cases[] = {
	    {8192, 1, true},                          // the widest side
	    {8193, 1, false},                         // one column too wide
	    {1, 8193, false},    {4096, 4096, true},  // the most pixels
	    {8192, 8192, false},                      // every side allowed, four times the pixels
	    {4097, 4096, false}, {0, 8192, true},     // 0 keeps the picture's own width
	    {5000000, 0, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.m_nWidth << " x " << c.m_nHeight);
		// A new manager for each row, since a shared one would answer the texture already made
		// under this name and would note the file only once.
		CTextureManager manager(&m_Out);
		m_Notes.clear();
		const CTexture* texture = manager.GetTextureEx("Texture/board.png", c.m_nWidth, c.m_nHeight, 0);
		EXPECT_EQ(texture != nullptr, c.m_bMade);
		EXPECT_EQ(m_Console, "");
		if (c.m_bMade) {
			EXPECT_EQ(m_Notes, "");
			continue;
		}
		EXPECT_EQ(Lines(m_Notes), 1);
		EXPECT_NE(m_Notes.find("Texture/board.png"), std::string::npos);
	}
}

TEST_F(TextureManagerTest, ReadsTgaFiles) {
	// 2 x 1, 32-bit, uncompressed, rows from the top: blue-green-red-alpha order.
	const std::string raw(
	    "\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x01\0\x20\x28"
	    "\x10\x20\x30\xff\x40\x50\x60\x80",
	    26);
	WriteFile("Texture/t.tga", raw);
	const CTexture* texture = m_Manager.GetTexture("Texture/t.tga");
	ASSERT_NE(texture, nullptr) << m_Notes;
	// The first pixel is stored as 10 20 30 ff, blue first, and must come out red first as 30 20
	// 10 ff.
	const std::vector<uint8_t> expected = {0x30, 0x20, 0x10, 0xff, 0x60, 0x50, 0x40, 0x80};
	EXPECT_EQ(texture->GetImage().m_Pixels, expected);
}

TEST_F(TextureManagerTest, ReadsJpegFilesAndRefusesCutOnes) {
	const struct {
		const char* m_Name;
		int m_nWidth;
		int m_nHeight;
	} cases[] = {{"gradient16x8.jpg", 16, 8}, {"progressive4x4.jpg", 4, 4}};
	for (const auto& c : cases) {
		// Binary mode keeps the platform from translating bytes that look like line ends.
		std::ifstream in(std::string(MG_SOURCE_DIR) + "/tests/resource/data/" + c.m_Name, std::ios::binary);
		const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CImage image;
		std::string error;
		ASSERT_TRUE(DecodeTextureImage(bytes.data(), bytes.size(), &image, &error)) << c.m_Name << ": " << error;
		EXPECT_EQ(image.m_nWidth, c.m_nWidth);
		EXPECT_EQ(image.m_nHeight, c.m_nHeight);
		// Half a file must be refused rather than returned as a partly filled picture, for the
		// progressive one as well.
		EXPECT_FALSE(DecodeTextureImage(bytes.data(), bytes.size() / 2, &image, &error)) << c.m_Name;
	}
}

TEST_F(TextureManagerTest, PngWhoseChunksRunPastTheEndIsRefused) {
	// Found by fuzzing: a chunk length beyond the file sent the decoder into an endless read.
	const std::string fixture = std::string(MG_SOURCE_DIR) + "/tests/resource/data/png_chunk_beyond_end.png";
	EXPECT_EQ(m_Manager.GetTexture(fixture), nullptr);
	EXPECT_EQ(Lines(m_Notes), 1);
	std::vector<uint8_t> good;
	{
		std::ifstream in(std::string(MG_TESTDATA_DIR) + "/png/basn2c08.png", std::ios::binary);
		good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	// Guards the cut at 40 and the write at index 33 below.
	ASSERT_GT(good.size(), 40u);
	CImage image;
	std::string error;
	ASSERT_TRUE(DecodeTextureImage(good.data(), good.size(), &image, &error)) << error;
	// One byte short breaks the last chunk, 12 bytes short removes the whole closing IEND chunk
	// (length, type and checksum of 4 each), and 40 bytes end inside the chunk header that follows
	// IHDR at 33.
	for (size_t cut : {good.size() - 1, good.size() - 12, size_t{40}}) {
		EXPECT_FALSE(DecodeTextureImage(good.data(), cut, &image, &error)) << cut;
	}
	std::vector<uint8_t> longChunk = good;
	// The signature takes 8 bytes and the IHDR chunk 25, so index 33 is the top byte of the next
	// chunk's big-endian length, which becomes at least 0x7f000000.
	longChunk[33] = 0x7f;  // the first chunk after IHDR now claims about 2 GB
	EXPECT_FALSE(DecodeTextureImage(longChunk.data(), longChunk.size(), &image, &error));
}

}  // namespace
