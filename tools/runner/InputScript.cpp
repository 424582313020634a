/*
 * Reads a text script of timed input into a list of commands, writes such a list back as text, and
 * builds one from live input. CInputScript::Parse takes the text line by line: settings go through
 * ParseSetting, "at" lines through ParseAction, which passes the player's controls on to
 * ParseControlAction. CheckCommands then tests what no single line can show. After that the
 * Resolve methods fix relative paths and GetCommands gives the commands of one frame.
 * CScriptRecorder goes the other way, turning changes between frames into commands, with Finish
 * called last.
 */
#include "runner/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/Gamepad.h"
#include "platform/Input.h"
#include "platform/KeyNames.h"
#include "platform/PictureMode.h"

namespace {

// A key code or pad button and its name in scripts.
struct SCodeName {
	int m_nCode;
	const char* m_pName;
};

// Serves both directions, reading a script and writing one. ParseControlAction searches it before
// the keyboard names, so an entry here hides a key of the same name.
constexpr SCodeName kPadButtonNames[] = {
    {PAD_A, "PadA"},
    {PAD_B, "PadB"},
    {PAD_X, "PadX"},
    {PAD_Y, "PadY"},
    {PAD_BACK, "PadBack"},
    {PAD_START, "PadStart"},
    {PAD_LEFT_SHOULDER, "PadLB"},
    {PAD_RIGHT_SHOULDER, "PadRB"},
    {PAD_DPAD_UP, "PadUp"},
    {PAD_DPAD_DOWN, "PadDown"},
    {PAD_DPAD_LEFT, "PadLeft"},
    {PAD_DPAD_RIGHT, "PadRight"},
};

// Frames and mouse steps beyond these are typing mistakes, not playthroughs.
constexpr long long kMaxFrame = 100000000;
// Both limits fit an int, so the casts after ParseNumber lose nothing.
constexpr long long kMaxMouseStep = 100000;

// Compares without regard to case, and both strings must end together: "pada" matches "PadA",
// "Pad" does not. The casts are needed because tolower is undefined for negative char values.
bool SameLetters(const std::string& a, const char* b) {
	size_t i = 0;
	for (; i < a.size() && b[i]; ++i) {
		if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
			return false;
	}
	return i == a.size() && !b[i];
}

// Gives -1 for an unknown name; ParseControlAction relies on that to go on to the keyboard names.
template <size_t N>
int CodeFromName(const SCodeName (&table)[N], const std::string& name) {
	for (const SCodeName& entry : table) {
		if (SameLetters(name, entry.m_pName)) return entry.m_nCode;
	}
	return -1;
}

template <size_t N>
const char* NameOfCode(const SCodeName (&table)[N], int code) {
	for (const SCodeName& entry : table) {
		if (entry.m_nCode == code) return entry.m_pName;
	}
	return nullptr;
}

// Accepts a decimal number only when it fills the whole text and lies within low and high, both
// included: "12x" and an empty text fail. out is left untouched on failure.
bool ParseNumber(const std::string& text, long long low, long long high, long long* out) {
	if (text.empty()) return false;
	// strtoll reports an overflow through errno and does not clear it on success, so an old error
	// would spoil a good number.
	errno = 0;
	char* end = nullptr;
	const long long value = std::strtoll(text.c_str(), &end, 10);
	if (errno != 0 || *end != '\0' || value < low || value > high) return false;
	*out = value;
	return true;
}

// The carriage return counts as a blank, so scripts with Windows line ends read the same. A text
// of blanks gives an empty string.
std::string Trim(const std::string& text) {
	const size_t first = text.find_first_not_of(" \t\r");
	if (first == std::string::npos) return std::string();
	const size_t last = text.find_last_not_of(" \t\r");
	return text.substr(first, last - first + 1);
}

// Gives the word that ParseAction reads back. Keys and pad buttons share "down" and "up", and plug
// and unplug share "pad"; the word ToText writes next tells them apart.
const char* ActionName(EScriptAction action) {
	switch (action) {
		case SCRIPT_DOWN:
			return "down";
		case SCRIPT_UP:
			return "up";
		case SCRIPT_MOUSE:
			return "mouse";
		case SCRIPT_SHOT:
			return "shot";
		case SCRIPT_CONSOLE:
			return "console";
		case SCRIPT_RANDOM:
			return "random";
		case SCRIPT_SCENE:
			return "scene";
		case SCRIPT_END:
			return "end";
		case SCRIPT_EXPECT:
			return "expect";
		case SCRIPT_COPY:
			return "copy";
		case SCRIPT_PAD_PLUG:
		case SCRIPT_PAD_UNPLUG:
			return "pad";
		case SCRIPT_PAD_DOWN:
			return "down";
		case SCRIPT_PAD_UP:
			return "up";
		case SCRIPT_PAD_STICK:
			return "stick";
		case SCRIPT_PAD_TRIGGER:
			return "trigger";
		case SCRIPT_PICTURE:
			return "picture";
		case SCRIPT_FULLSCREEN:
			return "fullscreen";
	}
	return "";
}

// A stick or trigger position: a number within [low, 1].
bool ParsePosition(const std::string& text, float low, float* out) {
	if (text.empty()) return false;
	errno = 0;
	char* end = nullptr;
	const float value = std::strtof(text.c_str(), &end);
	// Written as a negated range test so that "nan", which strtof accepts, is refused as well: a
	// comparison with NaN is false.
	if (errno != 0 || *end != '\0' || !(value >= low && value <= 1.0f)) return false;
	*out = value;
	return true;
}

// Unlike key and button names, the side must be written in lower case.
bool ParseSide(const std::string& text, EPadSide* side) {
	if (text == "left") *side = PAD_SIDE_LEFT;
	else if (text == "right") *side = PAD_SIDE_RIGHT;
	else return false;
	return true;
}

// The controls a player holds: keys and buttons, the pad's plug, its sticks and triggers, the mouse.
bool IsControlAction(const std::string& action) {
	return action == "down" || action == "up" || action == "pad" || action == "stick" || action == "trigger" ||
	       action == "mouse";
}

// A control's command from its words; false with the reason.
bool ParseControlAction(const std::string& action, const std::vector<std::string>& args, CScriptCommand* command,
                        std::string* reason) {
	if (action == "down" || action == "up") {
		command->m_nAction = action == "down" ? SCRIPT_DOWN : SCRIPT_UP;
		// The comma operator stores the reason first and then returns false; the error returns
		// below use the same form.
		if (args.size() != 1) return *reason = "\"" + action + "\" takes one key name", false;
		// The pad table is tried first and, on a match, changes the action to its pad form. "down
		// PadA" thus becomes SCRIPT_PAD_DOWN with a button, while other names are looked up as
		// keys.
		command->m_nButton = ScriptPadButtonFromName(args[0]);
		if (command->m_nButton >= 0) {
			command->m_nAction = action == "down" ? SCRIPT_PAD_DOWN : SCRIPT_PAD_UP;
			return true;
		}
		command->m_nKey = ScriptKeyFromName(args[0]);
		if (command->m_nKey < 0) return *reason = "unknown key \"" + args[0] + "\"", false;
		return true;
	}
	if (action == "pad") {
		if (args.size() == 1 && args[0] == "plug") command->m_nAction = SCRIPT_PAD_PLUG;
		else if (args.size() == 1 && args[0] == "unplug") command->m_nAction = SCRIPT_PAD_UNPLUG;
		else return *reason = "\"pad\" takes plug or unplug", false;
		return true;
	}
	if (action == "stick") {
		command->m_nAction = SCRIPT_PAD_STICK;
		if (args.size() != 3 || !ParseSide(args[0], &command->m_nSide) ||
		    !ParsePosition(args[1], -1.0f, &command->m_fX) || !ParsePosition(args[2], -1.0f, &command->m_fY))
			return *reason = "\"stick\" takes left or right and x y from -1 to 1", false;
		return true;
	}
	if (action == "trigger") {
		command->m_nAction = SCRIPT_PAD_TRIGGER;
		// A trigger moves along one axis, so its position is kept in m_fX and m_fY is not set.
		if (args.size() != 2 || !ParseSide(args[0], &command->m_nSide) || !ParsePosition(args[1], 0.0f, &command->m_fX))
			return *reason = "\"trigger\" takes left or right and a position from 0 to 1", false;
		return true;
	}
	if (action == "mouse") {
		command->m_nAction = SCRIPT_MOUSE;
		long long dx = 0, dy = 0;
		if (args.size() != 2 || !ParseNumber(args[0], -kMaxMouseStep, kMaxMouseStep, &dx) ||
		    !ParseNumber(args[1], -kMaxMouseStep, kMaxMouseStep, &dy))
			return *reason = "\"mouse\" takes two whole numbers of pixels (dx dy)", false;
		command->m_nDx = static_cast<int>(dx);
		command->m_nDy = static_cast<int>(dy);
		return true;
	}
	*reason = "unknown command \"" + action + "\"";
	return false;
}

// One "at" line after its frame number; false with the reason.
bool ParseAction(std::istringstream& words, const std::string& rest, CScriptCommand* command, std::string* reason) {
	std::string action;
	words >> action;
	std::vector<std::string> args;
	for (std::string word; words >> word;) args.push_back(word);

	if (IsControlAction(action)) return ParseControlAction(action, args, command, reason);
	if (action == "shot" || action == "console") {
		// The action is the first word of rest, so find meets it before any repeat in the file
		// name: " shot my shot.png" gives "my shot.png".
		command->m_nAction = action == "shot" ? SCRIPT_SHOT : SCRIPT_CONSOLE;
		// The rest of the line, so that a file name may hold spaces.
		command->m_Path = Trim(rest.substr(rest.find(action) + action.size()));
		if (command->m_Path.empty()) return *reason = "\"" + action + "\" takes a file name", false;
		return true;
	}
	if (action == "expect") {
		command->m_nAction = SCRIPT_EXPECT;
		// The rest of the line, so that the words may hold spaces.
		command->m_Path = Trim(rest.substr(rest.find(action) + action.size()));
		if (command->m_Path.empty()) return *reason = "\"expect\" takes the words the console must have printed", false;
		return true;
	}
	if (action == "copy") {
		command->m_nAction = SCRIPT_COPY;
		// Both paths are single words here, so neither can hold a space.
		if (args.size() != 2) return *reason = "\"copy\" takes a file and the content root's file it replaces", false;
		command->m_Path = args[0];
		command->m_Target = args[1];
		// The copy lands in the content root and nowhere else.
		const std::filesystem::path target(args[1]);
		// Whole path parts are compared, so "a..b" is allowed, while "x/../y" is refused even
		// though it would end up inside the root.
		bool inside = !target.is_absolute() && !target.empty();
		for (const std::filesystem::path& part : target) inside = inside && part != "..";
		if (!inside)
			return *reason = "\"copy\" replaces a file of the content root: a path inside it, without \"..\"", false;
		return true;
	}
	if (action == "random" || action == "scene") {
		command->m_nAction = action == "random" ? SCRIPT_RANDOM : SCRIPT_SCENE;
		if (!args.empty()) return *reason = "\"" + action + "\" takes nothing", false;
		return true;
	}
	if (action == "picture") {
		command->m_nAction = SCRIPT_PICTURE;
		EPictureMode mode = PICTURE_AUTO;
		if (args.size() != 1 || !PictureModeFromName(args[0], &mode))
			return *reason = "\"picture\" takes auto, fast or sharp", false;
		command->m_nMode = static_cast<int>(mode);
		return true;
	}
	if (action == "fullscreen") {
		command->m_nAction = SCRIPT_FULLSCREEN;
		if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
			return *reason = "\"fullscreen\" takes on or off", false;
		// m_nMode serves two commands: the picture mode for "picture", 1 or 0 for "fullscreen".
		// The action tells which it is.
		command->m_nMode = args[0] == "on" ? 1 : 0;
		return true;
	}
	if (action == "end") {
		command->m_nAction = SCRIPT_END;
		if (!args.empty()) return *reason = "\"end\" takes nothing", false;
		return true;
	}
	*reason = action.empty() ? "\"at\" needs a command after the frame" : "unknown command \"" + action + "\"";
	return false;
}

}  // namespace

int ScriptKeyFromName(const std::string& name) { return KeyFromName(name); }

const char* ScriptKeyName(int key) { return KeyName(key); }

int ScriptPadButtonFromName(const std::string& name) { return CodeFromName(kPadButtonNames, name); }

const char* ScriptPadButtonName(int button) { return NameOfCode(kPadButtonNames, button); }

std::vector<int> ScriptKeys() { return NamedKeys(); }

namespace {

// A line that sets the script's answer, seed or stage, after its keyword; false with the reason.
bool ParseSetting(const std::string& keyword, std::istringstream& words, CInputScript* script, std::string* reason) {
	std::string value;
	words >> value;
	if (keyword == "answer") {
		if (value == "yes") script->m_nAnswer = FULLSCREEN_YES;
		else if (value == "no") script->m_nAnswer = FULLSCREEN_NO;
		else return *reason = "\"answer\" is yes or no", false;
		if (words >> value) return *reason = "\"answer\" takes one word", false;
		return true;
	}
	if (keyword == "seed") {
		long long seed = 0;
		// The limit is the largest 32-bit unsigned value. Reading through long long lets a larger
		// number be refused instead of wrapping round in the cast.
		if (!ParseNumber(value, 0, 4294967295LL, &seed))
			return *reason = "\"seed\" takes a whole number from 0 to 4294967295", false;
		if (words >> value) return *reason = "\"seed\" takes one number", false;
		script->m_nSeed = static_cast<uint32_t>(seed);
		return true;
	}
	if (value.empty()) return *reason = "\"stage\" takes a stage name (Stage2)", false;
	// When nothing follows, the failed read leaves value as it was, so the stage name is still
	// there for the next line.
	if (words >> value) return *reason = "\"stage\" takes one name", false;
	script->m_Stage = value;
	return true;
}

// What only the whole script shows: a command after the end, a pad's control while no pad is plugged in.
// False with the reason and the line it is on.
bool CheckCommands(const CInputScript& script, int* line, std::string* reason) {
	const int last = script.GetLastFrame();
	bool plugged = false;
	for (const CScriptCommand& command : script.m_Commands) {
		*line = command.m_nLine;
		// Commands on the end frame itself are allowed, even on lines below the end: with "at 50
		// end", a shot at 50 passes and one at 51 fails.
		if (command.m_nFrame > last) {
			*reason = "frame " + std::to_string(command.m_nFrame) + " comes after the end (frame " +
			          std::to_string(last) + ")";
			return false;
		}
		// A control of a pad that is not plugged in would do nothing: a mistake in the script.
		const bool padControl = command.m_nAction == SCRIPT_PAD_DOWN || command.m_nAction == SCRIPT_PAD_UP ||
		                        command.m_nAction == SCRIPT_PAD_STICK || command.m_nAction == SCRIPT_PAD_TRIGGER;
		if (padControl && !plugged) {
			*reason =
			    "the pad is not plugged in at frame " + std::to_string(command.m_nFrame) + " (\"pad plug\" first)";
			return false;
		}
		if (command.m_nAction == SCRIPT_PAD_PLUG) plugged = true;
		if (command.m_nAction == SCRIPT_PAD_UNPLUG) plugged = false;
	}
	return true;
}

}  // namespace

bool CInputScript::Parse(const std::string& text, std::string* error) {
	// Everything is read into a local script and moved over at the very end, so a failed Parse
	// leaves this object as it was.
	CInputScript parsed;
	std::istringstream lines(text);
	std::string line;
	int lineNumber = 0;
	int endLine = 0;
	// The frame and line of the latest "at" line: frames go forward through the script.
	int latestFrame = 0;
	int latestLine = 0;
	// Reads lineNumber through a reference, so the message names whichever line is current when it
	// is called.
	auto fail = [&](const std::string& reason) {
		if (error) *error = "line " + std::to_string(lineNumber) + ": " + reason;
		return false;
	};

	std::string reason;
	while (std::getline(lines, line)) {
		++lineNumber;
		const size_t hash = line.find('#');
		// Cut before anything else is read, and without regard to quotes, so file names and
		// expected words cannot contain a '#'.
		if (hash != std::string::npos) line.erase(hash);
		line = Trim(line);
		if (line.empty()) continue;

		std::istringstream words(line);
		std::string keyword;
		words >> keyword;
		if (keyword == "answer" || keyword == "seed" || keyword == "stage") {
			if (!ParseSetting(keyword, words, &parsed, &reason)) return fail(reason);
			continue;
		}
		if (keyword != "at") return fail("unknown line \"" + keyword + "\" (expected answer, seed, stage or at)");

		std::string value;
		words >> value;
		long long frame = 0;
		if (!ParseNumber(value, 0, kMaxFrame, &frame)) return fail("\"at\" takes a frame number from 0");
		// latestLine is 0 until the first "at" line. Equal frames pass, and their commands keep
		// the order of the lines; only a step back is an error.
		if (latestLine && frame < latestFrame) {
			return fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(latestFrame) +
			            " of line " + std::to_string(latestLine) + ": write the lines in the order of their frames");
		}
		latestFrame = static_cast<int>(frame);
		latestLine = lineNumber;
		CScriptCommand command;
		command.m_nFrame = static_cast<int>(frame);
		command.m_nLine = lineNumber;
		// The keyword "at" holds no digits, so the first match of value is the frame number
		// itself.
		const std::string rest = line.substr(line.find(value) + value.size());
		if (!ParseAction(words, rest, &command, &reason)) return fail(reason);
		if (command.m_nAction == SCRIPT_END) {
			if (endLine) return fail("a second \"end\" (the first is on line " + std::to_string(endLine) + ")");
			endLine = lineNumber;
		}
		parsed.m_Commands.push_back(command);
	}

	// CheckCommands overwrites lineNumber with the line of the command it refuses, so fail names
	// that line and not the last one read.
	if (!CheckCommands(parsed, &lineNumber, &reason)) return fail(reason);
	*this = std::move(parsed);
	return true;
}

// Joins relative shot and console paths to base and tidies them: base "out/run" with "../a.png"
// gives "out/a.png". Call it once, since with a relative base the result is still relative and a
// second call would join it again.
void CInputScript::ResolveOutputPaths(const std::string& base) {
	for (CScriptCommand& command : m_Commands) {
		if (command.m_nAction != SCRIPT_SHOT && command.m_nAction != SCRIPT_CONSOLE) continue;
		const std::filesystem::path path(command.m_Path);
		if (path.is_absolute()) continue;
		command.m_Path = (std::filesystem::path(base) / path).lexically_normal().string();
	}
}

// Touches the source of a copy and leaves m_Target alone, which is relative to the content root
// and not to base. As with the output paths, call it once.
void CInputScript::ResolveInputPaths(const std::string& base) {
	for (CScriptCommand& command : m_Commands) {
		if (command.m_nAction != SCRIPT_COPY || std::filesystem::path(command.m_Path).is_absolute()) continue;
		command.m_Path = (std::filesystem::path(base) / command.m_Path).lexically_normal().string();
	}
}

// The "end" command decides when there is one; otherwise it is the highest frame of all commands,
// or 0 for an empty script.
int CInputScript::GetLastFrame() const {
	int last = 0;
	for (const CScriptCommand& command : m_Commands) {
		if (command.m_nAction == SCRIPT_END) return command.m_nFrame;
		last = std::max(last, command.m_nFrame);
	}
	return last;
}

// The pointers lead into m_Commands, so they hold only as long as the script lives and its list is
// not changed. Commands of one frame come in script order.
std::vector<const CScriptCommand*> CInputScript::GetCommands(int frame) const {
	std::vector<const CScriptCommand*> commands;
	for (const CScriptCommand& command : m_Commands) {
		if (command.m_nFrame == frame) commands.push_back(&command);
	}
	return commands;
}

// Writes the line forms that Parse reads. Answer and seed are written even when they have their
// defaults, the stage only when it is set. Line numbers and comments of a parsed script are not
// kept.
std::string CInputScript::ToText() const {
	std::ostringstream out;
	// Any answer other than yes is written as "no", because the script knows just these two words.
	out << "answer " << (m_nAnswer == FULLSCREEN_YES ? "yes" : "no") << "\n";
	out << "seed " << m_nSeed << "\n";
	if (!m_Stage.empty()) out << "stage " << m_Stage << "\n";
	for (const CScriptCommand& command : m_Commands) {
		out << "at " << command.m_nFrame << " " << ActionName(command.m_nAction);
		switch (command.m_nAction) {
			case SCRIPT_DOWN:
			case SCRIPT_UP:
				out << " " << ScriptKeyName(command.m_nKey);
				break;
			case SCRIPT_MOUSE:
				out << " " << command.m_nDx << " " << command.m_nDy;
				break;
			case SCRIPT_SHOT:
			case SCRIPT_CONSOLE:
			case SCRIPT_EXPECT:
				out << " " << command.m_Path;
				break;
			case SCRIPT_COPY:
				out << " " << command.m_Path << " " << command.m_Target;
				break;
			case SCRIPT_RANDOM:
			case SCRIPT_SCENE:
			case SCRIPT_END:
				break;
			case SCRIPT_PAD_PLUG:
				out << " plug";
				break;
			case SCRIPT_PAD_UNPLUG:
				out << " unplug";
				break;
			case SCRIPT_PAD_DOWN:
			case SCRIPT_PAD_UP:
				out << " " << ScriptPadButtonName(command.m_nButton);
				break;
			case SCRIPT_PAD_STICK:
				out << (command.m_nSide == PAD_SIDE_LEFT ? " left " : " right ") << command.m_fX << " " << command.m_fY;
				break;
			case SCRIPT_PAD_TRIGGER:
				out << (command.m_nSide == PAD_SIDE_LEFT ? " left " : " right ") << command.m_fX;
				break;
			case SCRIPT_PICTURE:
				out << " " << PictureModeName(static_cast<EPictureMode>(command.m_nMode));
				break;
			case SCRIPT_FULLSCREEN:
				out << (command.m_nMode ? " on" : " off");
				break;
		}
		out << "\n";
	}
	return out.str();
}

// Starts with all keys up, so a key already held in the first recorded frame is written as a press
// there. m_KeysDown is indexed by key code.
CScriptRecorder::CScriptRecorder(EFullscreenAnswer answer, uint32_t seed, const std::string& stage)
    : m_KeysDown(kKeyCount, false) {
	m_Script.m_nAnswer = answer == FULLSCREEN_YES ? FULLSCREEN_YES : FULLSCREEN_NO;
	m_Script.m_nSeed = seed;
	m_Script.m_Stage = stage;
}

// Call it with rising frame numbers, because commands are appended as they come and Parse refuses
// a step back. It compares each key with the state of the previous call: a key held from frame 10
// to 19 gives "down" at 10 and "up" at 20, with nothing between.
void CScriptRecorder::RecordFrame(int frame, const CFrameInput& input) {
	for (int key : ScriptKeys()) {
		const bool down = input.IsDown(key);
		if (down == m_KeysDown[key]) continue;
		m_KeysDown[key] = down;
		CScriptCommand command;
		command.m_nFrame = frame;
		command.m_nAction = down ? SCRIPT_DOWN : SCRIPT_UP;
		command.m_nKey = key;
		m_Script.m_Commands.push_back(command);
	}
	// Mouse movement is a step and not a state, so it is written for each frame in which the
	// cursor moved.
	if (input.m_nCursorDx != 0 || input.m_nCursorDy != 0) {
		CScriptCommand command;
		command.m_nFrame = frame;
		command.m_nAction = SCRIPT_MOUSE;
		command.m_nDx = input.m_nCursorDx;
		command.m_nDy = input.m_nCursorDy;
		m_Script.m_Commands.push_back(command);
	}
}

// lastFrame must not lie before the last recorded frame, or the script's own text would be refused
// when parsed. Keys still held get no release.
void CScriptRecorder::Finish(int lastFrame) {
	CScriptCommand command;
	command.m_nFrame = lastFrame;
	command.m_nAction = SCRIPT_END;
	m_Script.m_Commands.push_back(command);
}
