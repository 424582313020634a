#include <cstddef>
#include <cstdint>
#include <vector>

#include "resource/WavReader.h"

// Any bytes: the reader refuses them or reads the data chunk within them, and
// decoding what it read stays within the samples.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	WavReader reader;
	if (reader.OpenMemory(data, size) != WavReader::kOk) return 0;
	const CWaveFormat format = *reader.GetFormat();
	std::vector<uint8_t> raw(reader.GetDataRemaining());
	uint32_t got = 0;
	// Two reads, so the running count of what is left is exercised.
	const uint32_t half = static_cast<uint32_t>(raw.size() / 2);
	if (reader.Read(half, raw.data(), &got) != WavReader::kOk) __builtin_trap();
	uint32_t rest = 0;
	if (reader.Read(static_cast<uint32_t>(raw.size()) - got, raw.data() + got, &rest) != WavReader::kOk)
		__builtin_trap();
	if (got + rest != raw.size()) __builtin_trap();
	std::vector<uint8_t> samples;
	int bits = 0;
	if (!DecodeWaveSamples(format, raw.data(), raw.size(), &samples, &bits)) __builtin_trap();
	if (bits != 8 && bits != 16) __builtin_trap();
	return 0;
}
