#pragma once

// Key codes the game reads. Keys are identified by physical position, so
// W/A/S/D stay under the left hand on any keyboard layout. Letters and digits
// are their ASCII capitals; KeyNames.h names every code.
enum EKey : int {
	KEY_LBUTTON = 0x01,
	KEY_RBUTTON = 0x02,
	KEY_MBUTTON = 0x04,
	KEY_X1BUTTON = 0x05,
	KEY_X2BUTTON = 0x06,
	KEY_BACKSPACE = 0x08,
	KEY_TAB = 0x09,
	KEY_RETURN = 0x0D,
	KEY_PAUSE = 0x13,
	KEY_CAPSLOCK = 0x14,
	KEY_ESCAPE = 0x1B,
	KEY_SPACE = 0x20,
	KEY_PAGEUP = 0x21,
	KEY_PAGEDOWN = 0x22,
	KEY_END = 0x23,
	KEY_HOME = 0x24,
	KEY_LEFT = 0x25,
	KEY_UP = 0x26,
	KEY_RIGHT = 0x27,
	KEY_DOWN = 0x28,
	KEY_INSERT = 0x2D,
	KEY_DELETE = 0x2E,
	KEY_0 = 0x30,  // to KEY_0 + 9
	KEY_A = 0x41,  // to KEY_A + 25
	KEY_D = 0x44,
	KEY_E = 0x45,
	KEY_P = 0x50,
	KEY_Q = 0x51,
	KEY_S = 0x53,
	KEY_W = 0x57,
	KEY_Z = 0x5A,
	KEY_KEYPAD0 = 0x60,  // to KEY_KEYPAD0 + 9
	KEY_KEYPAD_MULTIPLY = 0x6A,
	KEY_KEYPAD_PLUS = 0x6B,
	KEY_KEYPAD_MINUS = 0x6D,
	KEY_KEYPAD_PERIOD = 0x6E,
	KEY_KEYPAD_DIVIDE = 0x6F,
	KEY_F1 = 0x70,  // to KEY_F1 + 11
	KEY_LSHIFT = 0xA0,
	KEY_RSHIFT = 0xA1,
	KEY_LCTRL = 0xA2,
	KEY_RCTRL = 0xA3,
	KEY_LALT = 0xA4,
	KEY_RALT = 0xA5,
	KEY_SEMICOLON = 0xBA,
	KEY_EQUALS = 0xBB,
	KEY_COMMA = 0xBC,
	KEY_MINUS = 0xBD,
	KEY_PERIOD = 0xBE,
	KEY_SLASH = 0xBF,
	KEY_GRAVE = 0xC0,
	KEY_LEFTBRACKET = 0xDB,
	KEY_BACKSLASH = 0xDC,
	KEY_RIGHTBRACKET = 0xDD,
	KEY_APOSTROPHE = 0xDE,
};

constexpr int kKeyCount = 256;

// What the player did for one frame, handed down from the frame loop through
// the scene manager to the scenes and the player. The window fills it from its
// events, the test runner from its script; nothing else reaches the game.
// A gamepad's controls arrive as the keys they stand for (see PadInput.h),
// held apart from the keyboard's and the mouse's own, and its look stick as
// the look below. The menus read both; the player's bound actions read the
// keyboard through the bindings and the pad through its fixed layout.
struct CFrameInput {
	// Held when the record was taken, or pressed since the record before (so a
	// tap shorter than a frame is still seen by one update), on the keyboard,
	// the mouse or a pad.
	bool IsDown(int key) const { return IsKey(key) && (m_bDown[key] || m_bPadDown[key]); }
	// Went down since the record before, on any of them.
	bool WasPressed(int key) const { return IsKey(key) && (m_bPressed[key] || m_bPadPressed[key]); }
	// The keyboard and the mouse alone, or a pad alone.
	bool IsKeyDown(int key) const { return IsKey(key) && m_bDown[key]; }
	bool WasKeyPressed(int key) const { return IsKey(key) && m_bPressed[key]; }
	bool IsPadDown(int key) const { return IsKey(key) && m_bPadDown[key]; }
	// A key of the keyboard or the mouse going down counts as pressed in this record.
	void SetDown(int key, bool down);
	void ReleaseAll();
	// Keeps the held keys and forgets the presses and the motion of the frame.
	void BeginNextFrame();

	static bool IsKey(int key) { return key >= 0 && key < kKeyCount; }

	bool m_bDown[kKeyCount] = {};
	bool m_bPressed[kKeyCount] = {};
	// The keys a pad holds, and those that went down on it since the record before.
	bool m_bPadDown[kKeyCount] = {};
	bool m_bPadPressed[kKeyCount] = {};
	// Relative mouse motion in screen pixels since the record before.
	int m_nCursorDx = 0;
	int m_nCursorDy = 0;
	// A stick's look for this frame, from -1 to 1 (x to the right, y downward);
	// the player turns by it times its own speed.
	float m_fLookX = 0.0f;
	float m_fLookY = 0.0f;
	// Which update of the frame loop the record is handed to, counted from 0 (the runner's frame numbers).
	int m_nFrame = 0;
};
