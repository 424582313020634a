// The player's settings file on arbitrary bytes: read forgivingly, and what it gives is always within the
// ranges, writes a file that reads back the same, and says what it ignored in one line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/Settings.h"

namespace {

bool InRange(const CSettings& s) {
	auto volume = [](int v) { return v >= CSettings::kVolumeMin && v <= CSettings::kVolumeMax; };
	auto speed = [](int v) { return v >= CSettings::kSpeedMin && v <= CSettings::kSpeedMax; };
	return volume(s.m_nVolume) && volume(s.m_nMusic) && volume(s.m_nEffects) && speed(s.m_nMouseSpeed) &&
	       speed(s.m_nPadLookSpeed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	const std::string text(reinterpret_cast<const char*>(data), size);
	CIgnoredList ignored;
	const CSettings settings = SettingsFromBlocks(ReadBlocks("Settings.txt", text), &ignored, nullptr);
	if (!InRange(settings)) __builtin_trap();
	const std::string line = ignored.Line("Settings.txt");
	if (line.find('\n') != std::string::npos) __builtin_trap();
	CIgnoredList again;
	if (!(SettingsFromBlocks(ReadBlocks("Settings.txt", SettingsText(settings)), &again, nullptr) == settings))
		__builtin_trap();
	return 0;
}
