#pragma once

// Key codes the game reads. Keys are identified by physical position, so
// W/A/S/D stay under the left hand on any keyboard layout.
enum EKey : int {
	KEY_LBUTTON = 0x01,
	KEY_RETURN = 0x0D,
	KEY_ESCAPE = 0x1B,
	KEY_SPACE = 0x20,
	KEY_LEFT = 0x25,
	KEY_UP = 0x26,
	KEY_RIGHT = 0x27,
	KEY_DOWN = 0x28,
	KEY_A = 0x41,
	KEY_D = 0x44,
	KEY_Q = 0x51,
	KEY_S = 0x53,
	KEY_W = 0x57,
	KEY_Z = 0x5A,
};

constexpr int kKeyCount = 256;

// What the player did for one frame, handed down from the frame loop through
// the scene manager to the scenes and the player. The window fills it from its
// events, the test runner from its script; nothing else reaches the game.
// A gamepad's controls arrive as the keys they stand for, and its look stick
// as the look below (see PadInput.h).
struct CFrameInput {
	// Held when the record was taken, or pressed since the record before (so a
	// tap shorter than a frame is still seen by one update).
	bool IsDown(int key) const { return IsKey(key) && m_bDown[key]; }
	// Went down since the record before.
	bool WasPressed(int key) const { return IsKey(key) && m_bPressed[key]; }
	// A key going down counts as pressed in this record.
	void SetDown(int key, bool down);
	void ReleaseAll();
	// Keeps the held keys and forgets the presses and the motion of the frame.
	void BeginNextFrame();

	static bool IsKey(int key) { return key >= 0 && key < kKeyCount; }

	bool m_bDown[kKeyCount] = {};
	bool m_bPressed[kKeyCount] = {};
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
