// morrowgate-runner: plays the real game (window, OpenGL, OpenAL, the game's
// own start-up) from a script of per-frame input, writing screenshots and the
// console output where the script says; or records such a script while a
// person plays.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "StageChecker.h"
#include "app/Application.h"
#include "app/FrameTimer.h"
#include "app/SceneManager.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/GLDevice.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MainLoop.h"
#include "platform/VirtualPad.h"
#include "platform/Window.h"
#include "resource/SoundManager.h"
#include "runner/InputScript.h"
#include "runner/MixFile.h"
#include "runner/StageWatch.h"
#include "scene/GameScene.h"
#include "scene/StageOrder.h"
#include "view/Graphics.h"

namespace {

enum EExitCode {
	EXIT_DONE = 0,        // the script ran to its end
	EXIT_NO_START = 1,    // no display, window or device
	EXIT_BAD_SCRIPT = 2,  // bad command line or script
	EXIT_GAME_ENDED = 3,  // the game ended by itself before the script's end
	EXIT_NO_OUTPUT = 4,   // a screenshot, console or mix file could not be written
	EXIT_NOT_SEEN = 5,    // an expect line's words were not on the console by its frame
};

// What the command line asks for.
struct SRunOptions {
	std::string m_Script;  // a script to play; empty: play by hand
	std::string m_Record;  // play by hand and write the script here
	std::string m_OutDir;  // where the script's output paths are taken from; empty: the current folder
	std::string m_Stage;   // the stage to start in (overrides the script's); empty: the script's, or the title
	EFullscreenAnswer m_nAnswer = FULLSCREEN_ASK;  // by hand
	bool m_bPaced = false;
	bool m_bWatch = false;     // reload the stage when its files change
	int m_nSkipDrawEvery = 0;  // 0 draws every frame; N leaves frames N-1, 2N-1, ... undrawn
	int m_nDrawEvery = 0;      // 0 draws every frame; N draws only frames 0, N, 2N, ...
	std::string m_Mix;         // where the game's mixed sound goes; empty: the machine's output
};

// The rate of a mix written with --mix.
constexpr uint32_t kMixRate = 44100;
// The frame loop's period: every pass of a script stands for this much time of sound.
constexpr uint32_t kPassMs = 16;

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
	             "usage: morrowgate-runner [OPTIONS] SCRIPT    play a script (every frame updated and drawn)\n"
	             "       morrowgate-runner --stage NAME [--watch] [--answer yes|no]\n"
	             "                                           play by hand from that stage\n"
	             "       morrowgate-runner --watch [--answer yes|no]\n"
	             "                                           play by hand from the title, reloading the stage\n"
	             "       morrowgate-runner --record OUT [--answer yes|no] [--stage NAME] [--watch]\n"
	             "                                           play by hand, writing the script to OUT\n"
	             "       morrowgate-runner --baseline SECONDS\n"
	             "                                           only clear and present at the game's pace\n"
	             "options for a script:\n"
	             "  --paced          play at the game's own pace (a late frame is not drawn)\n"
	             "  --skip-draw N    frames N-1, 2N-1, ... are not drawn (as when the machine had no time;\n"
	             "                   2: every other frame); frames with a shot are always drawn\n"
	             "  --draw-every N   only frames 0, N, 2N, ... are drawn (long runs in little time)\n"
	             "  --out DIR        the script's pictures and console files go under DIR (default: the\n"
	             "                   current folder; never a content root)\n"
	             "  --stage NAME     start in that stage (Stage2), entered as from the stage before\n"
	             "  --mix OUT.wav    the game's sound goes to OUT.wav as the frames make it (16 ms a frame,\n"
	             "                   however long each took) instead of the speakers\n"
	             "  --watch          reload the stage played when its file, or a data file, mesh, texture\n"
	             "                   or sound it uses, is saved (its check on standard error; a file with\n"
	             "                   errors leaves the stage as it was)\n"
	             "exit codes: 0 the script ran to its end, 1 the game could not start, 2 a bad command line\n"
	             "or script, 3 the game ended before the script did, 4 an output file could not be written,\n"
	             "5 the console had not printed an expect line's words by its frame\n");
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

// Live reload (--watch): the files of the stage being played are looked at, and when one changed the stage
// file is checked as the stage checker checks it (its findings on standard error) and, when it has no error,
// the stage is read again in the game with the player where it stood. A stage file with errors, or one that
// cannot be read, leaves the stage that plays as it was.
class CLiveReload {
public:
	// eachFrame: look every frame and reload at once (a script: the same run on every machine); otherwise
	// look a few times a second and reload once what changed has stopped changing (a designer's editor saving).
	explicit CLiveReload(bool eachFrame) : m_bEachFrame(eachFrame) {}

	// After each frame.
	void Step(CApplication& app, int frame) {
		CGameScene* game = dynamic_cast<CGameScene*>(app.GetSceneManager()->GetScene());
		if (!game) {
			m_Watch.Clear();
			m_pScene = nullptr;
			m_Pending.clear();
			return;
		}
		if (game != m_pScene || game->m_nStageNo != m_nStage) {
			m_pScene = game;
			m_nStage = game->m_nStageNo;
			m_Watch.Watch(StageFile(m_nStage));
			m_Pending.clear();
			return;
		}
		if (!m_bEachFrame && frame % kLookEvery != 0) return;
		const std::vector<std::string> changed = m_Watch.Changed();
		for (const std::string& file : changed) {
			if (std::find(m_Pending.begin(), m_Pending.end(), file) == m_Pending.end()) m_Pending.push_back(file);
		}
		if (m_Pending.empty() || (!m_bEachFrame && !changed.empty())) return;
		Reload(game);
	}

private:
	// Frames between two looks while a designer plays: a quarter of a second.
	static constexpr int kLookEvery = 15;
	static constexpr size_t kMaxStageBytes = 64u << 20;

	void Reload(CGameScene* game) {
		const std::string file = m_Watch.StageFile();
		std::string names;
		for (const std::string& changed : m_Pending) names += (names.empty() ? "" : ", ") + changed;
		Say("changed: " + names);
		std::vector<uint8_t> bytes;
		if (!ReadWholeFile(file, &bytes, kMaxStageBytes)) {
			Say(file + " cannot be read: the stage plays on as it was");
			game->SetDesignerLine(file + " cannot be read: not reloaded");
			m_Pending.clear();
			return;
		}
		const SStageCheck check = CheckStageText(file, std::string(bytes.begin(), bytes.end()), true);
		std::fputs(FormatFindings(check).c_str(), stderr);
		std::fflush(stderr);
		const int errors = check.Errors(), warnings = check.Warnings();
		if (errors > 0) {
			Say(file + " is not reloaded: the stage plays on as it was (mend the errors above and save again)");
			const SFinding& first = *std::find_if(check.m_Findings.begin(), check.m_Findings.end(),
			                                      [](const SFinding& finding) { return finding.m_bError; });
			game->SetDesignerLine(file + ": not reloaded, " + Count(errors, "error") + "; line " +
			                      std::to_string(first.m_nLine) + ": " + first.m_Text);
			m_Pending.clear();
			return;
		}
		// During the clear the next stage is read anew anyway: the change waits for it.
		if (!game->ReloadStage(m_Pending)) return;
		Say("reloaded " + file + " (" + Count(errors, "error") + ", " + Count(warnings, "warning") + ")");
		game->SetDesignerLine("reloaded " + file + ": " + Count(warnings, "warning"));
		// What the stage names may have changed with it.
		m_Watch.Watch(file);
		m_Pending.clear();
	}

	static std::string Count(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

	bool m_bEachFrame;
	CStageWatch m_Watch;
	const CGameScene* m_pScene = nullptr;
	int m_nStage = 0;
	std::vector<std::string> m_Pending;
};

// A script's copy lines, before the frame's events: the file takes the place of one of the content root (the
// current directory) in one step, as an editor that saves by renaming does. False with the reason.
bool CopyFiles(const std::vector<const CScriptCommand*>& commands, std::string* error) {
	for (const CScriptCommand* command : commands) {
		if (command->m_nAction != SCRIPT_COPY) continue;
		std::vector<uint8_t> bytes;
		if (!ReadWholeFile(command->m_Path, &bytes)) {
			*error = "cannot read " + command->m_Path + " (line " + std::to_string(command->m_nLine) + ")";
			return false;
		}
		const std::string target = ResolvePath(command->m_Target);
		const std::string partial = target + ".partial";
		if (!WriteTextFile(partial, std::string(bytes.begin(), bytes.end())) ||
		    std::rename(partial.c_str(), target.c_str()) != 0) {
			std::remove(partial.c_str());
			*error = "cannot write " + command->m_Target + " in the content root (line " +
			         std::to_string(command->m_nLine) + ")";
			return false;
		}
	}
	return true;
}

// The stage a designer starts in, checked in the content root before the game starts: its number, or 0 with
// the reason in *error.
int StartStage(const char* argv0, const std::string& name, std::string* error) {
	const int number = StageNumberOfName(name);
	if (number == 0) {
		*error = "\"" + name + "\" is not a stage name (Stage1, Stage2, ...)";
		return 0;
	}
	if (!ChooseContentRoot(argv0)) {
		*error = "no content folder (Data/) found";
		return 0;
	}
	const int last = ReadLastStage(nullptr);
	if (!IsFile(StageFile(number))) {
		*error = StageFile(number) + " is not in the content root " + std::filesystem::current_path().string();
		return 0;
	}
	if (number > last) {
		*error = "Data/Game.txt plays " + std::to_string(last) + " stages: LastStage{ " + std::to_string(number) +
		         " } there plays " + StageName(number);
		return 0;
	}
	return number;
}

// A folder that holds Data/ is a content root: pictures and console files written there would mix with the
// game's own files (and a console.txt of the content root would be written over).
bool IsContentRoot(const std::filesystem::path& folder) {
	std::error_code error;
	return std::filesystem::is_directory(ResolvePath((folder / "Data").string()), error);
}

bool HasOutput(const CInputScript& script) {
	for (const CScriptCommand& command : script.m_Commands) {
		if (command.m_nAction == SCRIPT_SHOT || command.m_nAction == SCRIPT_CONSOLE) return true;
	}
	return false;
}

// A script played a frame at a time: Start reads it and starts the game,
// each PlayFrame plays the next frame (its pad, keys and mouse, the update
// and the draw, its sound into the mix, then its pictures, console files and
// checks), and Finish ends the game. Every step answers the runner's exit
// code, EXIT_DONE while all is well.
class CScriptPlay {
public:
	CScriptPlay(const char* argv0, const SRunOptions& run) : m_pArgv0(argv0), m_Run(run) {}

	int Start();
	bool HasFramesLeft() const { return m_nFrame <= m_nLast; }
	int PlayFrame();
	int Finish();

private:
	int Stop(int code) {
		m_App.GetConsole()->SetCapture(nullptr);
		return code;
	}

	const char* m_pArgv0;
	SRunOptions m_Run;
	CInputScript m_Script;
	std::string m_Console;
	std::string m_MixPath;
	CAlwaysWaitClock m_Clock;
	CMixFile m_Mix;
	std::vector<float> m_Mixed;
	CApplication m_App;
	CDevice* m_pDevice = nullptr;
	CSoundManager* m_pSound = nullptr;
	int m_nFrame = 0;
	int m_nLast = -1;
	// The keys the script holds carry over from frame to frame; presses and motion do not.
	CFrameInput m_Input;
	CVirtualPad m_Pad;
	CLiveReload m_Reload{true};
};

int CScriptPlay::Start() {
	std::ifstream in(m_Run.m_Script, std::ios::binary);
	if (!in) {
		Say("cannot read the script " + m_Run.m_Script);
		return EXIT_BAD_SCRIPT;
	}
	std::stringstream text;
	text << in.rdbuf();
	std::string error;
	if (!m_Script.Parse(text.str(), &error)) {
		Say(m_Run.m_Script + ": " + error);
		return EXIT_BAD_SCRIPT;
	}
	// Before the game moves into its content folder.
	const std::filesystem::path outDir = std::filesystem::absolute(m_Run.m_OutDir.empty() ? "." : m_Run.m_OutDir);
	if (HasOutput(m_Script) && IsContentRoot(outDir)) {
		Say(outDir.lexically_normal().string() +
		    " is a content root (it holds Data/): its pictures and console files would land among the game's "
		    "files; give another folder with --out DIR");
		return EXIT_BAD_SCRIPT;
	}
	m_Script.ResolveOutputPaths(outDir.string());
	m_MixPath = m_Run.m_Mix.empty() ? std::string() : std::filesystem::absolute(m_Run.m_Mix).string();
	m_Script.ResolveInputPaths(std::filesystem::current_path().string());
	const std::string stage = m_Run.m_Stage.empty() ? m_Script.m_Stage : m_Run.m_Stage;
	int firstStage = 0;
	if (!stage.empty()) {
		firstStage = StartStage(m_pArgv0, stage, &error);
		if (!firstStage) {
			Say(error);
			return EXIT_BAD_SCRIPT;
		}
	}

	CStartOptions options;
	options.m_nFullscreen = m_Script.m_nAnswer;
	options.m_bFixedSeed = true;
	options.m_nSeed = m_Script.m_nSeed;
	options.m_bLiveInput = false;
	options.m_bFollowFocus = false;
	options.m_pClock = m_Run.m_bPaced ? nullptr : &m_Clock;
	options.m_nFirstStage = firstStage;
	options.m_nCaptureRate = m_MixPath.empty() ? 0 : kMixRate;

	if (!m_MixPath.empty()) {
		MakeParentFolder(m_MixPath);
		if (!m_Mix.Open(m_MixPath, kMixRate)) {
			Say("cannot write the mix " + m_MixPath);
			return EXIT_NO_OUTPUT;
		}
	}

	m_App.GetConsole()->SetCapture(&m_Console);
	const EStartResult result = m_App.Start(m_pArgv0, options);
	if (result != START_OK) return StartFailure(result);
	m_pSound = m_App.GetSoundManager();
	if (m_Mix.IsOpen() && !m_pSound->IsInitialised()) {
		Say("no sound output to mix into could be made");
		return EXIT_NO_START;
	}
	m_pDevice = m_App.GetServices().m_pDevice;
	m_nLast = m_Script.GetLastFrame();
	return EXIT_DONE;
}

int CScriptPlay::PlayFrame() {
	const int frame = m_nFrame++;
	CConsole* gameConsole = m_App.GetConsole();
	const std::vector<const CScriptCommand*> commands = m_Script.GetCommands(frame);
	std::string error;
	if (!CopyFiles(commands, &error)) {
		Say(error);
		return Stop(EXIT_NO_OUTPUT);
	}
	// A copy before this frame is seen by its update, as a designer's save would be by the next look.
	if (m_Run.m_bWatch) m_Reload.Step(m_App, frame);
	if (!MovePad(commands, &m_Pad)) {
		Say("no virtual gamepad could be plugged in at frame " + std::to_string(frame));
		return Stop(EXIT_NO_START);
	}
	if (!m_App.PumpEvents()) {
		Say("the game ended by itself after frame " + std::to_string(frame - 1) + ", before the script's end (frame " +
		    std::to_string(m_nLast) + ")");
		return Stop(EXIT_GAME_ENDED);
	}
	m_Input.BeginNextFrame();
	for (const CScriptCommand* command : commands) {
		if (command->m_nAction == SCRIPT_DOWN) m_Input.SetDown(command->m_nKey, true);
		if (command->m_nAction == SCRIPT_UP) m_Input.SetDown(command->m_nKey, false);
		if (command->m_nAction == SCRIPT_MOUSE) {
			m_Input.m_nCursorDx += command->m_nDx;
			m_Input.m_nCursorDy += command->m_nDy;
		}
	}
	// What the options screen would change, before the frame is updated and drawn.
	for (const CScriptCommand* command : commands) {
		if (command->m_nAction == SCRIPT_PICTURE)
			m_pDevice->SetPictureMode(static_cast<EPictureMode>(command->m_nMode));
		if (command->m_nAction == SCRIPT_FULLSCREEN) m_App.GetWindow()->SetFullscreen(command->m_nMode != 0);
	}
	const bool undrawn = (m_Run.m_nSkipDrawEvery > 0 && frame % m_Run.m_nSkipDrawEvery == m_Run.m_nSkipDrawEvery - 1) ||
	                     (m_Run.m_nDrawEvery > 0 && frame % m_Run.m_nDrawEvery != 0);
	if (undrawn && !HasShot(commands)) m_Clock.MakeNextPassLate();
	// The pad's keys are held only while the pad holds them, so they join a copy.
	CFrameInput frameInput = m_Input;
	m_App.GetWindow()->AddPadInput(&frameInput);
	// Only a frame with a shot is read back: reading waits for the drawing, which the game itself never does.
	m_pDevice->SetFrameCapture(HasShot(commands));
	m_App.RunPass(frameInput);
	if (m_Mix.IsOpen()) {
		// A pass is one period of the loop, whether or not it was drawn.
		const int frames = CMixFile::FramesOfPass(static_cast<uint64_t>(frame), kMixRate, kPassMs);
		m_Mixed.resize(2 * static_cast<size_t>(frames));
		m_pSound->RenderMix(m_Mixed.data(), frames);
		if (!m_Mix.Write(m_Mixed)) {
			Say("cannot write the mix " + m_MixPath);
			return EXIT_NO_OUTPUT;
		}
	}
	for (const CScriptCommand* command : commands) {
		if (command->m_nAction == SCRIPT_SHOT) {
			CImage image;
			MakeParentFolder(command->m_Path);
			if (!m_pDevice->ReadFrame(&image) || !SaveImagePNG(command->m_Path, image)) {
				Say("cannot write the screenshot " + command->m_Path);
				return EXIT_NO_OUTPUT;
			}
		}
		// After the frame's update and draw: where the gameplay sequence stands.
		if (command->m_nAction == SCRIPT_RANDOM)
			gameConsole->Printf("random %d\n", m_App.GetServices().m_pRandom->Next());
		if (command->m_nAction == SCRIPT_SCENE)
			gameConsole->Printf("scene %d\n", m_App.GetSceneManager()->GetSceneId());
		if (command->m_nAction == SCRIPT_CONSOLE && !WriteTextFile(command->m_Path, m_Console)) {
			Say("cannot write the console output " + command->m_Path);
			return EXIT_NO_OUTPUT;
		}
		if (command->m_nAction == SCRIPT_EXPECT && m_Console.find(command->m_Path) == std::string::npos) {
			Say(m_Run.m_Script + ": line " + std::to_string(command->m_nLine) + ": the console has not printed \"" +
			    command->m_Path + "\" by frame " + std::to_string(frame));
			return Stop(EXIT_NOT_SEEN);
		}
	}
	return EXIT_DONE;
}
int CScriptPlay::Finish() {
	Stop(EXIT_DONE);
	m_App.Shutdown();
	if (m_Mix.IsOpen() && !m_Mix.Close()) {
		Say("cannot write the mix " + m_MixPath);
		return EXIT_NO_OUTPUT;
	}
	return EXIT_DONE;
}

// Where the display runs the loop (the browser), a pass plays the frames
// that fit in this much of the display frame, at least one.
constexpr uint32_t kFramesBudgetMs = 12;

// Where nothing receives the runner's exit code (a page in the browser), its
// last line says it.
int Ended(int code) {
	if (IsLoopPacedByDisplay()) {
		std::printf("runner: end %d\n", code);
		std::fflush(stdout);
	}
	return code;
}

// Plays the script through the main loop and answers the exit code. Where
// the display runs the loop (the browser) it returns only when the game could
// not start; the rest of the run's end is told by Ended.
int Play(const char* argv0, const SRunOptions& run) {
	struct SRun {
		SRun(const char* argv0, const SRunOptions& run) : m_Play(argv0, run) {}
		CScriptPlay m_Play;
		int m_nCode = EXIT_DONE;
	};
	auto state = std::make_shared<SRun>(argv0, run);
	state->m_nCode = state->m_Play.Start();
	if (state->m_nCode != EXIT_DONE) return state->m_nCode;
	const bool paced = IsLoopPacedByDisplay();
	auto pass = [state, paced] {
		const uint32_t start = GetTicks();
		do {
			if (!state->m_Play.HasFramesLeft()) return false;
			state->m_nCode = state->m_Play.PlayFrame();
			if (state->m_nCode != EXIT_DONE) return false;
		} while (paced && GetTicks() - start < kFramesBudgetMs);
		return true;
	};
	RunMainLoop(pass, [state] {
		// A run stopped early leaves the game as it was; the application lets it go.
		if (state->m_nCode == EXIT_DONE) state->m_nCode = state->m_Play.Finish();
		Ended(state->m_nCode);
	});
	return state->m_nCode;
}

// Plays by hand until the game ends, writing what was played as a script when asked.
int PlayByHand(const char* argv0, const SRunOptions& run) {
	const std::string out = run.m_Record.empty() ? std::string() : std::filesystem::absolute(run.m_Record).string();
	int firstStage = 0;
	if (!run.m_Stage.empty()) {
		std::string error;
		firstStage = StartStage(argv0, run.m_Stage, &error);
		if (!firstStage) {
			Say(error);
			return EXIT_BAD_SCRIPT;
		}
	}
	const uint32_t seed = 1;
	CStartOptions options;
	options.m_nFullscreen = run.m_nAnswer;
	options.m_bFixedSeed = true;
	options.m_nSeed = seed;
	options.m_nFirstStage = firstStage;

	CApplication app;
	const EStartResult result = app.Start(argv0, options);
	if (result != START_OK) return StartFailure(result);

	CScriptRecorder recorder(app.GetWindow()->IsFullscreen() ? FULLSCREEN_YES : FULLSCREEN_NO, seed,
	                         firstStage ? StageName(firstStage) : std::string());
	int frame = 0;
	CLiveReload reload(false);
	while (app.PumpEvents()) {
		if (run.m_bWatch) reload.Step(app, frame);
		app.RunPass();
		recorder.RecordFrame(frame, app.WasLastPassUpdated() ? app.GetLastInput() : CFrameInput());
		++frame;
	}
	app.Shutdown();
	if (out.empty()) return EXIT_DONE;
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

bool ParseEvery(const char* text, int* out) {
	char* end = nullptr;
	const long every = std::strtol(text, &end, 10);
	if (*end != '\0' || every < 1 || every > kMaxSkipDrawEvery) return false;
	*out = static_cast<int>(every);
	return true;
}

int RunCommandLine(int argc, char** argv) {
	if (argc == 3 && std::strcmp(argv[1], "--baseline") == 0) {
		const double seconds = std::atof(argv[2]);
		if (seconds <= 0.0) return PrintUsage();
		return Baseline(seconds);
	}
	SRunOptions run;
	bool answerGiven = false;
	for (int i = 1; i < argc; ++i) {
		const std::string arg = argv[i];
		const bool hasValue = i + 1 < argc;
		if (arg == "--paced") {
			run.m_bPaced = true;
		} else if ((arg == "--skip-draw" || arg == "--draw-every") && hasValue) {
			if (!ParseEvery(argv[++i], arg == "--skip-draw" ? &run.m_nSkipDrawEvery : &run.m_nDrawEvery))
				return PrintUsage();
		} else if (arg == "--mix" && hasValue) {
			run.m_Mix = argv[++i];
		} else if (arg == "--out" && hasValue) {
			run.m_OutDir = argv[++i];
		} else if (arg == "--watch") {
			run.m_bWatch = true;
		} else if (arg == "--stage" && hasValue) {
			run.m_Stage = argv[++i];
		} else if (arg == "--record" && hasValue) {
			run.m_Record = argv[++i];
		} else if (arg == "--answer" && hasValue) {
			const std::string answer = argv[++i];
			if (answer == "yes") run.m_nAnswer = FULLSCREEN_YES;
			else if (answer == "no") run.m_nAnswer = FULLSCREEN_NO;
			else return PrintUsage();
			answerGiven = true;
		} else if (!arg.empty() && arg[0] != '-' && run.m_Script.empty()) {
			run.m_Script = arg;
		} else {
			return PrintUsage();
		}
	}
	const bool byHand = run.m_Script.empty();
	const bool scriptOptions =
	    run.m_bPaced || run.m_nSkipDrawEvery || run.m_nDrawEvery || !run.m_OutDir.empty() || !run.m_Mix.empty();
	if (byHand) {
		if (scriptOptions || (run.m_Record.empty() && run.m_Stage.empty() && !run.m_bWatch)) return PrintUsage();
		return PlayByHand(argv[0], run);
	}
	// A script has its own answer and records nothing.
	if (!run.m_Record.empty() || answerGiven || (run.m_nSkipDrawEvery && run.m_nDrawEvery)) return PrintUsage();
	return Play(argv[0], run);
}

}  // namespace

int main(int argc, char** argv) { return Ended(RunCommandLine(argc, argv)); }
