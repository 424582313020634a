#include "app/Application.h"

#include <cstdio>
#include <ctime>

#include "app/SceneManager.h"
#include "platform/Device.h"
#include "platform/Dialog.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/WindowIcon.h"
#include "resource/SoundManager.h"
#include "view/Graphics.h"
#include "view/SpriteManager.h"

namespace {
const char* const kTitle = "Morrowgate";
const char* const kFullscreenCaption = "フルスクリーン";
const char* const kFullscreenQuestion = "フルスクリーンにしますか？";
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;
}  // namespace

CApplication::~CApplication() { Shutdown(); }

EStartResult CApplication::Start(const char* argv0, const CStartOptions& options) {
	GetGraphics();
	std::string error;
	if (!CWindow::InitVideo(&error)) {
		std::fprintf(stderr, "morrowgate: %s\n", error.c_str());
		return START_NO_DISPLAY;
	}
	if (!ChooseContentRoot(argv0))
		std::fprintf(stderr, "morrowgate: no content folder (Data/) found; starting without it\n");
	const CImage icon = MakeWindowIcon();
	if (!m_Window.Create(kTitle, kClientWidth, kClientHeight, &icon)) {
		std::fprintf(stderr, "morrowgate: the window could not be created\n");
		return START_NO_WINDOW;
	}
	m_pWindow = &m_Window;
	m_Window.SetLiveInput(options.m_bLiveInput);
	if (options.m_bFollowFocus) m_Window.SetFocusHandler([this](bool focused) { m_nRunning = focused ? 1 : 0; });
	m_bStarted = true;

	bool fullscreen = options.m_nFullscreen == FULLSCREEN_YES;
	if (options.m_nFullscreen == FULLSCREEN_ASK)
		fullscreen = AskYesNo(&m_Window, kFullscreenCaption, kFullscreenQuestion);

	CGraphics* graphics = GetGraphics();
	CDevice* device = graphics->InitDevice(&m_Window, fullscreen);
	if (!device) return START_NO_DEVICE;
	graphics->m_phWnd = &m_pWindow;

	GetSoundManager()->Init(&m_Window);

	const uint32_t seed = options.m_bFixedSeed ? options.m_nSeed : static_cast<uint32_t>(std::time(nullptr));
	SeedRandom(seed);
	SeedDrawRandom(seed);

	m_pSceneManager = new CSceneManager(graphics);
	g_pSceneManager = m_pSceneManager;

	m_FrameTimer = CFrameTimer(options.m_pClock);
	m_FrameTimer.Init();

	CSpriteManager* sprites = GetSpriteManager();
	sprites->SetDevice(device);
	sprites->SetCamera(graphics->m_pCamera);
	sprites->SetSprite(new CSprite(device));
	sprites->GetSprite()->OnResetDevice();

	m_nRunning = 1;
	return START_OK;
}

bool CApplication::Step() {
	if (!PumpEvents()) return false;
	RunPass();
	return true;
}

bool CApplication::PumpEvents() {
	while (m_Window.HandleNextEvent()) {}
	return !m_Window.IsQuitRequested();
}

void CApplication::RunPass() { RunPass(nullptr); }

void CApplication::RunPass(const CFrameInput& input) { RunPass(&input); }

void CApplication::RunPass(const CFrameInput* given) {
	CSceneManager* manager = m_pSceneManager;
	// The window's record is taken only by an update, so nothing the player
	// did is lost in a pass that does not update.
	auto update = [this, manager, given] {
		m_LastInput = given ? *given : m_Window.TakeFrameInput();
		m_bLastPassUpdated = true;
		manager->Update(m_LastInput);
	};
	m_bLastPassUpdated = false;
	m_bLastPassDrawn = RunFrame(&m_FrameTimer, m_nRunning != 0, update, [manager] { manager->Render(); });
}

void CApplication::Run() {
	while (Step()) {}
}

void CApplication::Shutdown() {
	if (!m_bStarted) return;
	m_bStarted = false;

	if (m_pSceneManager) m_pSceneManager->DeleteScene();
	delete m_pSceneManager;
	m_pSceneManager = nullptr;
	g_pSceneManager = nullptr;

	// The device and the audio context belong to the window: let them go
	// while it still exists.
	GetSoundManager()->Shutdown();
	GetSpriteManager()->SetSprite(nullptr);
	GetSpriteManager()->SetDevice(nullptr);
	GetGraphics()->Release();
	m_pWindow = nullptr;
	GetGraphics()->m_phWnd = nullptr;
	m_Window.Destroy();
	CWindow::QuitVideo();
}
