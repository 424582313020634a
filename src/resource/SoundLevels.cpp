#include "resource/SoundLevels.h"

#include <algorithm>
#include <cctype>

#include "data/TextReader.h"
#include "data/Values.h"

namespace {
// A table that never reaches "}end" still ends here.
constexpr int kEntryLimit = 4096;
// A level above the file as made would only be cut back to it: the output caps every gain at 1.
constexpr int kLoudest = 0;
constexpr int kQuietest = -10000;
}  // namespace

std::string SoundLevelKey(const std::string& name) {
	std::string key = name;
	for (char& c : key) {
		if (c == '\\') c = '/';
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	}
	return key;
}

CSoundLevels ReadSoundLevels(CTextReader& reader, const std::string& file) {
	CSoundLevels levels;
	if (!reader.Find(file, "Levels{")) return levels;
	for (int i = 0; i < kEntryLimit; ++i) {
		const std::string name = reader.GetString();
		if (name == "}end" || !reader.IsOpen()) break;
		if (name.empty()) continue;
		CSoundLevel level;
		const std::string volume = reader.GetString();
		const std::string rolloff = reader.GetString();
		level.m_nLevel = std::clamp(IntFromToken(volume), kQuietest, kLoudest);
		if (!rolloff.empty() && rolloff != "}end") level.m_fRolloff = std::max(FloatFromToken(rolloff), 0.0f);
		levels[SoundLevelKey(name)] = level;
		if (volume == "}end" || rolloff == "}end") break;
	}
	reader.Close();
	return levels;
}
