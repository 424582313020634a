#include "resource/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/FileSystem.h"

namespace {
constexpr size_t kMaxFileBytes = 256u << 20;

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
	return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
	       (static_cast<uint32_t>(p[3]) << 24);
}

struct SChunk {
	size_t m_nBody = 0;       // offset of the chunk's contents
	uint32_t m_nClaimed = 0;  // size the header claims
	size_t m_nPresent = 0;    // bytes of it the file holds
};

// The first chunk with the id among the chunks that follow the form type.
bool FindChunk(const std::vector<uint8_t>& file, const char* id, SChunk* out) {
	size_t pos = 12;
	while (file.size() >= 8 && pos <= file.size() - 8) {
		const uint8_t* header = file.data() + pos;
		const uint32_t size = Read32(header + 4);
		const size_t body = pos + 8;
		if (std::memcmp(header, id, 4) == 0) {
			out->m_nBody = body;
			out->m_nClaimed = size;
			out->m_nPresent = std::min<size_t>(size, file.size() - body);
			return true;
		}
		// Odd sizes are followed by one pad byte.
		const uint64_t next = static_cast<uint64_t>(body) + size + (size & 1u);
		if (next >= file.size()) return false;
		pos = static_cast<size_t>(next);
	}
	return false;
}

// The tail of the sub-format GUID shared by the PCM and float sub-formats.
const uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

int16_t FloatTo16(float f) {
	if (!(f == f)) return 0;
	const float scaled = std::round(f * 32767.0f);
	if (scaled >= 32767.0f) return 32767;
	if (scaled <= -32768.0f) return -32768;
	return static_cast<int16_t>(scaled);
}
}  // namespace

int32_t WavReader::Open(const std::string& name) {
	Close();
	if (!ReadWholeFile(name, &m_File, kMaxFileBytes)) return Fail();
	return Parse();
}

int32_t WavReader::OpenMemory(const uint8_t* data, size_t size) {
	Close();
	if (!data) return Fail();
	m_File.assign(data, data + size);
	return Parse();
}

int32_t WavReader::Parse() {
	if (m_File.size() < 12) return Fail();
	if (std::memcmp(m_File.data(), "RIFF", 4) != 0 || std::memcmp(m_File.data() + 8, "WAVE", 4) != 0) return Fail();

	SChunk fmt;
	if (!FindChunk(m_File, "fmt ", &fmt)) return Fail();
	if (fmt.m_nClaimed < 16 || fmt.m_nPresent < 16) return Fail();
	const uint8_t* p = m_File.data() + fmt.m_nBody;
	m_Format.m_nFormatTag = Read16(p);
	m_Format.m_nChannels = Read16(p + 2);
	m_Format.m_nSamplesPerSec = Read32(p + 4);
	m_Format.m_nAvgBytesPerSec = Read32(p + 8);
	m_Format.m_nBlockAlign = Read16(p + 12);
	m_Format.m_nBitsPerSample = Read16(p + 14);
	m_Format.m_nExtraSize = 0;
	// PCM has no extra bytes whatever follows; a 16-byte format of another
	// kind has none either.
	if (m_Format.m_nFormatTag != WAVE_TAG_PCM && fmt.m_nPresent >= 18) {
		const uint16_t extra = Read16(p + 16);
		if (fmt.m_nPresent - 18 < extra) return Fail();
		m_Format.m_nExtraSize = extra;
		m_Format.m_Extra.assign(p + 18, p + 18 + extra);
	}
	CSampleLayout layout;
	if (!GetSampleLayout(m_Format, &layout)) return Fail();

	SChunk chunk;
	if (!FindChunk(m_File, "data", &chunk)) return Fail();
	m_nDataOffset = chunk.m_nBody;
	m_nDataSize = static_cast<uint32_t>(chunk.m_nPresent);
	m_nDataRemaining = m_nDataSize;
	m_bOpen = true;
	return kOk;
}

int32_t WavReader::Read(uint32_t count, uint8_t* dest, uint32_t* bytesRead) {
	if (bytesRead) *bytesRead = 0;
	if (!m_bOpen || (!dest && count > 0)) return kFail;
	count = std::min(count, m_nDataRemaining);
	const size_t start = m_nDataOffset + (m_nDataSize - m_nDataRemaining);
	if (count) std::memcpy(dest, m_File.data() + start, count);
	m_nDataRemaining -= count;
	if (bytesRead) *bytesRead = count;
	return kOk;
}

void WavReader::Close() {
	m_File.clear();
	m_File.shrink_to_fit();
	m_Format = CWaveFormat();
	m_bOpen = false;
	m_nDataOffset = 0;
	m_nDataSize = 0;
	m_nDataRemaining = 0;
}

int32_t WavReader::Fail() {
	Close();
	return kFail;
}

bool GetSampleLayout(const CWaveFormat& format, CSampleLayout* out) {
	if (format.m_nChannels < 1 || format.m_nChannels > 2 || format.m_nSamplesPerSec == 0) return false;
	uint16_t tag = format.m_nFormatTag;
	int bits = format.m_nBitsPerSample;
	if (tag == WAVE_TAG_EXTENSIBLE) {
		// Valid bits, channel mask, then the sub-format GUID.
		if (format.m_Extra.size() < 22) return false;
		const uint8_t* guid = format.m_Extra.data() + 6;
		if (std::memcmp(guid + 2, kGuidTail, sizeof(kGuidTail)) != 0) return false;
		tag = Read16(guid);
	}
	if (format.m_nBlockAlign % format.m_nChannels != 0) return false;
	const int container = format.m_nBlockAlign / format.m_nChannels;
	bool valid = false;
	if (tag == WAVE_TAG_PCM) {
		valid = (bits == 8 && container == 1) || (bits == 16 && container == 2) ||
		        (bits == 24 && (container == 3 || container == 4)) || (bits == 32 && container == 4);
	} else if (tag == WAVE_TAG_FLOAT) {
		valid = bits == 32 && container == 4;
	}
	if (!valid) return false;
	out->m_bFloat = tag == WAVE_TAG_FLOAT;
	out->m_nChannels = format.m_nChannels;
	out->m_nBits = bits;
	out->m_nContainer = container;
	out->m_nRate = format.m_nSamplesPerSec;
	return true;
}

bool DecodeWaveSamples(const CWaveFormat& format, const uint8_t* data, size_t bytes, std::vector<uint8_t>* out,
                       int* outBits) {
	CSampleLayout layout;
	if (!GetSampleLayout(format, &layout)) return false;
	const size_t frame = static_cast<size_t>(layout.m_nContainer) * static_cast<size_t>(layout.m_nChannels);
	bytes -= bytes % frame;
	if (!data) bytes = 0;
	out->clear();
	if (!layout.m_bFloat && layout.m_nBits <= 16) {
		*outBits = layout.m_nBits;
		out->assign(data, data + bytes);
		return true;
	}
	*outBits = 16;
	const size_t samples = bytes / static_cast<size_t>(layout.m_nContainer);
	out->resize(samples * 2);
	for (size_t i = 0; i < samples; ++i) {
		const uint8_t* s = data + i * static_cast<size_t>(layout.m_nContainer);
		int16_t value;
		if (layout.m_bFloat) {
			float f;
			const uint32_t raw = Read32(s);
			std::memcpy(&f, &raw, sizeof(f));
			value = FloatTo16(f);
		} else if (layout.m_nBits == 24) {
			// Three bytes, low-aligned in a four-byte container: the top two carry the 16 bits.
			value = static_cast<int16_t>(s[1] | (s[2] << 8));
		} else {
			value = static_cast<int16_t>(s[2] | (s[3] << 8));
		}
		(*out)[i * 2] = static_cast<uint8_t>(value & 0xFF);
		(*out)[i * 2 + 1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
	}
	return true;
}
