/*
 * Writes stereo float samples to a WAV file as they arrive. Opening puts down a header with a data
 * size of zero, each write appends and adds to the byte count, and closing writes the header again
 * with the real sizes. One failure flag joins these steps: once set, later writes are refused and
 * the closing header is skipped.
 */
#include "runner/MixFile.h"

#include <algorithm>

namespace {

constexpr uint16_t kFloatFormat = 3;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBits = 32;
// A format other than integer PCM carries the size of its (empty) extension.
constexpr uint32_t kHeaderBytes = 46;
// A WAV file counts its bytes in 32 bits.
constexpr uint64_t kMostDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void Put16(uint8_t* at, uint16_t v) {
	at[0] = static_cast<uint8_t>(v);
	at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
	for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

CMixFile::~CMixFile() { Close(); }

bool CMixFile::Open(const std::string& path, uint32_t rate) {
	Close();
	m_pFile = std::fopen(path.c_str(), "wb");
	if (!m_pFile) return false;
	m_nRate = rate;
	m_nDataBytes = 0;
	m_bFailed = false;
	return WriteHeader();
}

bool CMixFile::WriteHeader() {
	uint8_t header[kHeaderBytes];
	const uint32_t data = static_cast<uint32_t>(m_nDataBytes);
	std::copy_n("RIFF", 4, header);
	// The RIFF size leaves out its own tag and size field: 46 - 8 = 38 for an empty file.
	Put32(header + 4, kHeaderBytes - 8 + data);
	std::copy_n("WAVEfmt ", 8, header + 8);
	Put32(header + 16, 18);
	Put16(header + 20, kFloatFormat);
	Put16(header + 22, kChannels);
	Put32(header + 24, m_nRate);
	Put32(header + 28, m_nRate * kChannels * (kBits / 8));
	Put16(header + 32, kChannels * (kBits / 8));
	Put16(header + 34, kBits);
	Put16(header + 36, 0);
	std::copy_n("data", 4, header + 38);
	Put32(header + 42, data);
	if (std::fseek(m_pFile, 0, SEEK_SET) != 0 || std::fwrite(header, 1, kHeaderBytes, m_pFile) != kHeaderBytes)
		m_bFailed = true;
	return !m_bFailed;
}

bool CMixFile::Write(const std::vector<float>& frames) {
	if (!m_pFile || m_bFailed) return false;
	const uint64_t bytes = frames.size() * sizeof(float);
	// Refused before anything is written, so the count always fits the header's 32-bit sizes.
	if (m_nDataBytes + bytes > kMostDataBytes) {
		m_bFailed = true;
		return false;
	}
	// Little-endian floats, as the machines the game runs on hold them.
	if (std::fseek(m_pFile, 0, SEEK_END) != 0 || std::fwrite(frames.data(), 1, bytes, m_pFile) != bytes) {
		m_bFailed = true;
		return false;
	}
	m_nDataBytes += bytes;
	return true;
}

bool CMixFile::Close() {
	// A repeated close, as from the destructor, only gives the earlier result again.
	if (!m_pFile) return !m_bFailed;
	if (!m_bFailed) WriteHeader();
	// Closing flushes what is still buffered, so a full disk may show only here.
	if (std::fclose(m_pFile) != 0) m_bFailed = true;
	m_pFile = nullptr;
	return !m_bFailed;
}

// At 44100 and 16 ms a pass is worth 705.6 frames: passes 0 to 4 give 705, 706, 705, 706 and 706,
// together exactly 3528.
int CMixFile::FramesOfPass(uint64_t pass, uint32_t rate, uint32_t periodMs) {
	const uint64_t before = pass * rate * periodMs / 1000;
	const uint64_t after = (pass + 1) * rate * periodMs / 1000;
	return static_cast<int>(after - before);
}
