/*
 * Checks each menu meaning's two keys against the held bits left by the previous call, and returns
 * the newly pressed meanings as one mask.
 */
#include "scene/MenuKeys.h"

#include "platform/Input.h"

namespace {

struct SMenuKeyRow {
	EMenuKey m_nMeaning;
	int m_nKeys[2];
};

// Each row has two key slots, so Escape fills both; testing it twice changes nothing.
constexpr SMenuKeyRow kMenuKeys[] = {
    {MENU_UP, {KEY_UP, KEY_W}},       {MENU_DOWN, {KEY_DOWN, KEY_S}},          {MENU_LEFT, {KEY_LEFT, KEY_A}},
    {MENU_RIGHT, {KEY_RIGHT, KEY_D}}, {MENU_CONFIRM, {KEY_RETURN, KEY_SPACE}}, {MENU_BACK, {KEY_ESCAPE, KEY_ESCAPE}},
};

}  // namespace

uint32_t CMenuKeys::Read(const CFrameInput& input) {
	uint32_t pressed = 0;
	for (const SMenuKeyRow& row : kMenuKeys) {
		const bool down = input.IsDown(row.m_nKeys[0]) || input.IsDown(row.m_nKeys[1]);
		if (!down) {
			m_nHeld &= ~row.m_nMeaning;
			continue;
		}
		if (!(m_nHeld & row.m_nMeaning)) pressed |= row.m_nMeaning;
		m_nHeld |= row.m_nMeaning;
	}
	return pressed;
}
