#pragma once

// Frame input records for tests that hand a scene or the player what was held.

#include <initializer_list>

#include "platform/Input.h"

// A record with exactly these keys held (and pressed: none was held before).
inline CFrameInput HeldKeys(std::initializer_list<int> keys) {
	CFrameInput input;
	for (int key : keys) input.SetDown(key, true);
	return input;
}
