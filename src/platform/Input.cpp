/*
 * Records key changes, and clears at each new frame what belongs to the last one.
 */
#include "platform/Input.h"

void CFrameInput::SetDown(int key, bool down) {
	if (!IsKey(key)) return;
	// Repeated down events for a held key add no new press.
	if (down && !m_bDown[key]) m_bPressed[key] = true;
	m_bDown[key] = down;
}

void CFrameInput::ReleaseAll() {
	for (bool& down : m_bDown) down = false;
	for (bool& down : m_bPadDown) down = false;
}

void CFrameInput::BeginNextFrame() {
	for (bool& pressed : m_bPressed) pressed = false;
	for (bool& pressed : m_bPadPressed) pressed = false;
	m_nCursorDx = 0;
	m_nCursorDy = 0;
	m_fLookX = 0.0f;
	m_fLookY = 0.0f;
}
