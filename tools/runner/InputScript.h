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
//   at 30 down W         key W goes down before frame 30 is updated
//   at 90 up W           ... and up again before frame 90
//   at 40 mouse 25 0     the mouse moves 25 pixels right before frame 40
//   at 60 shot title.png the picture of frame 60, once it is drawn
//   at 61 console out.txt everything the game printed up to the end of frame 61
//   at 199 random        prints the gameplay generator's next number (a replay check)
//   at 200 end           the run ends after frame 200
//
// Frames count the updates of the frame loop from 0. Keys: W A S D Q Z Space
// Return Escape Up Down Left Right LButton (letter case does not matter).
enum EScriptAction {
	SCRIPT_DOWN,
	SCRIPT_UP,
	SCRIPT_MOUSE,
	SCRIPT_SHOT,
	SCRIPT_CONSOLE,
	SCRIPT_RANDOM,
	SCRIPT_END,
};

struct CScriptCommand {
	int m_nFrame = 0;
	EScriptAction m_nAction = SCRIPT_END;
	int m_nKey = 0;
	int m_nDx = 0;
	int m_nDy = 0;
	std::string m_Path;
	int m_nLine = 0;
};

class CInputScript {
public:
	// False with "line N: what is wrong" in *error; the script is then unchanged.
	bool Parse(const std::string& text, std::string* error);
	// Output paths of shot and console lines made absolute against `base`, so
	// that they still name the same files after the game changes directory.
	void ResolveOutputPaths(const std::string& base);
	// The frame after which the run ends: its end line, or else its last command.
	int GetLastFrame() const;
	// The commands of one frame, in the order written.
	std::vector<const CScriptCommand*> GetCommands(int frame) const;
	std::string ToText() const;

	EFullscreenAnswer m_nAnswer = FULLSCREEN_NO;
	uint32_t m_nSeed = 1;
	// Sorted by frame; commands of one frame keep their written order.
	std::vector<CScriptCommand> m_Commands;
};

// The key code of a script key name, or -1.
int ScriptKeyFromName(const std::string& name);
// The script name of a key code, or null for keys the game does not read.
const char* ScriptKeyName(int key);
// Every key code a script can name.
const std::vector<int>& ScriptKeys();

// Writes a script while a person plays: each frame, what changed in the keys
// and how far the mouse moved since the frame before.
class CScriptRecorder {
public:
	CScriptRecorder(EFullscreenAnswer answer, uint32_t seed);

	// Called with the record each frame's update was given.
	void RecordFrame(int frame, const CFrameInput& input);
	void Finish(int lastFrame);
	const CInputScript& GetScript() const { return m_Script; }

private:
	CInputScript m_Script;
	std::vector<bool> m_KeysDown;
};
