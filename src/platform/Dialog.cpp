/*
 * Shows SDL message boxes and writes the text to standard error when SDL cannot. A CPointerRelease
 * lives just around each box call, so the pointer is free while the box waits and back in its
 * former state before the result is handled.
 */
#include "platform/Dialog.h"

#include <SDL.h>

#include <cstdio>

#include "platform/Window.h"

namespace {

void WriteToStandardError(const char* caption, const char* text) {
	std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
	std::fflush(stderr);
}

// A box needs the pointer: the game's relative mode grabs it and hides it.
class CPointerRelease {
public:
	// SDL_QUERY reads the cursor's state without changing it; both states are saved before the
	// body alters them.
	CPointerRelease() : m_bWasRelative(SDL_GetRelativeMouseMode() == SDL_TRUE), m_nWasShown(SDL_ShowCursor(SDL_QUERY)) {
		if (m_bWasRelative) SDL_SetRelativeMouseMode(SDL_FALSE);
		SDL_ShowCursor(SDL_ENABLE);
	}
	~CPointerRelease() {
		// Undoes the constructor's steps in reverse order.
		SDL_ShowCursor(m_nWasShown);
		if (m_bWasRelative) SDL_SetRelativeMouseMode(SDL_TRUE);
	}
	CPointerRelease(const CPointerRelease&) = delete;
	CPointerRelease& operator=(const CPointerRelease&) = delete;

private:
	bool m_bWasRelative;
	int m_nWasShown;
};

enum EButton { BUTTON_NO = 0, BUTTON_YES = 1 };

}  // namespace

bool AskYesNo(CWindow* owner, const char* caption, const char* text) {
	const SDL_MessageBoxButtonData buttons[] = {
	    {0, BUTTON_YES, "Yes"},
	    {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, BUTTON_NO, "No"},
	};
	SDL_MessageBoxData data = {};
	data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
	data.window = owner ? owner->GetSDLWindow() : nullptr;
	data.title = caption ? caption : "";
	data.message = text ? text : "";
	data.numbuttons = 2;
	data.buttons = buttons;
	// Starts as No, and only an exact Yes counts below, so a box closed without a button also
	// means No.
	int pressed = BUTTON_NO;
	int result = -1;
	{
		CPointerRelease release;
		result = SDL_ShowMessageBox(&data, &pressed);
	}
	if (result != 0) {
		WriteToStandardError(caption, text);
		return false;
	}
	return pressed == BUTTON_YES;
}

void ShowErrorBox(const char* caption, const char* text) {
	int result = -1;
	{
		CPointerRelease release;
		result = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "", nullptr);
	}
	// The pointer is already restored here.
	if (result != 0) WriteToStandardError(caption, text);
}
