#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The format block of a WAVE file: the 18 bytes every format starts with and
// the extra bytes that follow it (kept as they are for formats other than PCM).
struct CWaveFormat {
	uint16_t m_nFormatTag = 0;
	uint16_t m_nChannels = 0;
	uint32_t m_nSamplesPerSec = 0;
	uint32_t m_nAvgBytesPerSec = 0;
	uint16_t m_nBlockAlign = 0;
	uint16_t m_nBitsPerSample = 0;
	uint16_t m_nExtraSize = 0;
	std::vector<uint8_t> m_Extra;  // m_nExtraSize bytes
};

enum EWaveFormatTag : uint16_t {
	WAVE_TAG_PCM = 1,
	WAVE_TAG_FLOAT = 3,
	WAVE_TAG_EXTENSIBLE = 0xFFFE,
};

// Reads the format and the samples of a RIFF WAVE file: PCM of 8, 16, 24 or
// 32 bits and 32-bit float, mono or stereo, plain or extensible, chunks in
// any order. Anything else, and any damaged file, is refused.
class WavReader {
public:
	static constexpr int32_t kOk = 0;
	static constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);

	WavReader() = default;
	~WavReader() { Close(); }
	WavReader(const WavReader&) = delete;
	WavReader& operator=(const WavReader&) = delete;

	// The file is named relative to the content root.
	int32_t Open(const std::string& name);
	// The same from bytes in memory (copied).
	int32_t OpenMemory(const uint8_t* data, size_t size);
	// Up to count bytes of the data chunk into dest; *bytesRead says how many.
	int32_t Read(uint32_t count, uint8_t* dest, uint32_t* bytesRead);
	void Close();

	// Null until a successful Open.
	const CWaveFormat* GetFormat() const { return m_bOpen ? &m_Format : nullptr; }
	// Bytes of the data chunk in the file (a chunk that claims more than the
	// file holds counts what is there).
	uint32_t GetDataSize() const { return m_nDataSize; }
	// Bytes of the data chunk not read yet.
	uint32_t GetDataRemaining() const { return m_nDataRemaining; }

private:
	int32_t Parse();
	int32_t Fail();

	std::vector<uint8_t> m_File;
	CWaveFormat m_Format;
	bool m_bOpen = false;
	size_t m_nDataOffset = 0;
	uint32_t m_nDataSize = 0;
	uint32_t m_nDataRemaining = 0;
};

// What a format's samples are once the sub-format is looked through.
struct CSampleLayout {
	bool m_bFloat = false;
	int m_nChannels = 0;
	int m_nBits = 0;       // significant bits
	int m_nContainer = 0;  // bytes per sample in the file
	uint32_t m_nRate = 0;
};
// False for formats the game cannot play.
bool GetSampleLayout(const CWaveFormat& format, CSampleLayout* out);

// Turns the data chunk into samples the audio output plays: 8-bit unsigned
// stays as it is, everything else becomes 16-bit signed. *outBits is 8 or 16.
// A partial frame at the end is dropped. False for formats the game cannot play.
bool DecodeWaveSamples(const CWaveFormat& format, const uint8_t* data, size_t bytes, std::vector<uint8_t>* out,
                       int* outBits);
