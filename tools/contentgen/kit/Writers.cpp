/*
 * Writes text, PNG and WAV files, creating their folders first. Text and WAV data go through
 * WriteBytes as finished blocks of memory, while WritePng leaves the file to stb_image_write.
 * Failures print a line and raise one counter for the whole process, which CountWriteFailures
 * reads at the end, so callers may ignore the returned bool.
 */
#include "Writers.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_UNUSED
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

int g_nWriteFailures = 0;

bool MakeParent(const std::string& path) {
	std::error_code ec;
	const std::filesystem::path parent = std::filesystem::path(path).parent_path();
	// A bare file name has no parent and needs no folder. A folder that already exists is not an
	// error.
	if (!parent.empty()) std::filesystem::create_directories(parent, ec);
	if (ec) {
		std::fprintf(stderr, "contentgen: cannot create %s: %s\n", parent.c_str(), ec.message().c_str());
		NoteWriteFailure();
		return false;
	}
	return true;
}

// Lowest byte first, whatever the machine's own order: 44100 (0xAC44) in four bytes becomes 44 AC
// 00 00.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
	for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool WriteBytes(const std::string& path, const void* data, size_t size) {
	if (!MakeParent(path)) return false;
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
	// A stream that did not open stays failed through write, so opening needs no test of its own.
	if (!file) {
		std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
		NoteWriteFailure();
		return false;
	}
	return true;
}

}  // namespace

void NoteWriteFailure() { ++g_nWriteFailures; }

int CountWriteFailures() { return g_nWriteFailures; }

std::string JoinPath(const std::string& root, const std::string& relative) {
	if (root.empty()) return relative;
	return root.back() == '/' ? root + relative : root + "/" + relative;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
	return WriteBytes(path, text.data(), text.size());
}

bool WritePng(const std::string& path, const CImage& image) {
	if (!MakeParent(path)) return false;
	if (!stbi_write_png(path.c_str(), image.m_nWidth, image.m_nHeight, 4, image.m_Pixels.data(), image.m_nWidth * 4)) {
		std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
		NoteWriteFailure();
		return false;
	}
	return true;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate) {
	const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
	std::vector<uint8_t> out;
	out.reserve(44 + dataBytes);
	out.insert(out.end(), {'R', 'I', 'F', 'F'});
	// Counts what follows this field: 100 mono samples are 200 data bytes, so 236 here and 244 for
	// the whole file.
	PutLE(out, 36 + dataBytes, 4);
	out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
	PutLE(out, 16, 4);
	PutLE(out, 1, 2);  // PCM
	PutLE(out, static_cast<uint32_t>(channels), 2);
	PutLE(out, static_cast<uint32_t>(sampleRate), 4);
	// Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100 Hz.
	PutLE(out, static_cast<uint32_t>(sampleRate * channels * 2), 4);
	PutLE(out, static_cast<uint32_t>(channels * 2), 2);
	PutLE(out, 16, 2);
	out.insert(out.end(), {'d', 'a', 't', 'a'});
	PutLE(out, dataBytes, 4);
	for (int16_t s : samples) PutLE(out, static_cast<uint16_t>(s), 2);
	return WriteBytes(path, out.data(), out.size());
}
