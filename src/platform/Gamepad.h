#pragma once

#include <vector>

struct _SDL_GameController;  // NOLINT(bugprone-reserved-identifier): SDL names the handle so

// The named controls of a gamepad, as SDL's game controller API and its
// mapping database name them for every pad they know: A is the south button
// whatever the pad prints on it.
enum EPadButton : int {
	PAD_A,
	PAD_B,
	PAD_X,
	PAD_Y,
	PAD_BACK,
	PAD_START,
	PAD_LEFT_SHOULDER,
	PAD_RIGHT_SHOULDER,
	PAD_DPAD_UP,
	PAD_DPAD_DOWN,
	PAD_DPAD_LEFT,
	PAD_DPAD_RIGHT,
	PAD_BUTTON_COUNT,
};

// Sticks from -1 to 1, x to the right and y downward (pushed away from the
// player is -1); triggers from 0 (released) to 1.
struct CPadState {
	bool m_bButtons[PAD_BUTTON_COUNT] = {};
	float m_fLeftX = 0.0f;
	float m_fLeftY = 0.0f;
	float m_fRightX = 0.0f;
	float m_fRightY = 0.0f;
	float m_fLeftTrigger = 0.0f;
	float m_fRightTrigger = 0.0f;
};

// The pads plugged in. A pad plugged in while the game runs is opened at its
// device event and one pulled out is closed at its own; all open pads read as
// one (a button is down when it is down on any pad, a stick is the one pushed
// farthest).
class CGamepads {
public:
	CGamepads() = default;
	~CGamepads();

	CGamepads(const CGamepads&) = delete;
	CGamepads& operator=(const CGamepads&) = delete;

	// Only pads made by a script (virtual joysticks) are opened while real
	// ones are ignored; pads already open that do not qualify are closed.
	void SetVirtualOnly(bool virtualOnly);
	// Opens the pad at the controller subsystem's device index (a device-added
	// event); false when it is not a game controller or is ignored.
	bool Open(int deviceIndex);
	// Closes the pad with that instance id (a device-removed event).
	void Close(int instanceId);
	// Opens every pad already plugged in (at start, after the subsystem opened).
	void OpenAll();
	void CloseAll();
	int GetCount() const { return static_cast<int>(m_Pads.size()); }

	// The pads' present state (the event queue must have been pumped).
	CPadState Read() const;

private:
	std::vector<_SDL_GameController*> m_Pads;
	bool m_bVirtualOnly = false;
};

// Opens and closes SDL's game controller subsystem (and with it the built-in
// mapping database). False when it cannot be opened: the game then runs with
// keyboard and mouse alone.
bool InitGamepadSystem();
void QuitGamepadSystem();
