#include "app/Application.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "app/SceneManager.h"
#include "data/TextReader.h"
#include "platform/Device.h"
#include "platform/Dialog.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "platform/Locale.h"
#include "platform/MainLoop.h"
#include "platform/Sprite.h"
#include "platform/UserFiles.h"
#include "platform/WindowIcon.h"
#include "resource/MeshManager.h"
#include "resource/SoundLevels.h"
#include "resource/SoundManager.h"
#include "resource/SoundPort.h"
#include "resource/TextureManager.h"
#include "view/SpriteManager.h"
#include "view/TextDrawer.h"

namespace {
const char* const kTitle = "Morrowgate";
// The level of every sound and how far it carries.
const char* const kMixFile = "Data/Sound.txt";
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;
}  // namespace

CApplication::CApplication() : m_FrameTimer(&m_SystemClock) {}

CApplication::~CApplication() { Shutdown(); }

EStartResult CApplication::Start(const char* argv0, const CStartOptions& options) {
	std::string error;
	if (!CWindow::InitVideo(&error)) {
		std::fprintf(stderr, "morrowgate: %s\n", error.c_str());
		return START_NO_DISPLAY;
	}
	m_pSettings = std::make_unique<CSettingsFile>(UserFilePath(USER_FILE_SETTINGS), &m_Console);
	m_pSettings->Load();
	// A designer's start plays apart from the player's progress: it neither counts nor offers Continue.
	if (options.m_nFirstStage == 0) {
		m_pProgress = std::make_unique<CProgressFile>(UserFilePath(USER_FILE_PROGRESS), &m_Console);
		m_pProgress->Load();
	}
	if (!ChooseContentRoot(argv0))
		std::fprintf(stderr, "morrowgate: no content folder (Data/) found; starting without it\n");
	const CImage icon = MakeWindowIcon();
	if (!m_Window.Create(kTitle, kClientWidth, kClientHeight, &icon)) {
		std::fprintf(stderr, "morrowgate: the window could not be created\n");
		return START_NO_WINDOW;
	}
	const ELanguage language = ChooseLanguage();
	m_Console.SetLanguage(language);
	m_Graphics.SetLanguage(language);
	m_Window.SetLiveInput(options.m_bLiveInput);
	if (options.m_bFollowFocus) m_Window.SetFocusHandler([this](bool focused) { m_nRunning = focused ? 1 : 0; });
	m_bStarted = true;

	const EFullscreenAnswer standing = m_pSettings->Get().m_nFullScreen;
	const EFullscreenAnswer answer = standing != FULLSCREEN_ASK ? standing : options.m_nFullscreen;
	bool fullscreen = answer == FULLSCREEN_YES;
	if (answer == FULLSCREEN_ASK)
		fullscreen = AskYesNo(&m_Window, MessageText(MESSAGE_FULLSCREEN_CAPTION, language),
		                      MessageText(MESSAGE_FULLSCREEN_QUESTION, language));

	// The device first: everything below that holds its resources goes before it in Shutdown.
	CDevice* device = m_Graphics.InitDevice(&m_Window, fullscreen);
	if (!device) return START_NO_DEVICE;
	// The player's picture mode from the first frame on (auto leaves it to the device).
	device->SetPictureMode(m_pSettings->Get().m_nPicture);

	m_pSoundManager = std::make_unique<CSoundManager>(&m_Console);
	if (options.m_nCaptureRate) m_pSoundManager->InitCapture(options.m_nCaptureRate);
	else m_pSoundManager->Init();
	{
		CTextReader reader(&m_Console);
		m_pSoundManager->SetLevels(ReadSoundLevels(reader, kMixFile));
	}
	const CSettings& heard = m_pSettings->Get();
	m_pSoundManager->SetPlayerVolumes(heard.m_nVolume, heard.m_nMusic, heard.m_nEffects);
	m_pSoundPort = std::make_unique<CSoundPort>(m_pSoundManager.get());
	m_pTextures = std::make_unique<CTextureManager>(&m_Console);
	m_pMeshes = std::make_unique<CMeshManager>(m_pTextures.get(), &m_Console);
	m_pSprites = std::make_unique<CSpriteManager>(&m_Console);
	m_pText = std::make_unique<CTextDrawer>(m_pTextures.get(), &m_Console);
	m_pText->Load();

	const uint32_t seed = options.m_bFixedSeed ? options.m_nSeed : static_cast<uint32_t>(std::time(nullptr));
	m_Random.Seed(seed);
	m_DrawRandom.Seed(seed);

	m_Services.m_pDevice = device;
	m_Services.m_pCamera = m_Graphics.m_pCamera;
	m_Services.m_pWindow = &m_Window;
	m_Services.m_pMeshes = m_pMeshes.get();
	m_Services.m_pTextures = m_pTextures.get();
	m_Services.m_pSprites = m_pSprites.get();
	m_Services.m_pSound = m_pSoundPort.get();
	m_Services.m_pRandom = &m_Random;
	m_Services.m_pDrawRandom = &m_DrawRandom;
	m_Services.m_pConsole = &m_Console;
	m_Services.m_pSettings = m_pSettings.get();
	m_Services.m_pProgress = m_pProgress.get();
	m_Services.m_pText = m_pText.get();

	m_pSceneManager = std::make_unique<CSceneManager>(&m_Services, &m_Graphics, CSceneManager::CSceneFactory(),
	                                                  options.m_nFirstStage);

	m_FrameTimer = CFrameTimer(options.m_pClock ? options.m_pClock : &m_SystemClock);
	m_FrameTimer.Init();

	m_pSprites->SetDevice(device);
	m_pSprites->SetCamera(m_Graphics.m_pCamera);
	m_pSprites->SetSprite(new CSprite(device));

	m_nRunning = 1;
	return START_OK;
}

ELanguage CApplication::ChooseLanguage() const {
	ELanguage language = SystemLanguage();
	const ELanguageSetting setting = m_pSettings->Get().m_nLanguage;
	if (setting == LANGUAGE_EN) language = LANGUAGE_ENGLISH;
	else if (setting == LANGUAGE_JA) language = LANGUAGE_JAPANESE;
	if (DialogsCanLetter(language)) return language;
	std::fprintf(stderr, "morrowgate: the display has no font for the \"%s\" messages; they are shown in English\n",
	             LanguageCode(language));
	return LANGUAGE_ENGLISH;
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
	CSceneManager* manager = m_pSceneManager.get();
	// The window's record is taken only by an update, so nothing the player
	// did is lost in a pass that does not update.
	auto update = [this, manager, given] {
		m_LastInput = given ? *given : m_Window.TakeFrameInput();
		m_LastInput.m_nFrame = m_nUpdates++;
		m_bLastPassUpdated = true;
		manager->Update(m_LastInput);
	};
	m_bLastPassUpdated = false;
	m_bLastPassDrawn = RunFrame(&m_FrameTimer, m_nRunning != 0, update, [manager] { manager->Render(); });
	// A sound device that went away is looked for again, whether or not the game is running.
	if (m_pSoundManager) m_pSoundManager->Poll(GetTicks());
}

void CApplication::Run(std::function<void()> finish) {
	if (!IsLoopPacedByDisplay()) {
		RunMainLoop([this] { return Step(); }, std::move(finish));
		return;
	}
	m_DisplayPacer.Start(m_FrameTimer.GetClock()->GetTicks());
	RunMainLoop([this] { return StepWithDisplay(); }, std::move(finish));
}

bool CApplication::StepWithDisplay() {
	if (!PumpEvents()) return false;
	CSceneManager* manager = m_pSceneManager.get();
	// Each update takes what the player did since the one before; once the
	// game has asked to end, the updates due after it are not run.
	auto update = [this, manager] {
		if (m_Window.IsQuitRequested()) return;
		m_LastInput = m_Window.TakeFrameInput();
		m_bLastPassUpdated = true;
		manager->Update(m_LastInput);
	};
	m_bLastPassUpdated = false;
	m_bLastPassDrawn = RunDisplayFrame(&m_DisplayPacer, m_FrameTimer.GetClock()->GetTicks(), m_nRunning != 0, update,
	                                   [manager] { manager->Render(); });
	return true;
}

void CApplication::Shutdown() {
	if (!m_bStarted) return;
	m_bStarted = false;

	if (m_pSceneManager) m_pSceneManager->DeleteScene();
	m_pSceneManager.reset();
	// A window closed on the options screen keeps what was set there.
	if (m_pSettings) m_pSettings->Save();

	// The device and the audio context belong to the window: let them go
	// while it still exists, and the device after everything holding its
	// resources.
	if (m_pSoundManager) m_pSoundManager->Shutdown();
	m_pText.reset();
	m_pSprites.reset();
	m_pMeshes.reset();
	m_pTextures.reset();
	m_Services = CServices();
	m_pSoundPort.reset();
	m_pSoundManager.reset();
	m_Graphics.Release();
	m_Window.Destroy();
	CWindow::QuitVideo();
}
