#pragma once

#include <cstdint>

struct CFrameInput;

// What a player asks of a menu, each on a press of its keys: W/S or Up/Down move the cursor, A/D or
// Left/Right change the row's value, Return or Space confirm, Escape goes back. A pad's d-pad, A, Start and
// Back arrive as those keys (PadInput.h).
enum EMenuKey : uint32_t {
	MENU_UP = 1u << 0,
	MENU_DOWN = 1u << 1,
	MENU_LEFT = 1u << 2,
	MENU_RIGHT = 1u << 3,
	MENU_CONFIRM = 1u << 4,
	MENU_BACK = 1u << 5,
};

// Turns held keys into presses: a menu key acts once when it goes down and again only after every key of
// it was let go, so a held key never repeats and holding two keys of one meaning acts once. The keys held
// when a menu opens (the confirm that opened it) are taken as already acted on.
class CMenuKeys {
public:
	// Every meaning counts as held until its keys are seen up.
	CMenuKeys() = default;
	// The meanings pressed in this record (EMenuKey bits).
	uint32_t Read(const CFrameInput& input);
	// As if every meaning were held: a menu that opens now ignores keys still down from before.
	void HoldAll() { m_nHeld = ~0u; }

private:
	uint32_t m_nHeld = ~0u;
};
