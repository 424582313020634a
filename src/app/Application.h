#pragma once

#include <cstdint>
#include <string>

#include "app/FrameTimer.h"
#include "platform/Window.h"

class CSceneManager;

enum EFullscreenAnswer {
	FULLSCREEN_ASK,
	FULLSCREEN_NO,
	FULLSCREEN_YES,
};

struct CStartOptions {
	// The full-screen question is asked unless a script has the answer.
	EFullscreenAnswer m_nFullscreen = FULLSCREEN_ASK;
	// The random seed is the calendar time unless a fixed one is given.
	bool m_bFixedSeed = false;
	uint32_t m_nSeed = 0;
	// Off while a script plays: real keyboard and mouse do not reach the game.
	bool m_bLiveInput = true;
	// The running flag follows window focus (off: always running once started).
	bool m_bFollowFocus = true;
	// Time for the frame loop; the system clock when null.
	CFrameClock* m_pClock = nullptr;
};

enum EStartResult {
	START_OK,
	START_NO_DISPLAY,  // no display at all; the reason went to standard error
	START_NO_WINDOW,   // the window could not be made
	START_NO_DEVICE,   // the device could not be made; the error box was shown
};

// Start-up, frame loop and shutdown of the game, shared by the game itself
// and the test runner.
class CApplication {
public:
	CApplication() = default;
	~CApplication();

	CApplication(const CApplication&) = delete;
	CApplication& operator=(const CApplication&) = delete;

	// Everything up to the loop, in the game's order: window, full-screen
	// question, device, sound, cursor, random seed, scenes, frame timer,
	// sprites, running flag.
	EStartResult Start(const char* argv0, const CStartOptions& options);
	// Handles every waiting window event, then runs one pass of the frame
	// loop. False once the game has asked to end (the pass is not run).
	bool Step();
	// The two halves of Step, for callers that act between them. PumpEvents
	// answers false once the game has asked to end. RunPass hands the update
	// the window's record of the keys and mouse, or the record given.
	bool PumpEvents();
	void RunPass();
	void RunPass(const CFrameInput& input);
	// Runs the loop until the game ends.
	void Run();
	// Scene, then scene manager, then sound, device and window.
	void Shutdown();

	CWindow* GetWindow() const { return m_pWindow; }
	CSceneManager* GetSceneManager() const { return m_pSceneManager; }
	bool WasLastPassDrawn() const { return m_bLastPassDrawn; }
	// Whether the last pass updated the game, and the record that update was given.
	bool WasLastPassUpdated() const { return m_bLastPassUpdated; }
	const CFrameInput& GetLastInput() const { return m_LastInput; }
	int m_nRunning = 0;

private:
	void RunPass(const CFrameInput* given);

	CWindow m_Window;
	// The variable the graphics context and the scenes reach the window through.
	CWindow* m_pWindow = nullptr;
	CSceneManager* m_pSceneManager = nullptr;
	CFrameTimer m_FrameTimer;
	bool m_bStarted = false;
	bool m_bLastPassDrawn = false;
	bool m_bLastPassUpdated = false;
	CFrameInput m_LastInput;
};
