#pragma once

#include "platform/Gamepad.h"

struct _SDL_Joystick;  // NOLINT(bugprone-reserved-identifier): SDL names the handle so

// A gamepad made in software (SDL's virtual joystick), seen by the game as a
// pad plugged in: scripts and tests drive the game through it as a player's
// hands drive a real one, through the same device events and mapping.
class CVirtualPad {
public:
	CVirtualPad() = default;
	~CVirtualPad() { Unplug(); }

	CVirtualPad(const CVirtualPad&) = delete;
	CVirtualPad& operator=(const CVirtualPad&) = delete;

	// Plugs the pad in (the game sees it at its next events); false when the
	// controller subsystem is not open.
	bool Plug();
	void Unplug();
	bool IsPlugged() const { return m_nDeviceIndex >= 0; }

	// Held until changed; ignored while unplugged. Sticks and triggers as in CPadState.
	void SetButton(EPadButton button, bool down);
	void SetLeftStick(float x, float y);
	void SetRightStick(float x, float y);
	void SetTriggers(float left, float right);
	float GetLeftTrigger() const { return m_fLeftTrigger; }
	float GetRightTrigger() const { return m_fRightTrigger; }

private:
	int m_nDeviceIndex = -1;
	_SDL_Joystick* m_pJoystick = nullptr;
	float m_fLeftTrigger = 0.0f;
	float m_fRightTrigger = 0.0f;
};
