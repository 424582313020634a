/*
 * Builds WAVE files in memory as byte vectors. Fmt, Samples16 and SamplesFloat make chunk bodies,
 * Extensible makes the extra part for Fmt, and Riff wraps the chunks into a file. Pcm16 takes that
 * whole path for the common case, with Tone as a source of samples. Claimed sizes can be
 * overridden, so a test can make headers that disagree with their contents.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Small WAVE files made in the tests, chunk by chunk.
namespace wavbuild {

// Writes the low byte first whatever the host's byte order, and drops bits above the sixteenth:
// 0x1234 becomes 34 12.
inline void Put16(std::vector<uint8_t>* out, uint32_t v) {
	out->push_back(static_cast<uint8_t>(v & 0xFF));
	out->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
inline void Put32(std::vector<uint8_t>* out, uint32_t v) {
	Put16(out, v & 0xFFFF);
	Put16(out, v >> 16);
}

// m_nClaimed changes only the size field, never the bytes written. The id goes out as it is, so a
// well-formed chunk needs exactly four characters.
struct SChunk {
	std::string m_Id;
	std::vector<uint8_t> m_Body;
	int64_t m_nClaimed = -1;  // -1: the body's size
};

// The default RIFF size counts "WAVE" and the chunks but not the eight bytes before them. Two mono
// samples through Pcm16 give 4 + (8 + 16) + (8 + 4) = 40, in a file of 48 bytes.
inline std::vector<uint8_t> Riff(const std::vector<SChunk>& chunks, int64_t riffSize = -1) {
	std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
	for (const SChunk& chunk : chunks) {
		body.insert(body.end(), chunk.m_Id.begin(), chunk.m_Id.end());
		Put32(&body, static_cast<uint32_t>(chunk.m_nClaimed >= 0 ? chunk.m_nClaimed
		                                                         : static_cast<int64_t>(chunk.m_Body.size())));
		body.insert(body.end(), chunk.m_Body.begin(), chunk.m_Body.end());
		// Chunks start at even offsets. The pad byte counts towards the RIFF size but not the
		// chunk's own: a body of 3 bytes claims 3 and takes 4.
		if (chunk.m_Body.size() % 2) body.push_back(0);
	}
	std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
	Put32(&file, static_cast<uint32_t>(riffSize >= 0 ? riffSize : static_cast<int64_t>(body.size())));
	file.insert(file.end(), body.begin(), body.end());
	return file;
}

// The 16 bytes every format starts with; `extra` (with its size in front) follows unless null.
inline std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                                const std::vector<uint8_t>* extra = nullptr) {
	std::vector<uint8_t> body;
	Put16(&body, tag);
	Put16(&body, channels);
	Put32(&body, rate);
	// Bytes per second: 44100 frames of 4 bytes give 176400.
	Put32(&body, rate * blockAlign);
	Put16(&body, blockAlign);
	Put16(&body, bits);
	// Null leaves the body at 16 bytes, while an empty vector still writes a size of 0 and makes
	// it 18.
	if (extra) {
		Put16(&body, static_cast<uint32_t>(extra->size()));
		body.insert(body.end(), extra->begin(), extra->end());
	}
	return body;
}

// The 22 extra bytes of an extensible format with sub-format tag (1 PCM, 3 float).
inline std::vector<uint8_t> Extensible(uint16_t validBits, uint32_t channelMask, uint16_t subTag) {
	std::vector<uint8_t> extra;
	Put16(&extra, validBits);
	Put32(&extra, channelMask);
	Put16(&extra, subTag);
	const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
	extra.insert(extra.end(), tail, tail + 14);
	return extra;
}

inline std::vector<uint8_t> Samples16(const std::vector<int16_t>& samples) {
	std::vector<uint8_t> out;
	for (int16_t s : samples) Put16(&out, static_cast<uint16_t>(s));
	return out;
}

inline std::vector<uint8_t> SamplesFloat(const std::vector<float>& samples) {
	std::vector<uint8_t> out;
	for (float f : samples) {
		uint32_t raw;
		// Copies the bit pattern instead of converting the value: 1.0f is 0x3F800000 and is
		// written 00 00 80 3F.
		std::memcpy(&raw, &f, sizeof(raw));
		Put32(&out, raw);
	}
	return out;
}

// A plain 16-bit PCM file.
inline std::vector<uint8_t> Pcm16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
	return Riff(
	    {{"fmt ", Fmt(1, channels, rate, static_cast<uint16_t>(2 * channels), 16)}, {"data", Samples16(samples)}});
}

// A sine tone of `seconds` at `amplitude` (0..1) for each channel, 16-bit at 44100 Hz.
inline std::vector<int16_t> Tone(double seconds, double hertz, double amplitude, int channels = 1) {
	// A fraction of a frame is dropped; 0.5 s gives 22050 frames.
	const int frames = static_cast<int>(seconds * 44100.0);
	std::vector<int16_t> samples;
	samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
	for (int i = 0; i < frames; ++i) {
		const double s = amplitude * std::sin(2.0 * 3.14159265358979 * hertz * i / 44100.0);
		// Each channel gets the same sample, interleaved. Scaling by 32767 keeps amplitude 1 in
		// range, as +32768 does not fit in 16 bits.
		for (int c = 0; c < channels; ++c) samples.push_back(static_cast<int16_t>(std::lround(s * 32767.0)));
	}
	return samples;
}

}  // namespace wavbuild
