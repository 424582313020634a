/*
 * Drives a software gamepad through SDL's virtual joystick interface. Plug attaches a device and
 * opens it, the setters then write button and axis values to the open handle, and Unplug closes
 * and detaches it. While unplugged the setters do nothing, and m_nDeviceIndex being negative is
 * what marks that state.
 */
#include "platform/VirtualPad.h"

#include <SDL.h>

namespace {

// The virtual pad has every control of a standard pad, in SDL's own order, so
// SDL maps it as a game controller by itself.
constexpr SDL_GameControllerButton kButtonIndex[PAD_BUTTON_COUNT] = {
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

// Maps -1..1 to SDL's signed 16-bit axis range. The ends are handled first, so larger values clamp
// and the cast cannot overflow; between them the fraction is cut off, so 0.5 gives 16383.
Sint16 StickValue(float v) {
	if (v <= -1.0f) return -32768;
	if (v >= 1.0f) return 32767;
	return static_cast<Sint16>(v * 32767.0f);
}

// Negative values count as released, so the result runs from 0 to 32767.
Sint16 TriggerValue(float v) { return StickValue(v < 0.0f ? 0.0f : v); }

}  // namespace

bool CVirtualPad::Plug() {
	if (IsPlugged()) return true;
	if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
	SDL_VirtualJoystickDesc desc;
	SDL_zero(desc);
	desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
	desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
	desc.naxes = SDL_CONTROLLER_AXIS_MAX;
	desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
	// One bit for each control, all set: with SDL's six axes the axis mask is (1 << 6) - 1 = 63.
	desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
	desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
	desc.name = "Morrowgate virtual pad";
	const int index = SDL_JoystickAttachVirtualEx(&desc);
	if (index < 0) return false;
	m_pJoystick = SDL_JoystickOpen(index);
	if (!m_pJoystick) {
		// Without a handle Unplug would never find this device, so it is detached here.
		SDL_JoystickDetachVirtual(index);
		return false;
	}
	m_nDeviceIndex = index;
	return true;
}

void CVirtualPad::Unplug() {
	if (!IsPlugged()) return;
	// The device index of a virtual joystick can shift as others come and go.
	const SDL_JoystickID id = SDL_JoystickInstanceID(m_pJoystick);
	// The instance id has to be read before this, as the handle is no longer valid once closed.
	SDL_JoystickClose(m_pJoystick);
	m_pJoystick = nullptr;
	for (int i = 0; i < SDL_NumJoysticks(); ++i) {
		if (SDL_JoystickGetDeviceInstanceID(i) == id) {
			SDL_JoystickDetachVirtual(i);
			break;
		}
	}
	m_nDeviceIndex = -1;
	m_fLeftTrigger = 0.0f;
	m_fRightTrigger = 0.0f;
}

void CVirtualPad::SetButton(EPadButton button, bool down) {
	if (!IsPlugged() || button < 0 || button >= PAD_BUTTON_COUNT) return;
	SDL_JoystickSetVirtualButton(m_pJoystick, kButtonIndex[button], down ? 1 : 0);
}

void CVirtualPad::SetLeftStick(float x, float y) {
	if (!IsPlugged()) return;
	SDL_JoystickSetVirtualAxis(m_pJoystick, SDL_CONTROLLER_AXIS_LEFTX, StickValue(x));
	SDL_JoystickSetVirtualAxis(m_pJoystick, SDL_CONTROLLER_AXIS_LEFTY, StickValue(y));
}

void CVirtualPad::SetRightStick(float x, float y) {
	if (!IsPlugged()) return;
	SDL_JoystickSetVirtualAxis(m_pJoystick, SDL_CONTROLLER_AXIS_RIGHTX, StickValue(x));
	SDL_JoystickSetVirtualAxis(m_pJoystick, SDL_CONTROLLER_AXIS_RIGHTY, StickValue(y));
}

void CVirtualPad::SetTriggers(float left, float right) {
	if (!IsPlugged()) return;
	// Kept as given, before clamping: 1.5 reads back as 1.5 although the axis gets 32767.
	m_fLeftTrigger = left;
	m_fRightTrigger = right;
	SDL_JoystickSetVirtualAxis(m_pJoystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, TriggerValue(left));
	SDL_JoystickSetVirtualAxis(m_pJoystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, TriggerValue(right));
}
