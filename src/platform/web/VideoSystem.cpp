#include <SDL.h>

#include "platform/Gamepad.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"

// The browser's display is the page's canvas: it is always there.

// SDL then takes the canvas's size from the page's style sheet whenever the
// page changes it.
uint32_t SystemWindowFlags() { return SDL_WINDOW_RESIZABLE; }

bool CWindow::InitVideo(std::string* error) {
	if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
		if (error) *error = std::string("The page's canvas could not be opened: ") + SDL_GetError();
		return false;
	}
	// Gamepads are welcome but not needed, as on the desktop.
	InitGamepadSystem();
	return true;
}

void CWindow::QuitVideo() {
	QuitGamepadSystem();
	SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}
