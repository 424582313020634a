#include <SDL.h>

#include <cstdlib>

#include "platform/Gamepad.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"

// The desktop's displays: an X server or a Wayland compositor, as the
// environment names them.

namespace {

bool IsSet(const char* name) {
	const char* value = std::getenv(name);
	return value && *value;
}

// Gamepads are welcome but not needed: without the controller subsystem the
// game plays with keyboard and mouse.
bool InitPads() {
	InitGamepadSystem();
	return true;
}

}  // namespace

uint32_t SystemWindowFlags() { return 0; }

bool CWindow::InitVideo(std::string* error) {
	// A driver named by the user (SDL_VIDEODRIVER) is theirs to choose.
	if (IsSet("SDL_VIDEODRIVER")) {
		if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return InitPads();
		if (error) *error = std::string("No display could be opened: ") + SDL_GetError();
		return false;
	}
	if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
		if (error)
			*error =
			    "No display found: neither an X server (DISPLAY) nor a Wayland compositor (WAYLAND_DISPLAY) is "
			    "available.";
		return false;
	}
	// Only the displays the environment names: when they do not answer, SDL
	// would fall back to drawing off screen, and the game would run unseen.
	std::string drivers;
	std::string named;
	if (IsSet("DISPLAY")) {
		drivers = "x11";
		named = std::string("the X server DISPLAY=") + std::getenv("DISPLAY");
	}
	if (IsSet("WAYLAND_DISPLAY")) {
		drivers += drivers.empty() ? "wayland" : ",wayland";
		named += std::string(named.empty() ? "" : " nor ") +
		         "the Wayland compositor WAYLAND_DISPLAY=" + std::getenv("WAYLAND_DISPLAY");
	}
	SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
	if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return InitPads();
	if (error) *error = "No display could be opened: " + named + " answers.";
	return false;
}

void CWindow::QuitVideo() {
	QuitGamepadSystem();
	SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}
