#include "platform/Input.h"

namespace {

bool g_bKeys[kKeyCount] = {};
CPoint g_ptCursor;

// The virtual cursor never runs away without bound.
constexpr int kCursorLimit = 1 << 20;

int Clamp(int v) { return v < -kCursorLimit ? -kCursorLimit : (v > kCursorLimit ? kCursorLimit : v); }

}  // namespace

bool IsKeyDown(int key) { return key >= 0 && key < kKeyCount && g_bKeys[key]; }

void SetKeyDown(int key, bool down) {
	if (key >= 0 && key < kKeyCount) g_bKeys[key] = down;
}

void ReleaseAllKeys() {
	for (bool& k : g_bKeys) k = false;
}

void GetCursorPos(CPoint* point) {
	if (point) *point = g_ptCursor;
}

void SetCursorPos(int x, int y) {
	g_ptCursor.x = Clamp(x);
	g_ptCursor.y = Clamp(y);
}

void MoveCursor(int dx, int dy) { SetCursorPos(g_ptCursor.x + dx, g_ptCursor.y + dy); }
