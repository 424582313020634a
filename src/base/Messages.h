#pragma once

#include <string>
#include <vector>

// The languages the game's own messages are written in. Lines that scripts, routes and designers read
// (LoadMiss, TreasureBox_Open, GameClear, the positions) are not messages: they read the same in every
// language.
enum ELanguage {
	LANGUAGE_ENGLISH,
	LANGUAGE_JAPANESE,
	LANGUAGE_COUNT,
};

// The messages a player may see: the boxes the game shows and its error lines.
enum EMessage {
	MESSAGE_FULLSCREEN_CAPTION,
	MESSAGE_FULLSCREEN_QUESTION,
	MESSAGE_ERROR_CAPTION,
	MESSAGE_NO_GRAPHICS,
	MESSAGE_NO_GL33,
	MESSAGE_KEYWORD_NOT_FOUND,
	MESSAGE_STAGE_ERROR,
	MESSAGE_COUNT,
};

// The message's text in the language, UTF-8.
const char* MessageText(EMessage message, ELanguage language);

// The language's code as locales and the settings file write it ("en", "ja").
const char* LanguageCode(ELanguage language);

// The first of the locales (most preferred first, as "ja_JP.UTF-8", "en-GB", "ja") whose language the
// game has; English when none has.
ELanguage LanguageOfLocales(const std::vector<std::string>& locales);

// The locales the C library's message lookup would go through, from the values of LANGUAGE (a list
// parted by colons), LC_ALL, LC_MESSAGES and LANG (null when unset): LANGUAGE's entries first, then the
// first of the other three that is set and not empty.
std::vector<std::string> LocalesOfEnvironment(const char* language, const char* lcAll, const char* lcMessages,
                                              const char* lang);
