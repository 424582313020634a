/*
 * Checks that a text script of timed input parses into a list of commands, that mistakes are
 * refused with the number of the faulty line, and that a script written out as text reads back the
 * same. Parsed commands are turned into short strings, so a whole script is compared with one
 * expected list. The gamepad, option and recorder tests feed ToText's output to a second Parse,
 * which holds writer and parser to one grammar. The path and key-name tests cover the directories
 * joined to file paths, and names turned into key codes and back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Gamepad.h"
#include "platform/Input.h"
#include "runner/InputScript.h"

namespace {

// One line per command, as the runner will act on them: "frame action args".
std::vector<std::string> Describe(const CInputScript& script) {
	// The words of a line are built from the fields its action uses. The switch has no default: an
	// action without a case yields just the frame and a space, so a new action needs its case here
	// before a test can compare it.
	std::vector<std::string> lines;
	for (const CScriptCommand& c : script.m_Commands) {
		std::string line = std::to_string(c.m_nFrame) + " ";
		switch (c.m_nAction) {
			case SCRIPT_DOWN:
				line += "down " + std::to_string(c.m_nKey);
				break;
			case SCRIPT_UP:
				line += "up " + std::to_string(c.m_nKey);
				break;
			case SCRIPT_MOUSE:
				line += "mouse " + std::to_string(c.m_nDx) + "," + std::to_string(c.m_nDy);
				break;
			case SCRIPT_SHOT:
				line += "shot " + c.m_Path;
				break;
			case SCRIPT_CONSOLE:
				line += "console " + c.m_Path;
				break;
			case SCRIPT_RANDOM:
				line += "random";
				break;
			case SCRIPT_SCENE:
				line += "scene";
				break;
			case SCRIPT_EXPECT:
				line += "expect " + c.m_Path;
				break;
			case SCRIPT_COPY:
				line += "copy " + c.m_Path + " -> " + c.m_Target;
				break;
			case SCRIPT_END:
				line += "end";
				break;
			case SCRIPT_PAD_PLUG:
				line += "pad plug";
				break;
			case SCRIPT_PAD_UNPLUG:
				line += "pad unplug";
				break;
			case SCRIPT_PAD_DOWN:
				line += "pad down " + std::to_string(c.m_nButton);
				break;
			case SCRIPT_PAD_UP:
				line += "pad up " + std::to_string(c.m_nButton);
				break;
			case SCRIPT_PAD_STICK:
			// Both actions print two numbers. A trigger has one value in the script, so its second
			// prints as 0: "trigger right 1" becomes "trigger right 1 0".
			case SCRIPT_PAD_TRIGGER: {
				char values[64];
				std::snprintf(values, sizeof(values), " %s %g %g", c.m_nSide == PAD_SIDE_LEFT ? "left" : "right",
				              c.m_fX, c.m_fY);
				line += (c.m_nAction == SCRIPT_PAD_STICK ? "stick" : "trigger") + std::string(values);
				break;
			}
			case SCRIPT_PICTURE:
				line += "picture " + std::to_string(c.m_nMode);
				break;
			case SCRIPT_FULLSCREEN:
				line += "fullscreen " + std::to_string(c.m_nMode);
				break;
		}
		lines.push_back(line);
	}
	return lines;
}

// The text mixes comments, a blank line, a lower-case key, trailing spaces, an indented line and a
// carriage return, and none of these may reach the commands. A path runs on over its inner spaces,
// as "shots/title screen.png" does, while the two spaces after "Stage clear" are cut.
TEST(InputScriptTest, ReadsADesignersScript) {
	const std::string text =
	    "# walk forward and look right\n"
	    "answer yes\n"
	    "seed 1234\n"
	    "stage Stage3\n"
	    "\n"
	    "at 30 down W\n"
	    "at 30 down LButton\n"
	    "at 40 mouse 25 -3\n"
	    "at 60 shot shots/title screen.png\n"
	    "at 61 console out.txt\n"
	    "at 90 up w      # lower case works too\n"
	    "at 150 expect Stage clear  \n"
	    "at 160 copy edits/moved.txt Data/Stage1.txt\n"
	    "at 199 random\n"
	    "at 199 scene\n"
	    "  at 200 end\r\n";
	CInputScript script;
	std::string error;
	ASSERT_TRUE(script.Parse(text, &error)) << error;
	EXPECT_EQ(script.m_nAnswer, FULLSCREEN_YES);
	EXPECT_EQ(script.m_nSeed, 1234u);
	EXPECT_EQ(script.m_Stage, "Stage3");
	EXPECT_EQ(Describe(script), std::vector<std::string>({
	                                "30 down " + std::to_string(KEY_W),
	                                "30 down " + std::to_string(KEY_LBUTTON),
	                                "40 mouse 25,-3",
	                                "60 shot shots/title screen.png",
	                                "61 console out.txt",
	                                "90 up " + std::to_string(KEY_W),
	                                "150 expect Stage clear",
	                                "160 copy edits/moved.txt -> Data/Stage1.txt",
	                                "199 random",
	                                "199 scene",
	                                "200 end",
	                            }));
	EXPECT_EQ(script.GetLastFrame(), 200);
	// Commands of one frame come back together: W and LButton at frame 30 make two. A frame
	// without commands gives an empty list.
	EXPECT_EQ(script.GetCommands(30).size(), 2u);
	EXPECT_TRUE(script.GetCommands(31).empty());
}

TEST(InputScriptTest, DefaultsAreWindowedWithAFixedSeed) {
	CInputScript script;
	ASSERT_TRUE(script.Parse("at 5 shot a.png\n", nullptr));
	EXPECT_EQ(script.m_nAnswer, FULLSCREEN_NO);
	EXPECT_EQ(script.m_nSeed, 1u);
	// Without an end line the run ends after its last command.
	EXPECT_EQ(script.GetLastFrame(), 5);
}

TEST(InputScriptTest, SeedsTakeTheWholeUnsigned32BitRange) {
	// The two middle values are 2^31 - 1 and 2^31, on either side of the signed 32-bit limit, and
	// the last is 2^32 - 1. A seed read through a signed 32-bit number would fail from the third
	// on.
	for (const uint32_t seed : {0u, 2147483647u, 2147483648u, 4294967295u}) {
		CInputScript script;
		std::string error;
		ASSERT_TRUE(script.Parse("seed " + std::to_string(seed) + "\n", &error)) << seed << ": " << error;
		EXPECT_EQ(script.m_nSeed, seed);
	}
	// 2^32 is one past the range and must be refused, as wrapping it round would quietly give seed
	// 0.
	EXPECT_FALSE(CInputScript().Parse("seed 4294967296\n", nullptr));
}

TEST(InputScriptTest, MistakesNameTheirLine) {
	const std::map<std::string, std::string> cases = {
	    {"answer maybe\n", "line 1:"},
	    {"seed -1\n", "line 1:"},
	    {"seed 99999999999\n", "line 1:"},
	    {"seed 12x\n", "line 1:"},
	    {"# ok\nat 3 down Shift\n", "line 2:"},
	    {"at 3 down\n", "line 1:"},
	    {"at 3 down W S\n", "line 1:"},
	    {"at -2 down W\n", "line 1:"},
	    {"at x down W\n", "line 1:"},
	    {"at 4\n", "line 1:"},
	    {"at 4 jump\n", "line 1:"},
	    {"at 4 mouse 3\n", "line 1:"},
	    {"at 4 mouse 3 y\n", "line 1:"},
	    {"at 4 mouse 3 4 5\n", "line 1:"},
	    {"at 4 shot\n", "line 1:"},
	    {"at 4 end now\n", "line 1:"},
	    {"at 4 random 7\n", "line 1:"},
	    {"at 4 scene 2\n", "line 1:"},
	    {"press W\n", "line 1:"},
	    {"at 10 end\nat 20 end\n", "line 2:"},
	    {"at 10 end\nat 11 shot late.png\n", "line 2:"},
	    {"at 4 pad\n", "line 1:"},
	    {"at 4 pad in\n", "line 1:"},
	    {"at 1 pad plug\nat 4 stick middle 0 0\n", "line 2:"},
	    {"at 1 pad plug\nat 4 stick left 0\n", "line 2:"},
	    {"at 1 pad plug\nat 4 stick left 1.5 0\n", "line 2:"},
	    {"at 1 pad plug\nat 4 stick left 0 -1x\n", "line 2:"},
	    {"at 1 pad plug\nat 4 trigger right -0.5\n", "line 2:"},
	    {"at 1 pad plug\nat 4 down PadZ\n", "line 2:"},
	    // Pad controls while no pad is plugged in.
	    {"at 4 down PadA\n", "line 1:"},
	    {"at 5 pad plug\nat 7 pad unplug\nat 9 stick left 0 -1\n", "line 3:"},
	    {"at 4 expect\n", "line 1:"},
	    {"stage\n", "line 1:"},
	    {"at 4 copy a.txt\n", "line 1:"},
	    {"at 4 copy a.txt /etc/passwd\n", "line 1:"},
	    {"at 4 copy a.txt ../outside.txt\n", "line 1:"},
	    {"at 4 copy a.txt Data/../../outside.txt\n", "line 1:"},
	    {"stage Stage2 Stage3\n", "line 1:"},
	    {"at 4 expect   \n", "line 1:"},
	    // Frames go forward through the script: a line whose frame is before one above it is a mistake.
	    {"at 30 down W\nat 29 up W\n", "line 2: frame 29 comes after frame 30 of line 1"},
	    {"at 30 down W\n# a note\nat 40 up W\nat 35 shot a.png\nat 50 end\n", "line 4:"},
	    {"at 20 end\nat 10 down W\n", "line 2:"},
	    {"at 4 picture\n", "line 1:"},
	    {"at 4 picture blurry\n", "line 1:"},
	    {"at 4 picture fast sharp\n", "line 1:"},
	    {"at 4 fullscreen\n", "line 1:"},
	    {"at 4 fullscreen yes\n", "line 1:"},
	};
	for (const auto& [text, prefix] : cases) {
		SCOPED_TRACE(text);
		CInputScript script;
		// 77 is neither the default seed of 1 nor a seed in the cases, so a parse that changed or
		// reset it would show.
		script.m_nSeed = 77;
		std::string error;
		EXPECT_FALSE(script.Parse(text, &error));
		// rfind from position 0 can match only at the start, so it answers 0 exactly when the
		// message begins with the prefix.
		EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
		// A failed parse leaves the script as it was.
		EXPECT_EQ(script.m_nSeed, 77u);
		EXPECT_TRUE(script.m_Commands.empty());
	}
}

TEST(InputScriptTest, ReadsAGamepadAndWritesItBack) {
	const std::string text =
	    "at 10 pad plug\n"
	    "at 12 down PadA\n"
	    "at 12 stick left 0 -1\n"
	    "at 14 up pada\n"
	    "at 15 stick right 0.5 -0.25\n"
	    "at 16 trigger right 1\n"
	    "at 17 down PadStart\n"
	    "at 20 pad unplug\n"
	    "at 30 pad plug\n"
	    "at 31 down PadBack\n"
	    "at 40 end\n";
	CInputScript script;
	std::string error;
	ASSERT_TRUE(script.Parse(text, &error)) << error;
	// The pad is unplugged at 20 and plugged in again at 30, since PadBack at 31 would otherwise
	// be refused. "PadA" and "pada" name the same button.
	const std::vector<std::string> expected = {
	    "10 pad plug",
	    "12 pad down " + std::to_string(PAD_A),
	    "12 stick left 0 -1",
	    "14 pad up " + std::to_string(PAD_A),
	    "15 stick right 0.5 -0.25",
	    "16 trigger right 1 0",
	    "17 pad down " + std::to_string(PAD_START),
	    "20 pad unplug",
	    "30 pad plug",
	    "31 pad down " + std::to_string(PAD_BACK),
	    "40 end",
	};
	EXPECT_EQ(Describe(script), expected);
	CInputScript again;
	ASSERT_TRUE(again.Parse(script.ToText(), &error)) << error << "\n" << script.ToText();
	EXPECT_EQ(Describe(again), expected);
	// Walks the button codes from 0 to PAD_BUTTON_COUNT - 1, so a button added without a name
	// fails here. The null check ends the test, which keeps a null name from the lookup after it.
	for (int button = 0; button < PAD_BUTTON_COUNT; ++button) {
		ASSERT_NE(ScriptPadButtonName(button), nullptr) << button;
		EXPECT_EQ(ScriptPadButtonFromName(ScriptPadButtonName(button)), button);
	}
}

// What the options screen changes while the game runs: the picture mode and full screen.
TEST(InputScriptTest, ReadsOptionChangesAndWritesThemBack) {
	const std::string text =
	    "at 0 picture fast\n"
	    "at 30 fullscreen on\n"
	    "at 60 picture sharp\n"
	    "at 90 picture auto\n"
	    "at 120 fullscreen off\n";
	CInputScript script;
	std::string error;
	ASSERT_TRUE(script.Parse(text, &error)) << error;
	const std::vector<std::string> expected = {
	    "0 picture " + std::to_string(PICTURE_FAST),  "30 fullscreen 1",  "60 picture " + std::to_string(PICTURE_SHARP),
	    "90 picture " + std::to_string(PICTURE_AUTO), "120 fullscreen 0",
	};
	EXPECT_EQ(Describe(script), expected);
	CInputScript again;
	ASSERT_TRUE(again.Parse(script.ToText(), &error)) << error << "\n" << script.ToText();
	EXPECT_EQ(Describe(again), expected);
}

TEST(InputScriptTest, OutputPathsAreResolvedAgainstTheStartingDirectory) {
	CInputScript script;
	ASSERT_TRUE(script.Parse("at 1 shot a.png\nat 1 console ../logs/c.txt\nat 2 shot /abs/b.png\n", nullptr));
	script.ResolveOutputPaths("/home/designer/runs");
	// A relative path is joined to the directory and its ".." folded away: "../logs/c.txt" from
	// /home/designer/runs becomes /home/designer/logs/c.txt. An absolute path stays as it is.
	EXPECT_EQ(script.m_Commands[0].m_Path, "/home/designer/runs/a.png");
	EXPECT_EQ(script.m_Commands[1].m_Path, "/home/designer/logs/c.txt");
	EXPECT_EQ(script.m_Commands[2].m_Path, "/abs/b.png");
	// The files copy lines read are taken from where the runner started, which may not be the output folder.
	ASSERT_TRUE(script.Parse("at 1 copy edits/s.txt Data/Stage1.txt\nat 2 shot a.png\n", nullptr));
	script.ResolveInputPaths("/home/designer");
	script.ResolveOutputPaths("/home/designer/runs");
	// The second Parse replaced the earlier commands rather than adding to them, so index 0 is the
	// copy line. Its source was made absolute against the input directory, and the output step
	// that followed did not move it. Its target stays relative.
	EXPECT_EQ(script.m_Commands[0].m_Path, "/home/designer/edits/s.txt");
	EXPECT_EQ(script.m_Commands[0].m_Target, "Data/Stage1.txt");
	EXPECT_EQ(script.m_Commands[1].m_Path, "/home/designer/runs/a.png");
}

TEST(InputScriptTest, KeyNamesCoverEveryKeyTheGameReads) {
	// The sums with 11, 5 and 9 reach into the runs of codes that start at KEY_F1, KEY_KEYPAD0 and
	// KEY_0, so those runs are tested beyond their first key.
	for (int key : std::initializer_list<int>{
	         KEY_W,       KEY_A,       KEY_S,           KEY_D,     KEY_Q,      KEY_Z,         KEY_SPACE, KEY_RETURN,
	         KEY_ESCAPE,  KEY_UP,      KEY_DOWN,        KEY_LEFT,  KEY_RIGHT,  KEY_LBUTTON,   KEY_E,     KEY_P,
	         KEY_RBUTTON, KEY_F1 + 11, KEY_KEYPAD0 + 5, KEY_0 + 9, KEY_LSHIFT, KEY_APOSTROPHE}) {
		SCOPED_TRACE(key);
		const char* name = ScriptKeyName(key);
		ASSERT_NE(name, nullptr);
		EXPECT_EQ(ScriptKeyFromName(name), key);
	}
	EXPECT_EQ(ScriptKeyFromName("e"), KEY_E);
	EXPECT_EQ(ScriptKeyFromName("keypad5"), KEY_KEYPAD0 + 5);
	// A name has to match in full: one letter short and one letter long both give -1.
	EXPECT_EQ(ScriptKeyFromName("Spac"), -1);
	EXPECT_EQ(ScriptKeyFromName("Spaces"), -1);
	EXPECT_EQ(ScriptKeyFromName(""), -1);
	EXPECT_EQ(ScriptKeyFromName("PadA"), -1) << "pad buttons are not keys";
	EXPECT_EQ(ScriptKeyName(0x07), nullptr);
}

TEST(ScriptRecorderTest, RecordedPlayReadsBackAsTheSameInput) {
	CScriptRecorder recorder(FULLSCREEN_YES, 42, "Stage2");
	CFrameInput input;
	recorder.RecordFrame(0, input);  // nothing yet
	// The recorder writes changes, not states: W and Space go down in frame 1 and get a line each
	// there, and nothing in frame 2 while they are held.
	input.SetDown(KEY_W, true);
	input.SetDown(KEY_SPACE, true);
	input.m_nCursorDx = 10;
	input.m_nCursorDy = -4;
	recorder.RecordFrame(1, input);  // W and Space go down, mouse moves
	// Ends frame 1's mouse movement while the keys stay held. Frame 3 sets only Dx and is expected
	// as "mouse -2,0", so the -4 must be gone by then.
	input.BeginNextFrame();
	recorder.RecordFrame(2, input);  // held: nothing to write
	input.SetDown(KEY_SPACE, false);
	input.m_nCursorDx = -2;
	recorder.RecordFrame(3, input);
	// Writes the end line at frame 3. W is still down at that point and gets no "up" line.
	recorder.Finish(3);

	CInputScript script;
	std::string error;
	ASSERT_TRUE(script.Parse(recorder.GetScript().ToText(), &error)) << error;
	EXPECT_EQ(script.m_nAnswer, FULLSCREEN_YES);
	EXPECT_EQ(script.m_nSeed, 42u);
	// A play started in a stage replays from that stage.
	EXPECT_EQ(script.m_Stage, "Stage2");
	// Keys that change in one frame are written in the order of the key names' table.
	EXPECT_EQ(Describe(script), std::vector<std::string>({
	                                "1 down " + std::to_string(KEY_SPACE),
	                                "1 down " + std::to_string(KEY_W),
	                                "1 mouse 10,-4",
	                                "3 up " + std::to_string(KEY_SPACE),
	                                "3 mouse -2,0",
	                                "3 end",
	                            }));
}

}  // namespace
