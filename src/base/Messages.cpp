/*
 * Looks up the game's own texts by message and language, and picks that language from locale
 * names. LocalesOfEnvironment turns environment values into a list in order of preference, and
 * LanguageOfLocales compares the language part of its entries with the code table. The ELanguage
 * it answers then indexes both tables.
 */
#include "base/Messages.h"

#include <cctype>

namespace {

const char* const kLanguageCodes[LANGUAGE_COUNT] = {"en", "ja"};

// One row a message, one column a language (in the order of ELanguage). A new language is one more
// column and one more code above.
const char* const kMessages[MESSAGE_COUNT][LANGUAGE_COUNT] = {
    /* MESSAGE_FULLSCREEN_CAPTION */ {"Full screen", "フルスクリーン"},
    /* MESSAGE_FULLSCREEN_QUESTION */ {"Play in full screen?", "フルスクリーンにしますか？"},
    /* MESSAGE_ERROR_CAPTION */ {"ERROR", "ERROR"},
    /* MESSAGE_NO_GRAPHICS */ {"OpenGL could not be started.", "OpenGL の作成に失敗しました。"},
    /* MESSAGE_NO_GL33 */
    {"OpenGL 3.3 could not be started.\nThis computer does not seem to support it.",
     "OpenGL 3.3が初期化できません。\n未対応のパソコンと思われます。"},
    /* MESSAGE_KEYWORD_NOT_FOUND */ {"A keyword was not found", "キーワードが見つかりませんでした"},
    /* MESSAGE_STAGE_ERROR */ {"The stage could not be set up", "ステージ初期化エラー"},
};

// "ja_JP.UTF-8", "ja-JP", "ja@x" and "JA" all speak "ja".
std::string LanguagePart(const std::string& locale) {
	std::string code;
	for (char c : locale) {
		if (c == '_' || c == '-' || c == '.' || c == '@') break;
		// The cast matters: tolower is undefined for negative values other than EOF, and a plain
		// char above 0x7F may be negative.
		code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	}
	return code;
}

bool IsSet(const char* value) { return value && *value; }

}  // namespace

const char* MessageText(EMessage message, ELanguage language) {
	// An unknown message gives an empty text and an unknown language gives English, so neither
	// index can leave the table.
	if (message < 0 || message >= MESSAGE_COUNT) return "";
	if (language < 0 || language >= LANGUAGE_COUNT) language = LANGUAGE_ENGLISH;
	return kMessages[message][language];
}

const char* LanguageCode(ELanguage language) {
	if (language < 0 || language >= LANGUAGE_COUNT) language = LANGUAGE_ENGLISH;
	return kLanguageCodes[language];
}

ELanguage LanguageOfLocales(const std::vector<std::string>& locales) {
	for (const std::string& locale : locales) {
		// The order of the locales decides, not that of the table: "fr_FR", "ja_JP", "en" gives
		// Japanese, as "fr" matches no code.
		const std::string code = LanguagePart(locale);
		for (int language = 0; language < LANGUAGE_COUNT; ++language)
			if (code == kLanguageCodes[language]) return static_cast<ELanguage>(language);
	}
	return LANGUAGE_ENGLISH;
}

std::vector<std::string> LocalesOfEnvironment(const char* language, const char* lcAll, const char* lcMessages,
                                              const char* lang) {
	std::vector<std::string> locales;
	if (IsSet(language)) {
		std::string entry;
		for (const char* c = language;; ++c) {
			// The final NUL ends an entry just as a colon does, so the last one is stored too.
			// Empty entries are dropped: "ja::en" gives "ja" and "en".
			if (*c == ':' || *c == '\0') {
				if (!entry.empty()) locales.push_back(entry);
				entry.clear();
				if (*c == '\0') break;
			} else {
				entry += *c;
			}
		}
	}
	for (const char* value : {lcAll, lcMessages, lang}) {
		if (!IsSet(value)) continue;
		locales.emplace_back(value);
		break;
	}
	return locales;
}
