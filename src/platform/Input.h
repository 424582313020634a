#pragma once

#include "platform/Rect.h"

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

// True while the key (or mouse button) is held at the moment of the call.
bool IsKeyDown(int key);
// Fed by the window's events, or by a script that plays the game.
void SetKeyDown(int key, bool down);
void ReleaseAllKeys();

// The cursor is virtual: relative mouse motion moves it, and a position that
// is set is read back unchanged. Coordinates are screen pixels; the client
// area's origin is the screen origin (see CWindow::ClientToScreen).
void GetCursorPos(CPoint* point);
void SetCursorPos(int x, int y);
void MoveCursor(int dx, int dy);
