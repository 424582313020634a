#pragma once

#include <string>
#include <vector>

// The tests that include this play through OpenAL Soft's wave writer, which mixes
// in real time into a file from the moment the output opens until it closes.
namespace capture {

// A directory of this test process for sound files made by the tests.
const std::string& TempDir();
// Writes bytes to a file in TempDir and answers its path.
std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
enum EChannel { MIX_BOTH, MIX_LEFT, MIX_RIGHT };
// The mix written since the output last opened, in [-1, 1] at 44100 Hz (both:
// left and right averaged). Read after the output closed.
std::vector<float> ReadMix(EChannel channel = MIX_BOTH);
// Root mean square over [start, start + length) seconds (0 past the end).
float Rms(const std::vector<float>& mix, double start, double length);
// The first time in seconds the mix is louder than the level (over 10 ms), or -1.
double Onset(const std::vector<float>& mix, float level, double from = 0.0);
// The first time at or after `from` the mix stays quieter than the level for 50 ms, or -1.
double Silence(const std::vector<float>& mix, float level, double from);

}  // namespace capture
