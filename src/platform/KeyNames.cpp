#include "platform/KeyNames.h"

#include "platform/Input.h"

namespace {

struct SKeyName {
	int m_nKey;
	std::string m_Name;
	std::string m_Label;
};

// The table, built once: the keys named one by one, then the runs of letters, digits, keypad digits and
// function keys.
std::vector<SKeyName> BuildTable() {
	std::vector<SKeyName> table = {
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
	};
	for (int i = 0; i < 26; ++i) {
		const std::string letter(1, static_cast<char>('A' + i));
		table.push_back({KEY_A + i, letter, letter});
	}
	for (int i = 0; i < 10; ++i) {
		const std::string digit(1, static_cast<char>('0' + i));
		table.push_back({KEY_0 + i, digit, digit});
		table.push_back({KEY_KEYPAD0 + i, "Keypad" + digit, "Keypad " + digit});
	}
	for (int i = 0; i < 12; ++i) {
		const std::string name = "F" + std::to_string(i + 1);
		table.push_back({KEY_F1 + i, name, name});
	}
	return table;
}

const std::vector<SKeyName>& Table() {
	static const std::vector<SKeyName> s_Table = BuildTable();
	return s_Table;
}

const SKeyName* Find(int key) {
	for (const SKeyName& entry : Table()) {
		if (entry.m_nKey == key) return &entry;
	}
	return nullptr;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(const std::string& a, const std::string& b) {
	if (a.size() != b.size()) return false;
	for (size_t i = 0; i < a.size(); ++i) {
		if (Lower(a[i]) != Lower(b[i])) return false;
	}
	return true;
}

}  // namespace

const char* KeyName(int key) {
	const SKeyName* entry = Find(key);
	return entry ? entry->m_Name.c_str() : nullptr;
}

int KeyFromName(const std::string& name) {
	for (const SKeyName& entry : Table()) {
		if (SameLetters(name, entry.m_Name)) return entry.m_nKey;
	}
	return -1;
}

std::string KeyLabel(int key) {
	const SKeyName* entry = Find(key);
	return entry ? entry->m_Label : std::string();
}

const std::vector<int>& NamedKeys() {
	static const std::vector<int> s_Keys = [] {
		std::vector<int> keys;
		for (const SKeyName& entry : Table()) keys.push_back(entry.m_nKey);
		return keys;
	}();
	return s_Keys;
}
