/*
 * Keeps a list of open SDL controller handles and merges their present state into one pad state.
 * Device indices are used only to open a pad; an open one is found again by its instance id, which
 * stays the same while indices shift as pads come and go. InitGamepadSystem has to succeed before
 * OpenAll or Open, which otherwise open nothing.
 */
#include "platform/Gamepad.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>

namespace {

// Read indexes this by EPadButton, so the order must match that enum.
constexpr SDL_GameControllerButton kSdlButtons[PAD_BUTTON_COUNT] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

// SDL's axes run from -32768 to 32767: both ends read as a full push.
constexpr float kAxisFull = 32767.0f;

float AxisValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
	// -32768 / 32767 falls just below -1, hence the clamp.
	const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / kAxisFull;
	return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

// Of two sticks, the one pushed farther.
void TakeFarther(float x, float y, float* outX, float* outY) {
	// The pair is replaced whole, so x and y come from the same stick; on a tie the earlier pad
	// keeps it.
	if (x * x + y * y <= *outX * *outX + *outY * *outY) return;
	*outX = x;
	*outY = y;
}

}  // namespace

CGamepads::~CGamepads() { CloseAll(); }

void CGamepads::SetVirtualOnly(bool virtualOnly) {
	if (m_bVirtualOnly == virtualOnly) return;
	m_bVirtualOnly = virtualOnly;
	// Before the subsystem is up only the flag is stored; a later OpenAll applies it.
	if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
	CloseAll();
	OpenAll();
}

bool CGamepads::Open(int deviceIndex) {
	if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || !SDL_IsGameController(deviceIndex)) return false;
	if (m_bVirtualOnly && !SDL_JoystickIsVirtual(deviceIndex)) return false;
	const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
	// A pad found by OpenAll can also arrive as a device-added event; it must not be listed twice,
	// and counts as opened.
	for (SDL_GameController* pad : m_Pads) {
		if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return true;
	}
	SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
	if (!pad) return false;
	m_Pads.push_back(pad);
	return true;
}

void CGamepads::Close(int instanceId) {
	for (size_t i = 0; i < m_Pads.size(); ++i) {
		if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Pads[i])) != instanceId) continue;
		SDL_GameControllerClose(m_Pads[i]);
		// Erasing shifts the later entries, so the loop ends here.
		m_Pads.erase(m_Pads.begin() + static_cast<std::ptrdiff_t>(i));
		return;
	}
}

void CGamepads::OpenAll() {
	if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
	const int count = SDL_NumJoysticks();
	for (int i = 0; i < count; ++i) Open(i);
}

void CGamepads::CloseAll() {
	for (SDL_GameController* pad : m_Pads) SDL_GameControllerClose(pad);
	m_Pads.clear();
}

CPadState CGamepads::Read() const {
	CPadState state;
	for (SDL_GameController* pad : m_Pads) {
		// A pad pulled out stays listed until Close is called for it.
		if (!SDL_GameControllerGetAttached(pad)) continue;
		for (int b = 0; b < PAD_BUTTON_COUNT; ++b) {
			if (SDL_GameControllerGetButton(pad, kSdlButtons[b])) state.m_bButtons[b] = true;
		}
		TakeFarther(AxisValue(pad, SDL_CONTROLLER_AXIS_LEFTX), AxisValue(pad, SDL_CONTROLLER_AXIS_LEFTY),
		            &state.m_fLeftX, &state.m_fLeftY);
		TakeFarther(AxisValue(pad, SDL_CONTROLLER_AXIS_RIGHTX), AxisValue(pad, SDL_CONTROLLER_AXIS_RIGHTY),
		            &state.m_fRightX, &state.m_fRightY);
		state.m_fLeftTrigger =
		    std::fmax(state.m_fLeftTrigger, std::fmax(0.0f, AxisValue(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
		state.m_fRightTrigger =
		    std::fmax(state.m_fRightTrigger, std::fmax(0.0f, AxisValue(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
	}
	return state;
}

bool InitGamepadSystem() { return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

void QuitGamepadSystem() {
	if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
