/*
 * Translates a pad's state into held keys and a look vector, keeping nothing between calls.
 */
#include "platform/PadInput.h"

#include <cmath>

namespace {

struct SButtonKey {
	EPadButton m_nButton;
	int m_nKey;
};

// A button may have several rows, and each is applied: PAD_START holds both KEY_RETURN and
// KEY_PAUSE.
constexpr SButtonKey kButtonKeys[] = {
    {PAD_A, KEY_SPACE},     {PAD_START, KEY_RETURN},     {PAD_START, KEY_PAUSE},
    {PAD_BACK, KEY_ESCAPE}, {PAD_RIGHT_SHOULDER, KEY_Q}, {PAD_DPAD_UP, KEY_W},
    {PAD_DPAD_DOWN, KEY_S}, {PAD_DPAD_LEFT, KEY_A},      {PAD_DPAD_RIGHT, KEY_D},
};

void Hold(bool* keys, int key) {
	if (key >= 0 && key < kKeyCount) keys[key] = true;
}

}  // namespace

void AddPadKeys(const CPadState& pad, bool* keys) {
	for (const SButtonKey& entry : kButtonKeys) {
		if (pad.m_bButtons[entry.m_nButton]) Hold(keys, entry.m_nKey);
	}
	if (pad.m_fLeftY < -kPadWalkThreshold) Hold(keys, KEY_W);
	if (pad.m_fLeftY > kPadWalkThreshold) Hold(keys, KEY_S);
	if (pad.m_fLeftX < -kPadWalkThreshold) Hold(keys, KEY_A);
	if (pad.m_fLeftX > kPadWalkThreshold) Hold(keys, KEY_D);
	if (pad.m_fRightTrigger > kPadTriggerThreshold) Hold(keys, KEY_Q);
}

void PadLook(const CPadState& pad, float* x, float* y) {
	*x = 0.0f;
	*y = 0.0f;
	const float length = std::sqrt(pad.m_fRightX * pad.m_fRightX + pad.m_fRightY * pad.m_fRightY);
	if (length <= kPadLookDeadZone) return;
	float push = (length - kPadLookDeadZone) / (1.0f - kPadLookDeadZone);
	// Pushed into a corner, a stick can read longer than 1; the cap keeps the look's length at 1.
	if (push > 1.0f) push = 1.0f;
	// Dividing by length keeps the direction: (0.6, 0) gives push 0.5, so x becomes 0.25.
	const float scale = push * push / length;
	*x = pad.m_fRightX * scale;
	*y = pad.m_fRightY * scale;
}
