#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/Input.h"

// A playthrough written as text, one command a line, `#` starting a comment:
//
//   answer no            the answer to the full-screen question (no, yes)
//   seed 1234            the random seed (1 when not given)
//   stage Stage2         the game starts in that stage instead of on the title (as --stage does)
//   at 30 down W         key W goes down before frame 30 is updated
//   at 90 up W           ... and up again before frame 90
//   at 40 mouse 25 0     the mouse moves 25 pixels right before frame 40
//   at 60 shot title.png the picture of frame 60, once it is drawn
//   at 61 console out.txt everything the game printed up to the end of frame 61
//   at 199 random        prints the gameplay generator's next number (a replay check)
//   at 199 scene         prints the scene that runs after the frame ("scene 1": title, "scene 2": game)
//   at 300 expect GameClear  the run fails unless the game has printed these words by the end of frame 300
//   at 300 copy moved.txt Data/Stage1.txt  before frame 300 the file (from where the runner was started)
//                        takes the place of a file of the content root, as a designer saving it would
//   at 0 picture fast    the picture mode from frame 0 on (auto, fast, sharp), as the options would set it
//   at 90 fullscreen on  the window enters desktop full screen before frame 90 (off: leaves it)
//   at 200 end           the run ends after frame 200
//
// and a gamepad (a virtual one, plugged in and pulled out by the script):
//
//   at 10 pad plug        the pad is plugged in before frame 10
//   at 30 down PadA       its A button goes down (up PadA: up again)
//   at 30 stick left 0 -1 its left stick is pushed fully forward, until moved again
//   at 40 stick right 1 0 the right stick fully to the right
//   at 50 trigger right 1 the right trigger fully in (trigger left ...)
//   at 90 pad unplug      the pad is pulled out
//
// Frames count the updates of the frame loop from 0, and the lines follow them: a line whose frame comes
// before the frame of a line above it is a mistake. Keys by the names of platform/KeyNames.h: letters
// and digits as themselves, Space Return Escape Up Down Left Right, LButton RButton MButton, F1 to F12,
// LShift, Keypad5 and the rest of that table; pad buttons: PadA PadB PadX PadY PadBack PadStart PadLB
// PadRB PadUp PadDown PadLeft PadRight (letter case does not matter). Sticks run from -1 to 1 (y
// downward), triggers from 0 to 1.
enum EScriptAction {
	SCRIPT_DOWN,
	SCRIPT_UP,
	SCRIPT_MOUSE,
	SCRIPT_SHOT,
	SCRIPT_CONSOLE,
	SCRIPT_RANDOM,
	SCRIPT_SCENE,
	SCRIPT_EXPECT,
	SCRIPT_COPY,
	SCRIPT_END,
	SCRIPT_PAD_PLUG,
	SCRIPT_PAD_UNPLUG,
	SCRIPT_PAD_DOWN,
	SCRIPT_PAD_UP,
	SCRIPT_PAD_STICK,
	SCRIPT_PAD_TRIGGER,
	SCRIPT_PICTURE,
	SCRIPT_FULLSCREEN,
};

// Which stick or trigger a pad command moves.
enum EPadSide {
	PAD_SIDE_LEFT,
	PAD_SIDE_RIGHT,
};

struct CScriptCommand {
	int m_nFrame = 0;
	EScriptAction m_nAction = SCRIPT_END;
	int m_nKey = 0;
	int m_nDx = 0;
	int m_nDy = 0;
	// Picture: the mode (EPictureMode); full screen: 1 on, 0 off.
	int m_nMode = 0;
	// Pad commands: the button, the side, and the stick's or trigger's position.
	int m_nButton = 0;
	EPadSide m_nSide = PAD_SIDE_LEFT;
	float m_fX = 0.0f;
	float m_fY = 0.0f;
	std::string m_Path;    // shot and console: the file; expect: the words; copy: the file copied
	std::string m_Target;  // copy: the file of the content root it takes the place of
	int m_nLine = 0;
};

class CInputScript {
public:
	// False with "line N: what is wrong" in *error; the script is then unchanged.
	bool Parse(const std::string& text, std::string* error);
	// Output paths of shot and console lines made absolute against `base`, so
	// that they still name the same files after the game changes directory.
	void ResolveOutputPaths(const std::string& base);
	// The same for the files that copy lines read.
	void ResolveInputPaths(const std::string& base);
	// The frame after which the run ends: its end line, or else its last command.
	int GetLastFrame() const;
	// The commands of one frame, in the order written.
	std::vector<const CScriptCommand*> GetCommands(int frame) const;
	std::string ToText() const;

	EFullscreenAnswer m_nAnswer = FULLSCREEN_NO;
	uint32_t m_nSeed = 1;
	// The stage the game starts in; empty: the title.
	std::string m_Stage;
	// In written order, which is the order of their frames.
	std::vector<CScriptCommand> m_Commands;
};

// The key code of a script key name, or -1 (the names of platform/KeyNames.h).
int ScriptKeyFromName(const std::string& name);
// The script name of a key code, or null for keys the game does not read.
const char* ScriptKeyName(int key);
// Every key code a script can name.
std::vector<int> ScriptKeys();
// The pad button (EPadButton) of a script name such as "PadA", or -1; and back.
int ScriptPadButtonFromName(const std::string& name);
const char* ScriptPadButtonName(int button);

// Writes a script while a person plays: each frame, what changed in the keys
// and how far the mouse moved since the frame before.
class CScriptRecorder {
public:
	// The stage is the one the play started in (empty: the title).
	CScriptRecorder(EFullscreenAnswer answer, uint32_t seed, const std::string& stage = std::string());

	// Called with the record each frame's update was given.
	void RecordFrame(int frame, const CFrameInput& input);
	void Finish(int lastFrame);
	const CInputScript& GetScript() const { return m_Script; }

private:
	CInputScript m_Script;
	std::vector<bool> m_KeysDown;
};
