// morrowgate-runner: plays the real game (window, OpenGL, OpenAL, the game's
// own start-up) from a script of per-frame input, writing screenshots and the
// console output where the script says; or records such a script while a
// person plays.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Application.h"
#include "app/FrameTimer.h"
#include "app/SceneManager.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Device.h"
#include "platform/GLDevice.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/VirtualPad.h"
#include "platform/Window.h"
#include "runner/InputScript.h"
#include "view/Graphics.h"

namespace {

enum EExitCode {
	EXIT_DONE = 0,        // the script ran to its end
	EXIT_NO_START = 1,    // no display, window or device
	EXIT_BAD_SCRIPT = 2,  // bad command line or script
	EXIT_GAME_ENDED = 3,  // the game ended by itself before the script's end
	EXIT_NO_OUTPUT = 4,   // a screenshot or console file could not be written
};

// Every pass finds its period untouched, so every pass sleeps, is updated and
// is drawn, however long the machine took: runs are the same everywhere.
// A pass can also be made late, as on a machine too slow for the frame: it is
// then updated but not drawn.
class CAlwaysWaitClock : public CFrameClock {
public:
	uint32_t GetTicks() override { return m_nNow; }
	void Sleep(uint32_t ms) override { m_nNow += ms; }
	void MakeNextPassLate() { m_nNow += kLateBy; }

private:
	// Well past the loop's 16 ms period.
	static constexpr uint32_t kLateBy = 100;
	uint32_t m_nNow = 0;
};

void Say(const std::string& message) { std::fprintf(stderr, "morrowgate-runner: %s\n", message.c_str()); }

int PrintUsage() {
	std::fprintf(stderr,
	             "usage: morrowgate-runner SCRIPT            play a script (every frame updated and drawn)\n"
	             "       morrowgate-runner --skip-draw N SCRIPT\n"
	             "                                           the same, but frames N-1, 2N-1, ... are not drawn\n"
	             "                                           (as when the machine had no time; 2: every other\n"
	             "                                           frame); frames with a shot are always drawn\n"
	             "       morrowgate-runner --draw-every N SCRIPT\n"
	             "                                           the same, but only frames 0, N, 2N, ... are drawn\n"
	             "                                           (long runs in little time); shots are always drawn\n"
	             "       morrowgate-runner --paced SCRIPT    play a script at the game's own pace\n"
	             "       morrowgate-runner --record OUT [--answer yes|no]\n"
	             "                                           play by hand, writing the script to OUT\n"
	             "       morrowgate-runner --baseline SECONDS\n"
	             "                                           only clear and present at the game's pace\n");
	return EXIT_BAD_SCRIPT;
}

// Beyond this a skip is a typing mistake.
constexpr long kMaxSkipDrawEvery = 1000;

int StartFailure(EStartResult result) {
	if (result == START_NO_DEVICE) Say("the graphics device could not be created");
	return EXIT_NO_START;
}

// Output folders named in a script are made as needed.
void MakeParentFolder(const std::string& path) {
	std::error_code error;
	const std::filesystem::path parent = std::filesystem::path(path).parent_path();
	if (!parent.empty()) std::filesystem::create_directories(parent, error);
}

bool WriteTextFile(const std::string& path, const std::string& text) {
	MakeParentFolder(path);
	std::ofstream out(path, std::ios::binary);
	out << text;
	return static_cast<bool>(out);
}

bool HasShot(const std::vector<const CScriptCommand*>& commands) {
	for (const CScriptCommand* command : commands) {
		if (command->m_nAction == SCRIPT_SHOT) return true;
	}
	return false;
}

// The script's pad commands, before the frame's events are handled: the game
// sees the pad plugged in, pulled out or moved through its own device events
// and reads it in the same frame as the script's keys.
bool MovePad(const std::vector<const CScriptCommand*>& commands, CVirtualPad* pad) {
	for (const CScriptCommand* command : commands) {
		const bool left = command->m_nSide == PAD_SIDE_LEFT;
		switch (command->m_nAction) {
			case SCRIPT_PAD_PLUG:
				if (!pad->Plug()) return false;
				break;
			case SCRIPT_PAD_UNPLUG:
				pad->Unplug();
				break;
			case SCRIPT_PAD_DOWN:
			case SCRIPT_PAD_UP:
				pad->SetButton(static_cast<EPadButton>(command->m_nButton), command->m_nAction == SCRIPT_PAD_DOWN);
				break;
			case SCRIPT_PAD_STICK:
				if (left) pad->SetLeftStick(command->m_fX, command->m_fY);
				else pad->SetRightStick(command->m_fX, command->m_fY);
				break;
			case SCRIPT_PAD_TRIGGER:
				if (left) pad->SetTriggers(command->m_fX, pad->GetRightTrigger());
				else pad->SetTriggers(pad->GetLeftTrigger(), command->m_fX);
				break;
			default:
				break;
		}
	}
	return true;
}

// skipDrawEvery: 0 draws every frame; N leaves frames N-1, 2N-1, ... undrawn.
// drawEvery: 0 draws every frame; N draws only frames 0, N, 2N, ...
int Play(const char* argv0, const std::string& scriptPath, bool paced, int skipDrawEvery, int drawEvery = 0) {
	std::ifstream in(scriptPath, std::ios::binary);
	if (!in) {
		Say("cannot read the script " + scriptPath);
		return EXIT_BAD_SCRIPT;
	}
	std::stringstream text;
	text << in.rdbuf();
	CInputScript script;
	std::string error;
	if (!script.Parse(text.str(), &error)) {
		Say(scriptPath + ": " + error);
		return EXIT_BAD_SCRIPT;
	}
	// Before the game moves into its content folder.
	script.ResolveOutputPaths(std::filesystem::current_path().string());

	std::string console;

	CAlwaysWaitClock clock;
	CStartOptions options;
	options.m_nFullscreen = script.m_nAnswer;
	options.m_bFixedSeed = true;
	options.m_nSeed = script.m_nSeed;
	options.m_bLiveInput = false;
	options.m_bFollowFocus = false;
	options.m_pClock = paced ? nullptr : &clock;

	CApplication app;
	app.GetConsole()->SetCapture(&console);
	const EStartResult result = app.Start(argv0, options);
	if (result != START_OK) return StartFailure(result);
	CDevice* device = app.GetServices().m_pDevice;
	CConsole* gameConsole = app.GetConsole();

	const int last = script.GetLastFrame();
	// The keys the script holds carry over from frame to frame; presses and motion do not.
	CFrameInput input;
	CVirtualPad pad;
	for (int frame = 0; frame <= last; ++frame) {
		const std::vector<const CScriptCommand*> commands = script.GetCommands(frame);
		if (!MovePad(commands, &pad)) {
			Say("no virtual gamepad could be plugged in at frame " + std::to_string(frame));
			gameConsole->SetCapture(nullptr);
			return EXIT_NO_START;
		}
		if (!app.PumpEvents()) {
			Say("the game ended by itself after frame " + std::to_string(frame - 1) +
			    ", before the script's end (frame " + std::to_string(last) + ")");
			gameConsole->SetCapture(nullptr);
			return EXIT_GAME_ENDED;
		}
		input.BeginNextFrame();
		for (const CScriptCommand* command : commands) {
			if (command->m_nAction == SCRIPT_DOWN) input.SetDown(command->m_nKey, true);
			if (command->m_nAction == SCRIPT_UP) input.SetDown(command->m_nKey, false);
			if (command->m_nAction == SCRIPT_MOUSE) {
				input.m_nCursorDx += command->m_nDx;
				input.m_nCursorDy += command->m_nDy;
			}
		}
		const bool undrawn = (skipDrawEvery > 0 && frame % skipDrawEvery == skipDrawEvery - 1) ||
		                     (drawEvery > 0 && frame % drawEvery != 0);
		if (undrawn && !HasShot(commands)) clock.MakeNextPassLate();
		// The pad's keys are held only while the pad holds them, so they join a copy.
		CFrameInput frameInput = input;
		app.GetWindow()->AddPadInput(&frameInput);
		// Only a frame with a shot is read back: reading waits for the drawing, which the game itself never does.
		device->SetFrameCapture(HasShot(commands));
		app.RunPass(frameInput);
		for (const CScriptCommand* command : commands) {
			if (command->m_nAction == SCRIPT_SHOT) {
				CImage image;
				MakeParentFolder(command->m_Path);
				if (!device->ReadFrame(&image) || !SaveImagePNG(command->m_Path, image)) {
					Say("cannot write the screenshot " + command->m_Path);
					return EXIT_NO_OUTPUT;
				}
			}
			// After the frame's update and draw: where the gameplay sequence stands.
			if (command->m_nAction == SCRIPT_RANDOM)
				gameConsole->Printf("random %d\n", app.GetServices().m_pRandom->Next());
			if (command->m_nAction == SCRIPT_SCENE)
				gameConsole->Printf("scene %d\n", app.GetSceneManager()->GetSceneId());
			if (command->m_nAction == SCRIPT_CONSOLE && !WriteTextFile(command->m_Path, console)) {
				Say("cannot write the console output " + command->m_Path);
				return EXIT_NO_OUTPUT;
			}
		}
	}
	gameConsole->SetCapture(nullptr);
	app.Shutdown();
	return EXIT_DONE;
}

int Record(const char* argv0, const std::string& outPath, EFullscreenAnswer answer) {
	const std::string out = std::filesystem::absolute(outPath).string();
	const uint32_t seed = 1;
	CStartOptions options;
	options.m_nFullscreen = answer;
	options.m_bFixedSeed = true;
	options.m_nSeed = seed;

	CApplication app;
	const EStartResult result = app.Start(argv0, options);
	if (result != START_OK) return StartFailure(result);

	CScriptRecorder recorder(app.GetWindow()->IsFullscreen() ? FULLSCREEN_YES : FULLSCREEN_NO, seed);
	int frame = 0;
	while (app.PumpEvents()) {
		app.RunPass();
		recorder.RecordFrame(frame, app.WasLastPassUpdated() ? app.GetLastInput() : CFrameInput());
		++frame;
	}
	app.Shutdown();
	recorder.Finish(frame > 0 ? frame - 1 : 0);
	if (!WriteTextFile(out, "# Recorded by morrowgate-runner --record\n" + recorder.GetScript().ToText())) {
		Say("cannot write the script " + out);
		return EXIT_NO_OUTPUT;
	}
	Say("wrote " + out + " (" + std::to_string(frame) + " frames)");
	return EXIT_DONE;
}

// What the game costs above a program that only clears and presents at the
// same pace, for the idle benchmark.
int Baseline(double seconds) {
	std::string error;
	if (!CWindow::InitVideo(&error)) {
		Say(error);
		return EXIT_NO_START;
	}
	CWindow window;
	if (!window.Create("Morrowgate baseline", 640, 480, nullptr)) {
		Say("the window could not be created");
		return EXIT_NO_START;
	}
	EDeviceError deviceError = DEVICE_OK;
	CDevice* device = CreateGLDevice(&window, &deviceError);
	if (!device) return StartFailure(START_NO_DEVICE);

	CSystemClock clock;
	CFrameTimer timer(&clock);
	timer.Init();
	const uint32_t start = timer.GetClock()->GetTicks();
	const uint32_t limit = static_cast<uint32_t>(seconds * 1000.0);
	while (timer.GetClock()->GetTicks() - start < limit) {
		while (window.HandleNextEvent()) {}
		if (window.IsQuitRequested()) break;
		RunFrame(
		    &timer, true, [] {},
		    [device] {
			    device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
			    if (!device->Present()) device->Reset();
		    });
	}
	delete device;
	window.Destroy();
	CWindow::QuitVideo();
	return EXIT_DONE;
}

}  // namespace

int main(int argc, char** argv) {
	if (argc == 2 && argv[1][0] != '-') return Play(argv[0], argv[1], false, 0);
	if (argc == 3 && std::strcmp(argv[1], "--paced") == 0) return Play(argv[0], argv[2], true, 0);
	if (argc == 4 && (std::strcmp(argv[1], "--skip-draw") == 0 || std::strcmp(argv[1], "--draw-every") == 0)) {
		char* end = nullptr;
		const long every = std::strtol(argv[2], &end, 10);
		if (*end != '\0' || every < 1 || every > kMaxSkipDrawEvery) return PrintUsage();
		if (std::strcmp(argv[1], "--draw-every") == 0) return Play(argv[0], argv[3], false, 0, static_cast<int>(every));
		return Play(argv[0], argv[3], false, static_cast<int>(every));
	}
	if ((argc == 3 || argc == 5) && std::strcmp(argv[1], "--record") == 0) {
		EFullscreenAnswer answer = FULLSCREEN_ASK;
		if (argc == 5) {
			if (std::strcmp(argv[3], "--answer") != 0) return PrintUsage();
			if (std::strcmp(argv[4], "yes") == 0) answer = FULLSCREEN_YES;
			else if (std::strcmp(argv[4], "no") == 0) answer = FULLSCREEN_NO;
			else return PrintUsage();
		}
		return Record(argv[0], argv[2], answer);
	}
	if (argc == 3 && std::strcmp(argv[1], "--baseline") == 0) {
		const double seconds = std::atof(argv[2]);
		if (seconds <= 0.0) return PrintUsage();
		return Baseline(seconds);
	}
	return PrintUsage();
}
