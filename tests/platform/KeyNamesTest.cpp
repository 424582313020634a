/*
 * Checks that the keys the window makes from SDL scancodes and the table of key names agree. One
 * test goes both ways, from each scancode to a named key and from each named key back to a
 * scancode, and the other pins chosen scancodes to exact names and labels.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <string>

#include "platform/Input.h"
#include "platform/KeyNames.h"
#include "platform/Window.h"

namespace {

// These keys have names but come from no scancode, so the test below does not look for them on the
// keyboard.
bool IsMouseButton(int key) {
	return key == KEY_LBUTTON || key == KEY_RBUTTON || key == KEY_MBUTTON || key == KEY_X1BUTTON || key == KEY_X2BUTTON;
}

TEST(KeyNames, EveryKeyTheWindowReadsHasOneNameAndALabel) {
	std::set<int> reached;
	for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
		const int key = WindowKeyFromScancode(scancode);
		// A negative result marks a scancode that gives no key.
		if (key < 0) continue;
		SCOPED_TRACE(SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)));
		ASSERT_TRUE(CFrameInput::IsKey(key));
		EXPECT_NE(KeyName(key), nullptr);
		// A set, since several scancodes may give one key: keypad Enter comes out as Return.
		reached.insert(key);
	}
	std::set<std::string> names;
	for (int key : NamedKeys()) {
		const char* name = KeyName(key);
		ASSERT_NE(name, nullptr);
		SCOPED_TRACE(name);
		// The insertion reports false when an earlier key already took the name.
		EXPECT_TRUE(names.insert(name).second) << "named twice";
		EXPECT_FALSE(KeyLabel(key).empty());
		// The name must lead back to the very key it came from.
		EXPECT_EQ(KeyFromName(name), key);
		if (!IsMouseButton(key)) {
			EXPECT_TRUE(reached.count(key)) << "no key of the keyboard gives it";
		}
	}
}

TEST(KeyNames, LettersDigitsAndFunctionKeysKeepTheirPlaces) {
	const struct {
		SDL_Scancode m_nScancode;
		const char* m_pName;
		const char* m_pLabel;
	} cases[] = {
	    {SDL_SCANCODE_E, "E", "E"},
	    {SDL_SCANCODE_0, "0", "0"},
	    {SDL_SCANCODE_1, "1", "1"},
	    {SDL_SCANCODE_KP_0, "Keypad0", "Keypad 0"},
	    {SDL_SCANCODE_KP_9, "Keypad9", "Keypad 9"},
	    {SDL_SCANCODE_F12, "F12", "F12"},
	    {SDL_SCANCODE_LSHIFT, "LShift", "Left Shift"},
	    {SDL_SCANCODE_SEMICOLON, "Semicolon", ";"},
	    {SDL_SCANCODE_KP_ENTER, "Return", "Return"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.m_pName);
		const int key = WindowKeyFromScancode(c.m_nScancode);
		EXPECT_STREQ(KeyName(key), c.m_pName);
		EXPECT_EQ(KeyLabel(key), c.m_pLabel);
	}
	EXPECT_EQ(KeyLabel(KEY_LBUTTON), "Left mouse button");
}

}  // namespace
