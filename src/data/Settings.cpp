/*
 * Turns the settings into the text of their file and back. SettingsFromBlocks starts from the
 * defaults and sends each closed block to the reader for its keyword; a value replaces a default
 * only after its checks, and whatever is refused lands in the ignored list with a reason.
 * SettingsText writes the same keywords and words, so a new setting has to be added to both
 * directions and to operator==. The number table and the word lists serve both, which keeps
 * reading and writing in step.
 */
#include "data/Settings.h"

#include <cerrno>
#include <cstdlib>

#include "platform/KeyNames.h"

namespace {

// CTextReader skips comments token by token, not line by line, so every word needs its own "//"; a
// bare word would be read as data.
const char* const kHeader = "//Morrowgate //settings, //written //by //the //game's //options //screen.\n";

// A word's position is its enum value: ReadWord casts the index, and FullscreenWord and its like
// index back. Reordering a list or its enum alone would change what existing files mean.
const char* const kFullscreenWords[] = {"ask", "no", "yes"};
const char* const kPictureWords[] = {"auto", "fast", "sharp"};
const char* const kLanguageWords[] = {"auto", "en", "ja"};

template <size_t N>
int WordIndex(const char* const (&words)[N], const std::string& word) {
	for (size_t i = 0; i < N; ++i) {
		if (word == words[i]) return static_cast<int>(i);
	}
	return -1;
}

// A whole decimal number and nothing else; false for anything else, or beyond the long's range.
bool ParseWhole(const std::string& token, long* out) {
	if (token.empty()) return false;
	// strtol reports overflow through errno and does not clear it on success, so an old error must
	// be wiped first.
	errno = 0;
	char* end = nullptr;
	const long value = std::strtol(token.c_str(), &end, 10);
	if (errno != 0 || *end != '\0' || end == token.c_str()) return false;
	*out = value;
	return true;
}

std::string Range(long low, long high) { return std::to_string(low) + " to " + std::to_string(high); }

// The reading of one kind of block: a number within a range, one word of a list, or the keys.
struct SNumberField {
	const char* m_pKeyword;
	int CSettings::*m_pField;
	int m_nMin;
	int m_nMax;
};

// One row serves both ReadNumber and SettingsText, so a number added here is read, checked and
// written without further code there; operator== still names it by hand.
const SNumberField kNumbers[] = {
    {"Volume{", &CSettings::m_nVolume, CSettings::kVolumeMin, CSettings::kVolumeMax},
    {"Music{", &CSettings::m_nMusic, CSettings::kVolumeMin, CSettings::kVolumeMax},
    {"Effects{", &CSettings::m_nEffects, CSettings::kVolumeMin, CSettings::kVolumeMax},
    {"MouseSpeed{", &CSettings::m_nMouseSpeed, CSettings::kSpeedMin, CSettings::kSpeedMax},
    {"PadLookSpeed{", &CSettings::m_nPadLookSpeed, CSettings::kSpeedMin, CSettings::kSpeedMax},
};

bool ReadNumber(const CBlock& block, const SNumberField& field, CSettings* settings, CIgnoredList* ignored) {
	long value = 0;
	if (block.m_Values.size() != 1 || !ParseWhole(block.m_Values[0], &value)) {
		ignored->Add(QuoteBlock(block), "a whole number from " + Range(field.m_nMin, field.m_nMax) + " was expected");
		return false;
	}
	// Compared as a long, before the cast to int could cut a large value down into the range.
	if (value < field.m_nMin || value > field.m_nMax) {
		ignored->Add(QuoteBlock(block), "out of range " + Range(field.m_nMin, field.m_nMax));
		return false;
	}
	settings->*field.m_pField = static_cast<int>(value);
	return true;
}

template <size_t N, typename T>
bool ReadWord(const CBlock& block, const char* const (&words)[N], T* out, CIgnoredList* ignored) {
	const int index = block.m_Values.size() == 1 ? WordIndex(words, block.m_Values[0]) : -1;
	if (index < 0) {
		std::string expected;
		for (size_t i = 0; i < N; ++i) expected += std::string(i ? (i + 1 == N ? " or " : ", ") : "") + words[i];
		ignored->Add(QuoteBlock(block), expected + " was expected");
		return false;
	}
	*out = static_cast<T>(index);
	return true;
}

bool ReadInvert(const CBlock& block, CSettings* settings, CIgnoredList* ignored) {
	long value = 0;
	if (block.m_Values.size() != 1 || !ParseWhole(block.m_Values[0], &value) || (value != 0 && value != 1)) {
		ignored->Add(QuoteBlock(block), "0 or 1 was expected");
		return false;
	}
	settings->m_bInvertLook = value == 1;
	return true;
}

// Pairs of an action and a key. Actions the block names get exactly the keys it gives them; the others
// keep their defaults where no named action took those keys.
void ReadKeys(const CBlock& block, CKeyBindings* keys, CIgnoredList* ignored) {
	const std::vector<std::string>& values = block.m_Values;
	CKeyBindings read;
	bool named[ACTION_COUNT] = {};
	// Starts from no keys at all, since default keys left in place would block the file's own
	// choices as bound already.
	for (int a = 0; a < ACTION_COUNT; ++a) read.Clear(static_cast<EAction>(a));
	for (size_t i = 0; i < values.size(); i += 2) {
		const int action = CKeyBindings::ActionFromName(values[i]);
		if (i + 1 >= values.size()) {
			ignored->Add("Keys{ " + QuoteToken(values[i]), "an action without its key");
			break;
		}
		const std::string pair = "Keys{ " + QuoteToken(values[i]) + " " + QuoteToken(values[i + 1]);
		if (action < 0) {
			ignored->Add(pair, "unknown action");
			continue;
		}
		const int key = KeyFromName(values[i + 1]);
		if (key < 0) {
			ignored->Add(pair, "unknown key");
			continue;
		}
		if (!CKeyBindings::CanBind(key)) {
			ignored->Add(pair, "this key keeps its own meaning");
			continue;
		}
		// Tested before Add, like CanBind above, so that full slots are the one reason left for
		// Add to refuse; its note below relies on that.
		if (read.ActionOfKey(key) >= 0) {
			ignored->Add(pair, "the key is bound already");
			continue;
		}
		if (!read.Add(static_cast<EAction>(action), key)) {
			ignored->Add(pair, "two keys an action at most");
			continue;
		}
		// Set only after a key was taken, so an action whose pairs were all refused falls back to
		// its defaults below.
		named[action] = true;
	}
	const CKeyBindings defaults;
	for (int a = 0; a < ACTION_COUNT; ++a) {
		if (named[a]) continue;
		const EAction action = static_cast<EAction>(a);
		// Runs after the whole block so that chosen keys win over defaults. With "forward Q",
		// shoot is unnamed and Add refuses its default Q, but the left mouse button still goes in;
		// only when both are taken is shoot reported as having no key.
		for (int slot = 0; slot < CKeyBindings::kKeysPerAction; ++slot) {
			const int key = defaults.GetKey(action, slot);
			if (key >= 0) read.Add(action, key);
		}
		if (read.GetKey(action, 0) < 0)
			ignored->Add(std::string("the default key of ") + CKeyBindings::ActionName(action),
			             "another action has it; " + std::string(CKeyBindings::ActionName(action)) + " has no key");
	}
	*keys = read;
}

bool HasKeyword(const std::vector<std::string>& seen, const std::string& keyword) {
	for (const std::string& k : seen) {
		if (k == keyword) return true;
	}
	return false;
}

}  // namespace

bool CSettings::operator==(const CSettings& other) const {
	// CSettingsFile::Save skips the write when this says equal, so a field left out here could
	// change without reaching the file.
	return m_nVolume == other.m_nVolume && m_nMusic == other.m_nMusic && m_nEffects == other.m_nEffects &&
	       m_nMouseSpeed == other.m_nMouseSpeed && m_nPadLookSpeed == other.m_nPadLookSpeed &&
	       m_bInvertLook == other.m_bInvertLook && m_nFullScreen == other.m_nFullScreen &&
	       m_nPicture == other.m_nPicture && m_nLanguage == other.m_nLanguage && m_Keys == other.m_Keys;
}

const char* FullscreenWord(EFullscreenAnswer answer) { return kFullscreenWords[answer]; }
const char* PictureWord(EPictureSetting picture) { return kPictureWords[picture]; }
const char* LanguageWord(ELanguageSetting language) { return kLanguageWords[language]; }

std::string SettingsText(const CSettings& settings) {
	std::string text = kHeader;
	for (const SNumberField& field : kNumbers)
		text += std::string(field.m_pKeyword) + " " + std::to_string(settings.*field.m_pField) + " }\n";
	text += std::string("InvertLook{ ") + (settings.m_bInvertLook ? "1" : "0") + " }\n";
	text += std::string("FullScreen{ ") + FullscreenWord(settings.m_nFullScreen) + " }\n";
	text += std::string("Picture{ ") + PictureWord(settings.m_nPicture) + " }\n";
	text += std::string("Language{ ") + LanguageWord(settings.m_nLanguage) + " }\n";
	text += "Keys{";
	for (int a = 0; a < ACTION_COUNT; ++a) {
		for (int slot = 0; slot < CKeyBindings::kKeysPerAction; ++slot) {
			// The action's name is repeated before each of its keys, as ReadKeys takes strict
			// pairs; a slot without a key name adds nothing.
			const char* name = KeyName(settings.m_Keys.GetKey(static_cast<EAction>(a), slot));
			if (name) text += std::string(" ") + CKeyBindings::ActionName(static_cast<EAction>(a)) + " " + name;
		}
	}
	text += " }\n";
	return text;
}

CSettings SettingsFromBlocks(const CBlockFile& file, CIgnoredList* ignored, std::vector<CBlock>* unknown) {
	CSettings settings;
	// The keywords read well so far: a later block of one of them is a second word on the same setting.
	std::vector<std::string> seen;
	for (const std::string& token : file.m_Stray) ignored->Add(QuoteToken(token), "outside every block");
	for (const CBlock& block : file.m_Blocks) {
		// Comes before the keyword test, so a cut-short block with an unknown keyword is not kept
		// for writing back.
		if (!block.m_bClosed) {
			ignored->Add(QuoteBlock(block), "cut short");
			continue;
		}
		const SNumberField* number = nullptr;
		for (const SNumberField& field : kNumbers) {
			if (block.m_Keyword == field.m_pKeyword) number = &field;
		}
		const bool known = number || block.m_Keyword == "InvertLook{" || block.m_Keyword == "FullScreen{" ||
		                   block.m_Keyword == "Picture{" || block.m_Keyword == "Language{" ||
		                   block.m_Keyword == "Keys{";
		if (!known) {
			ignored->Add(QuoteBlock(block), "unknown keyword");
			if (unknown) unknown->push_back(block);
			continue;
		}
		if (HasKeyword(seen, block.m_Keyword)) {
			ignored->Add(QuoteBlock(block), "given again; the first good one counts");
			continue;
		}
		// Stays true for Keys, whose reader reports bad pairs one by one: the first closed Keys
		// block counts even when some of its pairs were refused.
		bool read = true;
		if (number) read = ReadNumber(block, *number, &settings, ignored);
		else if (block.m_Keyword == "InvertLook{") read = ReadInvert(block, &settings, ignored);
		else if (block.m_Keyword == "FullScreen{")
			read = ReadWord(block, kFullscreenWords, &settings.m_nFullScreen, ignored);
		else if (block.m_Keyword == "Picture{") read = ReadWord(block, kPictureWords, &settings.m_nPicture, ignored);
		else if (block.m_Keyword == "Language{") read = ReadWord(block, kLanguageWords, &settings.m_nLanguage, ignored);
		else ReadKeys(block, &settings.m_Keys, ignored);
		// Only a good block uses up its keyword: "Volume{ x }" then "Volume{ 50 }" gives 50, and a
		// third Volume block is ignored.
		if (read) seen.push_back(block.m_Keyword);
	}
	return settings;
}
