/*
 * Checks WavReader, which finds the format and data chunks of a wave file, and DecodeWaveSamples,
 * which turns the data bytes into playable samples. A test opens a file or a block of memory,
 * compares the format reported, and usually drains the data through Read before decoding it. Most
 * inputs are assembled chunk by chunk, so a single field can be wrong while the rest stays valid.
 * Refusal has to be complete: Open fails and no format is left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "resource/WavReader.h"
#include "support/WavBuilder.h"

using namespace wavbuild;

namespace {

// Takes all that remains of the data chunk in a single Read and trims the result to the bytes
// delivered. With an empty chunk the vector's pointer may be null, and Read must still answer kOk
// for zero bytes.
std::vector<uint8_t> DataOf(WavReader& reader) {
	std::vector<uint8_t> data(reader.GetDataRemaining());
	uint32_t got = 0;
	EXPECT_EQ(reader.Read(static_cast<uint32_t>(data.size()), data.data(), &got), WavReader::kOk);
	data.resize(got);
	return data;
}

// Expects the decoder to answer 16 bits and joins each pair of bytes, low byte first. An odd byte
// at the end would be left out by the loop condition.
std::vector<int16_t> Decoded16(const WavReader& reader, const std::vector<uint8_t>& data) {
	std::vector<uint8_t> out;
	int bits = 0;
	EXPECT_TRUE(DecodeWaveSamples(*reader.GetFormat(), data.data(), data.size(), &out, &bits));
	EXPECT_EQ(bits, 16);
	std::vector<int16_t> samples;
	for (size_t i = 0; i + 1 < out.size(); i += 2) samples.push_back(static_cast<int16_t>(out[i] | (out[i + 1] << 8)));
	return samples;
}

// One reference file and what the reader should report for it. If m_bLoads is false the remaining
// fields are not looked at.
struct SThirdParty {
	const char* m_pName;
	bool m_bLoads;
	uint16_t m_nTag;
	uint16_t m_nChannels;
	uint32_t m_nRate;
	uint16_t m_nBits;
	// Bytes in the data chunk before decoding: the 24-bit stereo file has 16, which is four
	// samples in four-byte containers, or two frames.
	uint32_t m_nDataSize;
};

const SThirdParty kThirdParty[] = {
    {"crash-24728523ef4be15c838293b676f6853e73723bf4.wav", false, 0, 0, 0, 0, 0},
    {"crash-b8447179832529c48f9c6bf17feab6337bbc78ea.wav", false, 0, 0, 0, 0, 0},
    {"crash-cbd757427cea12bd8a21f86cd8cf74d98ce56bee.wav", false, 0, 0, 0, 0, 0},
    {"pcmwaveformat-16bit-44100Hz-mono-extra.wav", true, 1, 1, 44100, 16, 8},
    {"pcmwaveformat-16bit-44100Hz-mono.wav", true, 1, 1, 44100, 16, 8},
    {"pcmwaveformat-24bit-4byte-48kHz-stereo.wav", true, 1, 2, 48000, 24, 16},
    {"pcmwaveformat-8bit-44100Hz-mono.wav", true, 1, 1, 44100, 8, 4},
    {"waveformatex-16bit-44100Hz-mono-extra.wav", true, 1, 1, 44100, 16, 8},
    {"waveformatex-16bit-44100Hz-mono.wav", true, 1, 1, 44100, 16, 8},
    {"waveformatex-16bit-44100Hz-stereo.wav", true, 1, 2, 44100, 16, 16},
    {"waveformatex-8bit-11025Hz-mono.wav", true, 1, 1, 11025, 8, 4},
    {"waveformatex-ieeefloat-44100Hz-mono.wav", true, 3, 1, 44100, 32, 16},
};

}  // namespace

TEST(WavReader, ThirdPartyFilesLoadWithTheirFormatOrAreRefused) {
	const std::string dir = std::string(MG_TESTDATA_DIR) + "/wav/";
	size_t covered = 0;
	for (const auto& entry : std::filesystem::directory_iterator(dir)) {
		const std::string name = entry.path().filename().string();
		const SThirdParty* expected = nullptr;
		for (const SThirdParty& row : kThirdParty) {
			if (name == row.m_pName) expected = &row;
		}
		// Works with the count at the end: a file without a row stops the test here, and a row
		// without a file leaves covered too small.
		ASSERT_NE(expected, nullptr) << "no expectation for " << name;
		++covered;
		SCOPED_TRACE(name);
		WavReader reader;
		const int32_t status = reader.Open(dir + name);
		if (!expected->m_bLoads) {
			EXPECT_EQ(status, WavReader::kFail);
			// A refused file must not leave a half-read format for callers to use.
			EXPECT_EQ(reader.GetFormat(), nullptr);
			continue;
		}
		ASSERT_EQ(status, WavReader::kOk);
		const CWaveFormat* format = reader.GetFormat();
		ASSERT_NE(format, nullptr);
		EXPECT_EQ(format->m_nFormatTag, expected->m_nTag);
		EXPECT_EQ(format->m_nChannels, expected->m_nChannels);
		EXPECT_EQ(format->m_nSamplesPerSec, expected->m_nRate);
		EXPECT_EQ(format->m_nBitsPerSample, expected->m_nBits);
		EXPECT_EQ(reader.GetDataSize(), expected->m_nDataSize);
		std::vector<uint8_t> decoded;
		int bits = 0;
		const std::vector<uint8_t> data = DataOf(reader);
		EXPECT_TRUE(DecodeWaveSamples(*format, data.data(), data.size(), &decoded, &bits));
	}
	EXPECT_EQ(covered, std::size(kThirdParty));
}

TEST(WavReader, WideAndFloatSamplesBecomeSixteenBit) {
	const std::string dir = std::string(MG_TESTDATA_DIR) + "/wav/";
	// Wide samples lose their low 8 bits and round down: 23052 / 256 = 90.05 gives 90, -96 / 256 =
	// -0.375 gives -1, and -8360672 / 256 = -32658.9 gives -32659.
	struct SCase {
		const char* m_pName;
		std::vector<int16_t> m_Expected;
	} cases[] = {
	    // 24-bit samples in four-byte containers: -96, 23052, 8388607, -8360672.
	    {"pcmwaveformat-24bit-4byte-48kHz-stereo.wav", {-1, 90, 32767, -32659}},
	    // Floats 0, 2, 3 (beyond full scale) and large values clamp.
	    {"waveformatex-ieeefloat-44100Hz-mono.wav", {32767, 32767, -32768, 32767}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		WavReader reader;
		ASSERT_EQ(reader.Open(dir + c.m_pName), WavReader::kOk);
		EXPECT_EQ(Decoded16(reader, DataOf(reader)), c.m_Expected);
	}
}

TEST(WavReader, ExtensibleFormatsReadByTheirSubFormat) {
	// The last argument is the format tag placed in the sub-format: 1 for PCM here and 3 for float
	// below.
	const std::vector<uint8_t> pcmExtra = Extensible(16, 3, 1);
	const std::vector<uint8_t> floatExtra = Extensible(32, 4, 3);
	const std::vector<uint8_t> pcm =
	    Riff({{"fmt ", Fmt(0xFFFE, 2, 22050, 4, 16, &pcmExtra)}, {"data", Samples16({100, -100, 200, -200})}});
	const std::vector<uint8_t> flt =
	    Riff({{"fmt ", Fmt(0xFFFE, 1, 44100, 4, 32, &floatExtra)}, {"data", SamplesFloat({0.5f, -1.0f, 0.0f})}});

	WavReader reader;
	ASSERT_EQ(reader.OpenMemory(pcm.data(), pcm.size()), WavReader::kOk);
	// The reader reports the tag as stored, 0xFFFE. The decoder is what looks into the 22 extra
	// bytes to find the real format.
	EXPECT_EQ(reader.GetFormat()->m_nFormatTag, 0xFFFE);
	EXPECT_EQ(reader.GetFormat()->m_nExtraSize, 22);
	EXPECT_EQ(reader.GetFormat()->m_Extra, pcmExtra);
	std::vector<uint8_t> data = DataOf(reader);
	std::vector<uint8_t> out;
	int bits = 0;
	ASSERT_TRUE(DecodeWaveSamples(*reader.GetFormat(), data.data(), data.size(), &out, &bits));
	EXPECT_EQ(bits, 16);
	EXPECT_EQ(out, Samples16({100, -100, 200, -200}));

	// Opened again without Close, so the second file must fully replace the first.
	ASSERT_EQ(reader.OpenMemory(flt.data(), flt.size()), WavReader::kOk);
	// Floats are scaled by 32767 and rounded: 0.5 gives 16383.5, hence 16384, and -1.0 gives
	// -32767 and not -32768.
	EXPECT_EQ(Decoded16(reader, DataOf(reader)), (std::vector<int16_t>{16384, -32767, 0}));
}

TEST(WavReader, ChunkLayoutsThatFollowRiffLoad) {
	const std::vector<uint8_t> samples = Samples16({1, 2, 3, 4, 5, 6});
	const std::vector<uint8_t> fmt = Fmt(1, 1, 44100, 2, 16);
	// PCM whose size field promises extra bytes the chunk does not hold: PCM has none.
	std::vector<uint8_t> pcmWithSize = fmt;
	// Read as a little-endian size these two bytes would promise 0x554A = 21834 extra bytes. For
	// PCM the reader has to report 0 instead of refusing the file.
	pcmWithSize.push_back(0x4A);
	pcmWithSize.push_back(0x55);
	// Each row pairs a file with the data bytes that should be read from it.
	struct SCase {
		const char* m_pWhat;
		std::vector<uint8_t> m_File;
		std::vector<uint8_t> m_Data;
	} cases[] = {
	    {"data before fmt", Riff({{"data", samples}, {"fmt ", fmt}}), samples},
	    {"odd chunk padded to even before fmt", Riff({{"junk", {1, 2, 3}}, {"fmt ", fmt}, {"data", samples}}), samples},
	    {"odd-sized data chunk", Riff({{"fmt ", fmt}, {"data", {7, 8, 9}}, {"LIST", {9, 9}}}), {7, 8, 9}},
	    {"data claims more than the file holds", Riff({{"fmt ", fmt}, {"data", samples, 1000000}}), samples},
	    {"RIFF size larger than the file", Riff({{"fmt ", fmt}, {"data", samples}}, 0x7FFFFFFF), samples},
	    {"PCM with an extra size field", Riff({{"fmt ", pcmWithSize}, {"data", samples}}), samples},
	    {"empty data chunk", Riff({{"fmt ", fmt}, {"data", {}}}), {}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pWhat);
		WavReader reader;
		ASSERT_EQ(reader.OpenMemory(c.m_File.data(), c.m_File.size()), WavReader::kOk);
		EXPECT_EQ(reader.GetFormat()->m_nChannels, 1);
		EXPECT_EQ(reader.GetFormat()->m_nExtraSize, 0);
		// The size is what can really be read, not what the chunk claims: 12 bytes where the
		// header says 1000000, and 3 for the odd chunk without its padding byte.
		EXPECT_EQ(reader.GetDataSize(), c.m_Data.size());
		EXPECT_EQ(DataOf(reader), c.m_Data);
	}
}

TEST(WavReader, ExtraFormatBytesOfOtherFormatsAreKept) {
	const std::vector<uint8_t> extra = {0xDE, 0xAD, 0xBE, 0xEF};
	const std::vector<uint8_t> file =
	    Riff({{"fmt ", Fmt(3, 1, 44100, 4, 32, &extra)}, {"data", SamplesFloat({0.25f})}});
	WavReader reader;
	ASSERT_EQ(reader.OpenMemory(file.data(), file.size()), WavReader::kOk);
	// Unlike the PCM case above, a format with another tag keeps its extra size and bytes.
	EXPECT_EQ(reader.GetFormat()->m_nExtraSize, 4);
	EXPECT_EQ(reader.GetFormat()->m_Extra, extra);
}

TEST(WavReader, DamagedOrUnplayableFilesAreRefused) {
	const std::vector<uint8_t> samples = Samples16({1, 2});
	const std::vector<uint8_t> fmt = Fmt(1, 1, 44100, 2, 16);
	const std::vector<uint8_t> bigExtra = {1, 2, 3, 4};
	std::vector<uint8_t> shortFmt = fmt;
	// Two bytes short of the 16 that a format needs.
	shortFmt.resize(14);
	std::vector<uint8_t> promisesExtra = Fmt(3, 1, 44100, 4, 32, &bigExtra);
	// The size field still says 4 extra bytes while only 2 are left in the chunk.
	promisesExtra.resize(promisesExtra.size() - 2);
	const std::vector<uint8_t> adpcmGuid = Extensible(4, 4, 2);
	std::vector<uint8_t> notWave = Riff({{"fmt ", fmt}, {"data", samples}});
	// Byte 8 is the first letter of the WAVE tag, after the RIFF tag and its size.
	notWave[8] = 'A';
	// The other fields of a row are kept consistent, so that the named fault is what gets it
	// refused: three 16-bit channels come with the matching block size of 6, and a 64-bit float
	// with 8.
	struct SCase {
		const char* m_pWhat;
		std::vector<uint8_t> m_File;
	} cases[] = {
	    {"empty", {}},
	    {"not WAVE", notWave},
	    {"fmt shorter than 16", Riff({{"fmt ", shortFmt}, {"data", samples}})},
	    {"fmt claims 16 but the file ends", Riff({{"fmt ", {1, 0, 1, 0}, 16}})},
	    {"no data chunk", Riff({{"fmt ", fmt}})},
	    {"no fmt chunk", Riff({{"data", samples}})},
	    {"zero channels", Riff({{"fmt ", Fmt(1, 0, 44100, 2, 16)}, {"data", samples}})},
	    {"three channels", Riff({{"fmt ", Fmt(1, 3, 44100, 6, 16)}, {"data", samples}})},
	    {"zero rate", Riff({{"fmt ", Fmt(1, 1, 0, 2, 16)}, {"data", samples}})},
	    {"12-bit", Riff({{"fmt ", Fmt(1, 1, 44100, 2, 12)}, {"data", samples}})},
	    {"block align not the sample size", Riff({{"fmt ", Fmt(1, 1, 44100, 3, 16)}, {"data", samples}})},
	    {"64-bit float", Riff({{"fmt ", Fmt(3, 1, 44100, 8, 64)}, {"data", samples}})},
	    {"ADPCM", Riff({{"fmt ", Fmt(2, 1, 44100, 256, 4)}, {"data", samples}})},
	    {"extensible ADPCM", Riff({{"fmt ", Fmt(0xFFFE, 1, 44100, 256, 4, &adpcmGuid)}, {"data", samples}})},
	    {"extensible without its 22 bytes",
	     Riff({{"fmt ", Fmt(0xFFFE, 1, 44100, 2, 16, &bigExtra)}, {"data", samples}})},
	    {"extra size beyond the fmt chunk", Riff({{"fmt ", promisesExtra}, {"data", samples}})},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pWhat);
		WavReader reader;
		EXPECT_EQ(reader.OpenMemory(c.m_File.data(), c.m_File.size()), WavReader::kFail);
		EXPECT_EQ(reader.GetFormat(), nullptr);
		uint8_t byte = 0;
		// Starts at a value other than 0 to show that a failing Read also sets the count.
		uint32_t got = 7;
		EXPECT_EQ(reader.Read(1, &byte, &got), WavReader::kFail);
		EXPECT_EQ(got, 0u);
	}
}

TEST(WavReader, EveryTruncationOfAFileIsRefusedOrReadWithinIt) {
	const std::vector<uint8_t> extra = Extensible(16, 3, 1);
	// The leading chunk has an odd size, so some of the cuts fall on its padding byte.
	const std::vector<uint8_t> file = Riff({{"LIST", {1, 2, 3}},
	                                        {"fmt ", Fmt(0xFFFE, 2, 44100, 4, 16, &extra)},
	                                        {"data", Samples16({1, 2, 3, 4, 5, 6, 7, 8})}});
	for (size_t length = 0; length <= file.size(); ++length) {
		// A copy of exactly this length, so reading past it is caught.
		std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
		WavReader reader;
		// Either outcome is allowed for a cut file; only those that open are checked further.
		if (reader.OpenMemory(cut.data(), cut.size()) != WavReader::kOk) continue;
		const std::vector<uint8_t> data = DataOf(reader);
		// The whole data chunk holds 8 samples of 2 bytes.
		EXPECT_LE(data.size(), 16u) << length;
		std::vector<uint8_t> out;
		int bits = 0;
		EXPECT_TRUE(DecodeWaveSamples(*reader.GetFormat(), data.data(), data.size(), &out, &bits));
		// A stereo frame of 16-bit samples takes 4 bytes, so 7 bytes of data left by a cut must
		// decode to 4.
		EXPECT_EQ(out.size() % 4, 0u) << "a partial frame is dropped";
	}
}

TEST(WavReader, ReadHandsOutTheDataChunkPieceByPiece) {
	// Three 16-bit samples make 6 bytes, which the reads below receive as 4, 2 and 0.
	const std::vector<uint8_t> file = Pcm16(1, 44100, {10, 20, 30});
	WavReader reader;
	ASSERT_EQ(reader.OpenMemory(file.data(), file.size()), WavReader::kOk);
	uint8_t buffer[8] = {};
	uint32_t got = 0;
	ASSERT_EQ(reader.Read(4, buffer, &got), WavReader::kOk);
	EXPECT_EQ(got, 4u);
	// Byte 2 is the low byte of the second sample.
	EXPECT_EQ(buffer[2], 20);
	ASSERT_EQ(reader.Read(8, buffer, &got), WavReader::kOk);
	EXPECT_EQ(got, 2u) << "only what is left of the chunk";
	EXPECT_EQ(buffer[0], 30);
	// Reaching the end is not an error: Read answers kOk with a count of 0. After Close it answers
	// kFail, so the two can be told apart.
	ASSERT_EQ(reader.Read(8, buffer, &got), WavReader::kOk);
	EXPECT_EQ(got, 0u);
	reader.Close();
	EXPECT_EQ(reader.Read(1, buffer, &got), WavReader::kFail);
}

TEST(WavReader, MissingFileIsRefused) {
	WavReader reader;
	EXPECT_EQ(reader.Open("Sound/NoSuchFile.wav"), WavReader::kFail);
	EXPECT_EQ(reader.Open(std::string(MG_TESTDATA_DIR) + "/wav"), WavReader::kFail) << "a directory";
}
