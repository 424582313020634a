#pragma once

#include <functional>
#include <string>

#include "base/Rect.h"
#include "platform/Gamepad.h"
#include "platform/Image.h"
#include "platform/Input.h"

struct SDL_Window;

// The one main window: a client area of a fixed logical size that the user
// cannot resize, our icon, the pointer captured in relative mode while the
// window has focus, keys read by physical position; what the player did is
// gathered into the frame input record the frame loop takes.
// The game's key code (EKey) for an SDL scancode; -1 for keys the game does not read.
int WindowKeyFromScancode(int scancode);

class CWindow {
public:
	CWindow();
	~CWindow();

	// Opens the video system. False when there is no display at all; error
	// then holds one line saying so.
	static bool InitVideo(std::string* error);
	// Closes what InitVideo opened.
	static void QuitVideo();

	bool Create(const char* title, int clientWidth, int clientHeight, const CImage* icon);
	void Destroy();
	// Desktop full screen (no mode change); the logical client size stays.
	void SetFullscreen(bool fullscreen);
	bool IsFullscreen() const { return m_bFullscreen; }

	// Handles one waiting event; false when none was waiting.
	bool HandleNextEvent();
	// The keys and mouse motion since the record taken before. A key pressed
	// and released in between reads as down in this record, so an update sees
	// even the shortest tap.
	CFrameInput TakeFrameInput();
	// Adds what the open gamepads hold to a record: the keys their controls
	// stand for (pressed when they went down since the pads were last added)
	// and the look stick. TakeFrameInput does it; the runner does it to the
	// records of its script.
	void AddPadInput(CFrameInput* record);
	int GetPadCount() const { return m_Gamepads.GetCount(); }
	// The game asked to end (closing the window, or PostDestroy).
	void PostDestroy() { m_bQuit = true; }
	bool IsQuitRequested() const { return m_bQuit; }
	// Whether the window was shown, uncovered or resized since the last call:
	// what it shows may then need drawing again in full.
	bool TakeExposed() {
		const bool exposed = m_bExposed;
		m_bExposed = false;
		return exposed;
	}

	// Called with false when the window loses focus and true when it gains it.
	void SetFocusHandler(std::function<void(bool)> handler) { m_FocusHandler = std::move(handler); }
	// While off, real keyboard and mouse events are not recorded and only
	// virtual gamepads are opened (a script is playing).
	void SetLiveInput(bool live);

	// The logical client area: (0, 0) to the logical size, whatever the real size.
	CRect GetClientRect() const;
	// Size of the real drawable in pixels (HiDPI, full screen).
	void GetDrawableSize(int* width, int* height) const;

	SDL_Window* GetSDLWindow() const { return m_pWindow; }

private:
	void SetFocused(bool focused);
	void SetKey(int key, bool down);

	SDL_Window* m_pWindow = nullptr;
	int m_nClientWidth = 640;
	int m_nClientHeight = 480;
	bool m_bFullscreen = false;
	bool m_bQuit = false;
	bool m_bExposed = true;
	bool m_bLiveInput = true;
	bool m_bFocused = false;
	std::function<void(bool)> m_FocusHandler;
	// Held keys, presses and motion since the last record was taken.
	CFrameInput m_Input;
	CGamepads m_Gamepads;
	// The keys the pads held when they were last added to a record.
	bool m_bPadHeld[kKeyCount] = {};
};
