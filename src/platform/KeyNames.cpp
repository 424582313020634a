/*
 * Maps key codes to the two texts of one constant table, and back. Lookups by code share one
 * linear search and take either the written name or the label from the entry found, while the
 * lookup by name runs over the same table and compares written names without regard to letter
 * case. Labels are never matched, so "Left Shift" is not accepted where "LShift" is. One row in
 * the table is enough to make a key known to all the public functions here, and nothing needs
 * setting up first.
 */
#include "platform/KeyNames.h"

#include "platform/Input.h"

namespace {

// Both strings are literals in the table, so an entry's pointers stay valid for the whole run.
struct SKeyName {
	int m_nKey;
	const char* m_pName;
	const char* m_pLabel;
};

// Scripts and the settings file write the names; a player reads the labels.
constexpr SKeyName kKeyNames[] = {
    {KEY_SPACE, "Space", "Space"},
    {KEY_RETURN, "Return", "Return"},
    {KEY_ESCAPE, "Escape", "Escape"},
    {KEY_UP, "Up", "Up"},
    {KEY_DOWN, "Down", "Down"},
    {KEY_LEFT, "Left", "Left"},
    {KEY_RIGHT, "Right", "Right"},
    {KEY_LBUTTON, "LButton", "Left mouse button"},
    {KEY_RBUTTON, "RButton", "Right mouse button"},
    {KEY_MBUTTON, "MButton", "Middle mouse button"},
    {KEY_X1BUTTON, "X1Button", "Mouse button 4"},
    {KEY_X2BUTTON, "X2Button", "Mouse button 5"},
    {KEY_BACKSPACE, "Backspace", "Backspace"},
    {KEY_TAB, "Tab", "Tab"},
    {KEY_PAUSE, "Pause", "Pause"},
    {KEY_CAPSLOCK, "CapsLock", "Caps Lock"},
    {KEY_PAGEUP, "PageUp", "Page Up"},
    {KEY_PAGEDOWN, "PageDown", "Page Down"},
    {KEY_HOME, "Home", "Home"},
    {KEY_END, "End", "End"},
    {KEY_INSERT, "Insert", "Insert"},
    {KEY_DELETE, "Delete", "Delete"},
    {KEY_LSHIFT, "LShift", "Left Shift"},
    {KEY_RSHIFT, "RShift", "Right Shift"},
    {KEY_LCTRL, "LCtrl", "Left Ctrl"},
    {KEY_RCTRL, "RCtrl", "Right Ctrl"},
    {KEY_LALT, "LAlt", "Left Alt"},
    {KEY_RALT, "RAlt", "Right Alt"},
    {KEY_SEMICOLON, "Semicolon", ";"},
    {KEY_EQUALS, "Equals", "="},
    {KEY_COMMA, "Comma", ","},
    {KEY_MINUS, "Minus", "-"},
    {KEY_PERIOD, "Period", "."},
    {KEY_SLASH, "Slash", "/"},
    {KEY_GRAVE, "Grave", "`"},
    {KEY_LEFTBRACKET, "LeftBracket", "["},
    {KEY_BACKSLASH, "Backslash", "\\"},
    {KEY_RIGHTBRACKET, "RightBracket", "]"},
    {KEY_APOSTROPHE, "Apostrophe", "'"},
    {KEY_KEYPAD_MULTIPLY, "KeypadMultiply", "Keypad *"},
    {KEY_KEYPAD_PLUS, "KeypadPlus", "Keypad +"},
    {KEY_KEYPAD_MINUS, "KeypadMinus", "Keypad -"},
    {KEY_KEYPAD_PERIOD, "KeypadPeriod", "Keypad ."},
    {KEY_KEYPAD_DIVIDE, "KeypadDivide", "Keypad /"},
    {KEY_A + 0, "A", "A"},
    {KEY_A + 1, "B", "B"},
    {KEY_A + 2, "C", "C"},
    {KEY_A + 3, "D", "D"},
    {KEY_A + 4, "E", "E"},
    {KEY_A + 5, "F", "F"},
    {KEY_A + 6, "G", "G"},
    {KEY_A + 7, "H", "H"},
    {KEY_A + 8, "I", "I"},
    {KEY_A + 9, "J", "J"},
    {KEY_A + 10, "K", "K"},
    {KEY_A + 11, "L", "L"},
    {KEY_A + 12, "M", "M"},
    {KEY_A + 13, "N", "N"},
    {KEY_A + 14, "O", "O"},
    {KEY_A + 15, "P", "P"},
    {KEY_A + 16, "Q", "Q"},
    {KEY_A + 17, "R", "R"},
    {KEY_A + 18, "S", "S"},
    {KEY_A + 19, "T", "T"},
    {KEY_A + 20, "U", "U"},
    {KEY_A + 21, "V", "V"},
    {KEY_A + 22, "W", "W"},
    {KEY_A + 23, "X", "X"},
    {KEY_A + 24, "Y", "Y"},
    {KEY_A + 25, "Z", "Z"},
    {KEY_0 + 0, "0", "0"},
    {KEY_0 + 1, "1", "1"},
    {KEY_0 + 2, "2", "2"},
    {KEY_0 + 3, "3", "3"},
    {KEY_0 + 4, "4", "4"},
    {KEY_0 + 5, "5", "5"},
    {KEY_0 + 6, "6", "6"},
    {KEY_0 + 7, "7", "7"},
    {KEY_0 + 8, "8", "8"},
    {KEY_0 + 9, "9", "9"},
    {KEY_KEYPAD0 + 0, "Keypad0", "Keypad 0"},
    {KEY_KEYPAD0 + 1, "Keypad1", "Keypad 1"},
    {KEY_KEYPAD0 + 2, "Keypad2", "Keypad 2"},
    {KEY_KEYPAD0 + 3, "Keypad3", "Keypad 3"},
    {KEY_KEYPAD0 + 4, "Keypad4", "Keypad 4"},
    {KEY_KEYPAD0 + 5, "Keypad5", "Keypad 5"},
    {KEY_KEYPAD0 + 6, "Keypad6", "Keypad 6"},
    {KEY_KEYPAD0 + 7, "Keypad7", "Keypad 7"},
    {KEY_KEYPAD0 + 8, "Keypad8", "Keypad 8"},
    {KEY_KEYPAD0 + 9, "Keypad9", "Keypad 9"},
    {KEY_F1 + 0, "F1", "F1"},
    {KEY_F1 + 1, "F2", "F2"},
    {KEY_F1 + 2, "F3", "F3"},
    {KEY_F1 + 3, "F4", "F4"},
    {KEY_F1 + 4, "F5", "F5"},
    {KEY_F1 + 5, "F6", "F6"},
    {KEY_F1 + 6, "F7", "F7"},
    {KEY_F1 + 7, "F8", "F8"},
    {KEY_F1 + 8, "F9", "F9"},
    {KEY_F1 + 9, "F10", "F10"},
    {KEY_F1 + 10, "F11", "F11"},
    {KEY_F1 + 11, "F12", "F12"},
};

// A code without a row gives null, which callers must test before reading the entry. The scan
// stops at the first match, so a second row for the same code would never be found here.
const SKeyName* Find(int key) {
	for (const SKeyName& entry : kKeyNames) {
		if (entry.m_nKey == key) return &entry;
	}
	return nullptr;
}

// Changes only ASCII capitals, whatever the locale: 'W' becomes 'w', while digits and other bytes
// pass through.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(const std::string& a, const char* b) {
	size_t i = 0;
	for (; i < a.size() && b[i]; ++i) {
		if (Lower(a[i]) != Lower(b[i])) return false;
	}
	// Both strings must end together, or a prefix would match: "F1" against "F10" stops at i = 2
	// with '0' left over and is false, while "up" against "Up" ends both at 2 and is true.
	return i == a.size() && !b[i];
}

}  // namespace

const char* KeyName(int key) {
	const SKeyName* entry = Find(key);
	return entry ? entry->m_pName : nullptr;
}

// An empty name gives -1, since every written name has at least one character.
int KeyFromName(const std::string& name) {
	for (const SKeyName& entry : kKeyNames) {
		if (SameLetters(name, entry.m_pName)) return entry.m_nKey;
	}
	return -1;
}

std::string KeyLabel(int key) {
	const SKeyName* entry = Find(key);
	return entry ? entry->m_pLabel : std::string();
}

// The order is that of the table's rows, not of the codes: KEY_SPACE (0x20) comes before
// KEY_RETURN (0x0D).
std::vector<int> NamedKeys() {
	std::vector<int> keys;
	for (const SKeyName& entry : kKeyNames) keys.push_back(entry.m_nKey);
	return keys;
}
