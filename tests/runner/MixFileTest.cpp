/*
 * Checks the sound mix written to a WAVE file: the frames given to each timed pass, the format and
 * samples read back, and the refusal of a path that cannot be opened. The mix is opened, written
 * and closed in a scope of its own before WavReader opens the file, so the reader meets a finished
 * one.
 */
#include "runner/MixFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resource/WavReader.h"

namespace {

std::string TempPath(const char* name) {
	return (std::filesystem::temp_directory_path() / (std::string("mg_mixfile_") + name)).string();
}

// Passes of 16 ms add up to the rate exactly: 125 passes are two seconds to the frame.
TEST(MixFile, PassesAddUpToTheRate) {
	uint64_t total = 0;
	for (uint64_t pass = 0; pass < 125; ++pass) {
		// 16 ms at 44100 Hz is 705.6 frames, so a pass gets 705 or 706, and 125 passes make 125 *
		// 705.6 = 88200.
		const int frames = CMixFile::FramesOfPass(pass, 44100, 16);
		EXPECT_TRUE(frames == 705 || frames == 706) << pass;
		total += static_cast<uint64_t>(frames);
	}
	EXPECT_EQ(total, 88200u);
}

// The file reads back as the game's own reader reads a WAVE file: float stereo, every frame written.
TEST(MixFile, WritesAFloatStereoWaveFile) {
	const std::string path = TempPath("write.wav");
	{
		CMixFile mix;
		ASSERT_TRUE(mix.Open(path, 44100));
		ASSERT_TRUE(mix.Write(std::vector<float>(2 * 705, 0.25f)));
		ASSERT_TRUE(mix.Write(std::vector<float>(2 * 706, -0.5f)));
		ASSERT_TRUE(mix.Close());
	}
	WavReader reader;
	ASSERT_EQ(reader.Open(path), WavReader::kOk);
	EXPECT_EQ(reader.GetFormat()->m_nFormatTag, 3);
	EXPECT_EQ(reader.GetFormat()->m_nChannels, 2);
	EXPECT_EQ(reader.GetFormat()->m_nSamplesPerSec, 44100u);
	// A frame is two 4-byte floats, 8 bytes, so the 1411 frames take 11288.
	EXPECT_EQ(reader.GetDataSize(), (705u + 706u) * 8u);
	std::vector<uint8_t> data(reader.GetDataSize());
	uint32_t got = 0;
	ASSERT_EQ(reader.Read(static_cast<uint32_t>(data.size()), data.data(), &got), WavReader::kOk);
	float first = 0.0f, last = 0.0f;
	std::memcpy(&first, data.data(), 4);
	std::memcpy(&last, data.data() + data.size() - 4, 4);
	EXPECT_EQ(first, 0.25f);
	EXPECT_EQ(last, -0.5f);
	reader.Close();
	std::filesystem::remove(path);
}

TEST(MixFile, AFolderThatCannotBeWrittenIsRefused) {
	CMixFile mix;
	EXPECT_FALSE(mix.Open(TempPath("no/such/folder/mix.wav"), 44100));
	// After a failed Open, Write answers false too.
	EXPECT_FALSE(mix.Write(std::vector<float>(2, 0.0f)));
}

}  // namespace
