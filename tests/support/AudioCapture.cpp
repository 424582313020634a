/*
 * Points OpenAL Soft at a configuration file in a fresh temporary directory, so that playback
 * lands in a WAV file, then reads that file back and measures it. Static initialisation creates
 * the directory and sets the environment; the one SSetup behind Setup() holds both paths and
 * deletes the directory at exit. ReadMix turns the file into one float per frame, and Rms, Onset
 * and Silence work on that vector, taking times in seconds.
 */
#include "support/AudioCapture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "resource/WavReader.h"

namespace capture {
namespace {

struct SSetup {
	std::string m_Dir;
	std::string m_Mix;

	SSetup() {
		// mkdtemp replaces the six X's in this buffer, so the string must be writable and must end
		// with them.
		std::string pattern = (std::filesystem::temp_directory_path() / "mg_sound_XXXXXX").string();
		if (!mkdtemp(pattern.data())) std::abort();
		m_Dir = pattern;
		m_Mix = m_Dir + "/mix.wav";
		const std::string conf = m_Dir + "/alsoft.conf";
		FILE* file = std::fopen(conf.c_str(), "w");
		if (!file) std::abort();
		std::fprintf(file,
		             "[general]\ndrivers=wave\nfrequency=44100\nchannels=stereo\nsample-type=int16\nhrtf=false\n"
		             "[wave]\nfile=%s\n",
		             m_Mix.c_str());
		// Buffered text may reach the disk only at the close, so a failed write can first show
		// here.
		if (std::fclose(file) != 0) std::abort();
		// Read once, when the library opens its first device.
		setenv("ALSOFT_CONF", conf.c_str(), 1);
		setenv("ALSOFT_LOGLEVEL", "0", 1);
	}
	~SSetup() {
		// The overload with an error code does not throw, which a destructor must not do.
		std::error_code ignored;
		std::filesystem::remove_all(m_Dir, ignored);
	}
};

SSetup& Setup() {
	static SSetup s_Setup;
	return s_Setup;
}

// Before any test opens the output.
const bool g_bConfigured = (Setup(), true);

// Truncates to a sample index at 44100 Hz: 0.01 s gives 441 and 0.005 s gives 220. Negative times
// become 0, since converting a negative double to size_t is undefined.
size_t ToIndex(double seconds) { return seconds <= 0.0 ? 0 : static_cast<size_t>(seconds * 44100.0); }

}  // namespace

const std::string& TempDir() { return Setup().m_Dir; }

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
	std::string path = TempDir() + "/" + name;
	FILE* file = std::fopen(path.c_str(), "wb");
	// EXPECT_NE records the failure and carries on, so the null check below is still needed; the
	// caller gets the path either way.
	EXPECT_NE(file, nullptr) << path;
	if (!file) return path;
	const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
	const bool closed = std::fclose(file) == 0;
	EXPECT_TRUE(written && closed) << "cannot write " << path;
	return path;
}

std::vector<float> ReadMix(EChannel channel) {
	WavReader reader;
	std::vector<float> mix;
	if (reader.Open(Setup().m_Mix) != WavReader::kOk) {
		ADD_FAILURE() << "no mix written";
		return mix;
	}
	const CWaveFormat format = *reader.GetFormat();
	std::vector<uint8_t> raw(reader.GetDataRemaining());
	uint32_t got = 0;
	reader.Read(static_cast<uint32_t>(raw.size()), raw.data(), &got);
	std::vector<uint8_t> pcm;
	int bits = 0;
	// Only the bytes actually read are decoded. The loop below relies on two 16-bit channels, so
	// other layouts give an empty mix and a test failure.
	if (!DecodeWaveSamples(format, raw.data(), got, &pcm, &bits) || bits != 16 || format.m_nChannels != 2) {
		ADD_FAILURE() << "the mix is not 16-bit stereo";
		return mix;
	}
	// Four bytes make a stereo frame; an incomplete one at the end is dropped.
	const size_t frames = pcm.size() / 4;
	mix.resize(frames);
	for (size_t i = 0; i < frames; ++i) {
		// Samples are stored low byte first: 0x00 0x80 becomes 0x8000, which is -32768 and so -1.0
		// after scaling.
		const int16_t left = static_cast<int16_t>(pcm[i * 4] | (pcm[i * 4 + 1] << 8));
		const int16_t right = static_cast<int16_t>(pcm[i * 4 + 2] | (pcm[i * 4 + 3] << 8));
		if (channel == MIX_LEFT) mix[i] = static_cast<float>(left) / 32768.0f;
		else if (channel == MIX_RIGHT) mix[i] = static_cast<float>(right) / 32768.0f;
		else mix[i] = (static_cast<float>(left) + static_cast<float>(right)) / 65536.0f;
	}
	return mix;
}

float Rms(const std::vector<float>& mix, double start, double length) {
	const size_t begin = ToIndex(start);
	// A window that runs past the end is averaged over the samples it still covers, not padded
	// with zeros.
	const size_t end = std::min(mix.size(), ToIndex(start + length));
	if (begin >= end) return 0.0f;
	double sum = 0.0;
	for (size_t i = begin; i < end; ++i) sum += static_cast<double>(mix[i]) * mix[i];
	return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

double Onset(const std::vector<float>& mix, float level, double from) {
	// Windows of 10 ms overlap in steps of 5 ms. The answer is the start of the window, so the
	// sound itself may begin up to 10 ms later.
	for (double t = from; ToIndex(t) < mix.size(); t += 0.005) {
		if (Rms(mix, t, 0.01) > level) return t;
	}
	return -1.0;
}

double Silence(const std::vector<float>& mix, float level, double from) {
	// Near the end fewer than 50 ms remain, so a shorter quiet tail is enough to match there.
	for (double t = from; ToIndex(t) < mix.size(); t += 0.005) {
		if (Rms(mix, t, 0.05) < level) return t;
	}
	return -1.0;
}

}  // namespace capture
