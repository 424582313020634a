#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/FrameTimer.h"
#include "base/Random.h"
#include "data/Progress.h"
#include "data/SettingsFile.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Window.h"
#include "view/Graphics.h"
#include "view/Services.h"

class CMeshManager;
class CSceneManager;
class CSoundManager;
class CSoundPort;
class CSpriteManager;
class CTextDrawer;
class CTextureManager;

struct CStartOptions {
	// The full-screen question is asked unless a script has the answer; a standing answer in the player's
	// settings (FullScreen{ yes } or { no }) comes before both.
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
	// The game starts on the title, or with a stage number in that stage (a designer's start, which keeps no
	// progress: the player's Progress.txt is neither read nor written).
	int m_nFirstStage = 0;
	// Sound goes to an output that plays nowhere, whose mix the caller takes (CSoundManager::RenderMix)
	// at this rate; 0: the machine's own output.
	uint32_t m_nCaptureRate = 0;
};

enum EStartResult {
	START_OK,
	START_NO_DISPLAY,  // no display at all; the reason went to standard error
	START_NO_WINDOW,   // the window could not be made
	START_NO_DEVICE,   // the device could not be made; the error box was shown
};

// Start-up, frame loop and shutdown of the game, shared by the game itself
// and the test runner. The application owns every service of the game and
// hands them down in one record (CServices): it builds them in Start, the
// device before everything that holds its resources, and lets them go in
// Shutdown in the opposite order, the device and the window last.
class CApplication {
public:
	CApplication();
	~CApplication();

	CApplication(const CApplication&) = delete;
	CApplication& operator=(const CApplication&) = delete;

	// Everything up to the loop, in the game's order: the player's settings,
	// window, full-screen question, device and camera, sound, texture and mesh
	// caches, sprite queue, random seed, scenes, frame timer, the sprite
	// queue's device, running flag.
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
	// Runs the loop until the game ends, then finish. On the desktop it
	// returns after finish; where the display paces the loop (the browser)
	// each display frame runs the updates that are due and one draw, and it
	// never returns (platform/MainLoop.h).
	void Run(std::function<void()> finish = nullptr);
	// Scene manager and scene, then sound, sprite queue and caches, then
	// device and camera, then the window.
	void Shutdown();

	// The console is there from the start, so that whoever runs the game can
	// capture every line of it, the start-up's too.
	CConsole* GetConsole() { return &m_Console; }
	// What the game runs with; complete once Start has answered START_OK.
	const CServices& GetServices() const { return m_Services; }
	CWindow* GetWindow() { return m_bStarted ? &m_Window : nullptr; }
	CSceneManager* GetSceneManager() const { return m_pSceneManager.get(); }
	CSoundManager* GetSoundManager() const { return m_pSoundManager.get(); }
	bool WasLastPassDrawn() const { return m_bLastPassDrawn; }
	// Whether the last pass updated the game, and the record that update was given.
	bool WasLastPassUpdated() const { return m_bLastPassUpdated; }
	const CFrameInput& GetLastInput() const { return m_LastInput; }
	int m_nRunning = 0;

private:
	void RunPass(const CFrameInput* given);
	// The language of the messages: the settings' or the system's, or English where the message boxes could not
	// letter it.
	ELanguage ChooseLanguage() const;
	// One display frame of a loop the display paces; false once the game has asked to end.
	bool StepWithDisplay();

	CConsole m_Console;
	std::unique_ptr<CSettingsFile> m_pSettings;
	std::unique_ptr<CProgressFile> m_pProgress;
	CWindow m_Window;
	CGraphics m_Graphics;
	std::unique_ptr<CSoundManager> m_pSoundManager;
	std::unique_ptr<CSoundPort> m_pSoundPort;
	std::unique_ptr<CTextureManager> m_pTextures;
	std::unique_ptr<CMeshManager> m_pMeshes;
	std::unique_ptr<CSpriteManager> m_pSprites;
	std::unique_ptr<CTextDrawer> m_pText;
	CRandom m_Random;
	CRandom m_DrawRandom;
	CServices m_Services;
	std::unique_ptr<CSceneManager> m_pSceneManager;
	CSystemClock m_SystemClock;
	CFrameTimer m_FrameTimer;
	CDisplayPacer m_DisplayPacer;
	bool m_bStarted = false;
	bool m_bLastPassDrawn = false;
	bool m_bLastPassUpdated = false;
	CFrameInput m_LastInput;
	// Updates run so far: the number the next one is handed in its record.
	int m_nUpdates = 0;
};
