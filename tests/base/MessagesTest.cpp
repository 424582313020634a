#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Messages.h"

namespace {

// The locale variables as the system sets them, and the language the game speaks under them.
TEST(MessagesTest, TheLanguageIsTheFirstPreferredLocaleTheGameHas) {
	struct SCase {
		const char* m_pLanguage;
		const char* m_pLcAll;
		const char* m_pLcMessages;
		const char* m_pLang;
		ELanguage m_nSpoken;
	};
	const SCase cases[] = {
	    {nullptr, nullptr, nullptr, nullptr, LANGUAGE_ENGLISH},
	    {nullptr, nullptr, nullptr, "C", LANGUAGE_ENGLISH},
	    {nullptr, nullptr, nullptr, "C.UTF-8", LANGUAGE_ENGLISH},
	    {nullptr, nullptr, nullptr, "en_GB.UTF-8", LANGUAGE_ENGLISH},
	    {nullptr, nullptr, nullptr, "ja_JP.UTF-8", LANGUAGE_JAPANESE},
	    {nullptr, nullptr, nullptr, "ja_JP.eucJP", LANGUAGE_JAPANESE},
	    {nullptr, nullptr, nullptr, "fr_FR.UTF-8", LANGUAGE_ENGLISH},
	    {"ja:en", nullptr, nullptr, nullptr, LANGUAGE_JAPANESE},
	    {"ja:en", nullptr, nullptr, "en_US.UTF-8", LANGUAGE_JAPANESE},
	    // A language the game lacks is passed over for the next one listed.
	    {"fr:ja", nullptr, nullptr, "fr_FR.UTF-8", LANGUAGE_JAPANESE},
	    {"fr_CA:fr", nullptr, nullptr, "fr_CA.UTF-8", LANGUAGE_ENGLISH},
	    // LC_ALL stands over LC_MESSAGES, and that over LANG; an empty one counts as unset.
	    {nullptr, "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", LANGUAGE_ENGLISH},
	    {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8", LANGUAGE_JAPANESE},
	    {"", "", "", "ja_JP.UTF-8", LANGUAGE_JAPANESE},
	    {"::", nullptr, nullptr, "ja", LANGUAGE_JAPANESE},
	    // The browser's way of writing them.
	    {"ja-JP:en-US", nullptr, nullptr, nullptr, LANGUAGE_JAPANESE},
	    {nullptr, nullptr, nullptr, "JA", LANGUAGE_JAPANESE},
	    {nullptr, nullptr, nullptr, "jav_ID.UTF-8", LANGUAGE_ENGLISH},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(testing::Message() << "LANGUAGE=" << (c.m_pLanguage ? c.m_pLanguage : "(unset)")
		                                << " LC_ALL=" << (c.m_pLcAll ? c.m_pLcAll : "(unset)")
		                                << " LC_MESSAGES=" << (c.m_pLcMessages ? c.m_pLcMessages : "(unset)")
		                                << " LANG=" << (c.m_pLang ? c.m_pLang : "(unset)"));
		EXPECT_EQ(LanguageOfLocales(LocalesOfEnvironment(c.m_pLanguage, c.m_pLcAll, c.m_pLcMessages, c.m_pLang)),
		          c.m_nSpoken);
	}
}

// Every message has its text in every language, and the Japanese ones are the game's first texts, byte
// for byte.
TEST(MessagesTest, EveryMessageIsWrittenInEveryLanguage) {
	const std::pair<EMessage, const char*> japanese[] = {
	    {MESSAGE_FULLSCREEN_CAPTION,
	     "\xe3\x83\x95\xe3\x83\xab\xe3\x82\xb9\xe3\x82\xaf\xe3\x83\xaa\xe3\x83\xbc\xe3\x83\xb3"},
	    {MESSAGE_FULLSCREEN_QUESTION, "フルスクリーンにしますか？"},
	    {MESSAGE_ERROR_CAPTION, "ERROR"},
	    {MESSAGE_NO_GRAPHICS, "OpenGL の作成に失敗しました。"},
	    {MESSAGE_NO_GL33, "OpenGL 3.3が初期化できません。\n未対応のパソコンと思われます。"},
	    {MESSAGE_KEYWORD_NOT_FOUND, "キーワードが見つかりませんでした"},
	    {MESSAGE_STAGE_ERROR, "ステージ初期化エラー"},
	};
	for (const auto& [message, text] : japanese) EXPECT_STREQ(MessageText(message, LANGUAGE_JAPANESE), text);
	for (int message = 0; message < MESSAGE_COUNT; ++message) {
		const std::string english = MessageText(static_cast<EMessage>(message), LANGUAGE_ENGLISH);
		EXPECT_FALSE(english.empty()) << message;
		for (unsigned char c : english) EXPECT_LT(c, 0x80) << english;
	}
	EXPECT_STREQ(MessageText(MESSAGE_COUNT, LANGUAGE_ENGLISH), "");
	EXPECT_STREQ(MessageText(MESSAGE_STAGE_ERROR, LANGUAGE_COUNT), MessageText(MESSAGE_STAGE_ERROR, LANGUAGE_ENGLISH));
}

}  // namespace
