/*
 * Owns the SDL window and turns SDL's events into the input records the game reads.
 * HandleNextEvent takes one event at a time and gathers keys and mouse motion in m_Input;
 * TakeFrameInput hands that over as a record and starts the next one. Gamepads go another way:
 * events only open and close them, and their state is read when a record is taken. Focus ties
 * these together, since it decides whether the pointer is captured, whether motion counts and when
 * held keys are forgotten.
 */
#include "platform/Window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/PadInput.h"
#include "platform/VideoSystem.h"

namespace {

// One row of the lookup for keys whose codes do not run in the same order in both tables.
struct SScancodeKey {
	SDL_Scancode m_nScancode;
	int m_nKey;
};

// Physical positions, so the game's letters stay where a US keyboard has them.
constexpr SScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_RETURN, KEY_RETURN},
    {SDL_SCANCODE_KP_ENTER, KEY_RETURN},
    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
    {SDL_SCANCODE_SPACE, KEY_SPACE},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
    {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_PAUSE, KEY_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, KEY_CAPSLOCK},
    {SDL_SCANCODE_PAGEUP, KEY_PAGEUP},
    {SDL_SCANCODE_PAGEDOWN, KEY_PAGEDOWN},
    {SDL_SCANCODE_END, KEY_END},
    {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_LEFT, KEY_LEFT},
    {SDL_SCANCODE_UP, KEY_UP},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT},
    {SDL_SCANCODE_DOWN, KEY_DOWN},
    {SDL_SCANCODE_INSERT, KEY_INSERT},
    {SDL_SCANCODE_DELETE, KEY_DELETE},
    {SDL_SCANCODE_KP_MULTIPLY, KEY_KEYPAD_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, KEY_KEYPAD_PLUS},
    {SDL_SCANCODE_KP_MINUS, KEY_KEYPAD_MINUS},
    {SDL_SCANCODE_KP_PERIOD, KEY_KEYPAD_PERIOD},
    {SDL_SCANCODE_KP_DIVIDE, KEY_KEYPAD_DIVIDE},
    {SDL_SCANCODE_LSHIFT, KEY_LSHIFT},
    {SDL_SCANCODE_RSHIFT, KEY_RSHIFT},
    {SDL_SCANCODE_LCTRL, KEY_LCTRL},
    {SDL_SCANCODE_RCTRL, KEY_RCTRL},
    {SDL_SCANCODE_LALT, KEY_LALT},
    {SDL_SCANCODE_RALT, KEY_RALT},
    {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON},
    {SDL_SCANCODE_EQUALS, KEY_EQUALS},
    {SDL_SCANCODE_COMMA, KEY_COMMA},
    {SDL_SCANCODE_MINUS, KEY_MINUS},
    {SDL_SCANCODE_PERIOD, KEY_PERIOD},
    {SDL_SCANCODE_SLASH, KEY_SLASH},
    {SDL_SCANCODE_GRAVE, KEY_GRAVE},
    {SDL_SCANCODE_LEFTBRACKET, KEY_LEFTBRACKET},
    {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
    {SDL_SCANCODE_RIGHTBRACKET, KEY_RIGHTBRACKET},
    {SDL_SCANCODE_APOSTROPHE, KEY_APOSTROPHE},
};

int KeyFromScancode(SDL_Scancode scancode) {
	// Letters, digits and the numbered rows run in order in both tables.
	if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return KEY_A + (scancode - SDL_SCANCODE_A);
	// SDL puts 0 after 9 while the game's digits start at 0, so 0 is handled apart. For the key 3
	// the offset from SDL_SCANCODE_1 is 2, which gives KEY_0 + 1 + 2. The keypad digits below work
	// the same way.
	if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return KEY_0 + 1 + (scancode - SDL_SCANCODE_1);
	if (scancode == SDL_SCANCODE_0) return KEY_0;
	if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
		return KEY_KEYPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
	if (scancode == SDL_SCANCODE_KP_0) return KEY_KEYPAD0;
	if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return KEY_F1 + (scancode - SDL_SCANCODE_F1);
	for (const SScancodeKey& entry : kScancodeKeys) {
		if (entry.m_nScancode == scancode) return entry.m_nKey;
	}
	return -1;
}

// Buttons beyond the five named here give -1, like unknown keys in KeyFromScancode.
int KeyFromMouseButton(int button) {
	switch (button) {
		case SDL_BUTTON_LEFT:
			return KEY_LBUTTON;
		case SDL_BUTTON_RIGHT:
			return KEY_RBUTTON;
		case SDL_BUTTON_MIDDLE:
			return KEY_MBUTTON;
		case SDL_BUTTON_X1:
			return KEY_X1BUTTON;
		case SDL_BUTTON_X2:
			return KEY_X2BUTTON;
		default:
			return -1;
	}
}

// The visual is chosen when the window is made, so the framebuffer the
// device needs is asked for here. The device draws into buffers of its own
// and only shows the frame in the window's: no depth buffer (Mesa's software
// rasteriser then scales and copies into it on its fast path).
void RequestFramebuffer() {
	SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
	SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

int WindowKeyFromScancode(int scancode) { return KeyFromScancode(static_cast<SDL_Scancode>(scancode)); }

CWindow::CWindow() = default;

CWindow::~CWindow() { Destroy(); }

// Replaces any window already open. Size and flags are stored only once a window exists, so on
// failure the old values remain. A null or empty icon is skipped.
bool CWindow::Create(const char* title, int clientWidth, int clientHeight, const CImage* icon) {
	Destroy();
	RequestFramebuffer();
	const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SystemWindowFlags();
	m_pWindow =
	    SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth, clientHeight, flags);
	// Without OpenGL the window still opens, so the player sees the device's error box over it.
	if (!m_pWindow) {
		m_pWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth, clientHeight,
		                             SDL_WINDOW_ALLOW_HIGHDPI);
	}
	if (!m_pWindow) return false;
	m_nClientWidth = clientWidth;
	m_nClientHeight = clientHeight;
	m_bFullscreen = false;
	m_bQuit = false;
	SDL_SetWindowResizable(m_pWindow, SDL_FALSE);
	// Equal minimum and maximum sizes hold the client area at the one size asked for.
	SDL_SetWindowMinimumSize(m_pWindow, clientWidth, clientHeight);
	SDL_SetWindowMaximumSize(m_pWindow, clientWidth, clientHeight);
	if (icon && icon->m_nWidth > 0 && icon->m_nHeight > 0) {
		// The surface borrows the icon's pixels instead of copying them, as rows of width * 4
		// bytes in R, G, B, A order. SDL makes its own copy for the window, so the surface can be
		// freed at once and the icon need not outlive this call.
		SDL_Surface* surface =
		    SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon->m_Pixels.data()), icon->m_nWidth,
		                                       icon->m_nHeight, 32, icon->m_nWidth * 4, SDL_PIXELFORMAT_RGBA32);
		if (surface) {
			SDL_SetWindowIcon(m_pWindow, surface);
			SDL_FreeSurface(surface);
		}
	}
	SDL_ShowCursor(SDL_DISABLE);
	return true;
}

// Can be called repeatedly: the pads are closed in any case, the rest only when there is a window.
// The pointer is released before the window goes.
void CWindow::Destroy() {
	m_Gamepads.CloseAll();
	if (!m_pWindow) return;
	SDL_SetRelativeMouseMode(SDL_FALSE);
	SDL_DestroyWindow(m_pWindow);
	m_pWindow = nullptr;
	m_bFocused = false;
}

void CWindow::SetFullscreen(bool fullscreen) {
	if (!m_pWindow) return;
	// When SDL refuses the change, m_bFullscreen keeps telling the mode the window is still in.
	if (SDL_SetWindowFullscreen(m_pWindow, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
	m_bFullscreen = fullscreen;
}

void CWindow::SetKey(int key, bool down) { m_Input.SetDown(key, down); }

// The copy has to come before BeginNextFrame, which readies m_Input for the next record. Pad input
// is added to the copy alone, so it never mixes with the keyboard and mouse state kept in m_Input.
CFrameInput CWindow::TakeFrameInput() {
	CFrameInput record = m_Input;
	// A key pressed and released between two records is no longer down, but its press is still
	// noted, so it counts as down once.
	for (int key = 0; key < kKeyCount; ++key) record.m_bDown[key] = m_Input.m_bDown[key] || m_Input.m_bPressed[key];
	m_Input.BeginNextFrame();
	AddPadInput(&record);
	return record;
}

// Finds new presses by comparing the pads' keys with m_bPadHeld from the call before. A button
// held over three records is down in all three but pressed only in the first. Each call moves that
// memory on, so a second call for the same frame would find no new presses.
void CWindow::AddPadInput(CFrameInput* record) {
	const CPadState pad = m_Gamepads.Read();
	bool held[kKeyCount] = {};
	AddPadKeys(pad, held);
	for (int key = 0; key < kKeyCount; ++key) {
		if (held[key]) {
			if (!m_bPadHeld[key]) record->m_bPadPressed[key] = true;
			record->m_bPadDown[key] = true;
		}
		// Updated after the comparison above, and for released keys too, so that the next press
		// counts as new.
		m_bPadHeld[key] = held[key];
	}
	float x = 0.0f, y = 0.0f;
	PadLook(pad, &x, &y);
	// Added to what the record already holds, not put in its place.
	record->m_fLookX += x;
	record->m_fLookY += y;
}

void CWindow::SetLiveInput(bool live) {
	m_bLiveInput = live;
	// A script's pad plays whether the window has focus or not, as its keys do.
	if (!live) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
	m_Gamepads.SetVirtualOnly(!live);
}

// True means an event was taken from the queue, even one that is ignored here, so a caller can
// loop until false.
bool CWindow::HandleNextEvent() {
	SDL_Event event;
	if (!SDL_PollEvent(&event)) return false;
	switch (event.type) {
		case SDL_QUIT:
			m_bQuit = true;
			break;
		case SDL_WINDOWEVENT:
			if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocused(true);
			if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocused(false);
			switch (event.window.event) {
				case SDL_WINDOWEVENT_SHOWN:
				case SDL_WINDOWEVENT_EXPOSED:
				case SDL_WINDOWEVENT_RESIZED:
				case SDL_WINDOWEVENT_SIZE_CHANGED:
				case SDL_WINDOWEVENT_MAXIMIZED:
				case SDL_WINDOWEVENT_RESTORED:
					// Stays set until TakeExposed reads it, so several such events lead to one
					// full redraw.
					m_bExposed = true;
					break;
				default:
					break;
			}
			break;
		case SDL_KEYDOWN:
		case SDL_KEYUP: {
			// A held key sends repeated key-down events; only the real press and release are
			// passed on.
			if (!m_bLiveInput || event.key.repeat) break;
			SetKey(KeyFromScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
			break;
		}
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
			if (!m_bLiveInput) break;
			SetKey(KeyFromMouseButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
			break;
		case SDL_CONTROLLERDEVICEADDED:
			// SDL gives a device index in which when a controller is added, but an instance id
			// when one is removed, so Open and Close take different kinds of number.
			m_Gamepads.Open(event.cdevice.which);
			break;
		case SDL_CONTROLLERDEVICEREMOVED:
			m_Gamepads.Close(event.cdevice.which);
			break;
		case SDL_MOUSEMOTION:
			if (!m_bLiveInput || !m_bFocused) break;
			// Motions add up until the record is taken: steps of 3 and -1 leave 2.
			m_Input.m_nCursorDx += event.motion.xrel;
			m_Input.m_nCursorDy += event.motion.yrel;
			break;
		default:
			break;
	}
	return true;
}

void CWindow::SetFocused(bool focused) {
	m_bFocused = focused;
	// The pointer belongs to the game only while the game has focus.
	SDL_SetRelativeMouseMode(focused ? SDL_TRUE : SDL_FALSE);
	// With live input off, the gathered input is left alone, so losing focus does not disturb a
	// script.
	if (!focused && m_bLiveInput) {
		// Keys let go in another window never reach us as releases.
		m_Input = CFrameInput();
	}
	// Called last, so the handler finds the focus flag, pointer mode and input already up to date.
	if (m_FocusHandler) m_FocusHandler(focused);
}

CRect CWindow::GetClientRect() const {
	CRect rect;
	rect.right = m_nClientWidth;
	rect.bottom = m_nClientHeight;
	return rect;
}

// Without a window this gives the logical size. A window opened without OpenGL has no GL drawable
// to measure, so its window size is used. Either pointer may be null.
void CWindow::GetDrawableSize(int* width, int* height) const {
	int w = m_nClientWidth;
	int h = m_nClientHeight;
	if (m_pWindow) {
		if (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_OPENGL) {
			SDL_GL_GetDrawableSize(m_pWindow, &w, &h);
		} else {
			SDL_GetWindowSize(m_pWindow, &w, &h);
		}
	}
	if (width) *width = w;
	if (height) *height = h;
}
