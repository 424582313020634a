/*
 * Checks the player's settings from text to disk: how blocks are read and written, how keys are
 * bound to actions and shown, how the settings file is loaded and saved, and where the user's
 * files lie. The reader tests work on strings alone, through Read, which returns the settings
 * together with the line of what was ignored. The file tests use a folder of their own and capture
 * the console's notes, because how often something is said matters as much as what is kept. The
 * path test changes the process's environment and puts it back at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/SettingsFile.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "platform/UserFiles.h"

namespace {

namespace fs = std::filesystem;

// The code of a letter key.
constexpr int Letter(char c) { return KEY_A + (c - 'A'); }

// The settings a file's text gives, and the one line of what was ignored.
CSettings Read(const std::string& text, std::string* line = nullptr) {
	CIgnoredList ignored;
	const CSettings settings = SettingsFromBlocks(ReadBlocks("Settings.txt", text), &ignored, nullptr);
	// The line is empty when nothing was ignored, which the tables below rely on for their silent
	// cases.
	if (line) *line = ignored.Line("Settings.txt");
	return settings;
}

// Builds an expected value as the defaults plus a few changes, so a case names only what its text
// sets and the comparison also proves that the rest stayed at its default. A lambda without
// captures converts to the function pointer.
CSettings With(void (*change)(CSettings&)) {
	CSettings s;
	change(s);
	return s;
}

TEST(SettingsReader, KeepsEveryGoodValueAndTakesTheDefaultForTheRest) {
	// Good values survive whatever stands beside them, except in a file that is not valid text:
	// there the broken UTF-8 case gives plain defaults although its Volume{ 40 } is well formed,
	// and the ignored line stays empty. The limits are tried from both sides: 25 and 400 are taken
	// for the look speeds, 24 and 401 are not.
	const struct {
		const char* m_pName;
		std::string m_Text;
		CSettings m_Expected;
		const char* m_pIgnored;  // a piece of the note, or "" for none
	} cases[] = {
	    {"an empty file", "", CSettings(), ""},
	    {"only comments", "//a //note //for //me\n", CSettings(), ""},
	    {"every setting",
	     "Volume{ 80 }\nMusic{ 30 }\nEffects{ 0 }\nMouseSpeed{ 250 }\nPadLookSpeed{ 25 }\nInvertLook{ 1 }\n"
	     "FullScreen{ no }\nPicture{ sharp }\nLanguage{ ja }\n",
	     With([](CSettings& s) {
		     s.m_nVolume = 80;
		     s.m_nMusic = 30;
		     s.m_nEffects = 0;
		     s.m_nMouseSpeed = 250;
		     s.m_nPadLookSpeed = 25;
		     s.m_bInvertLook = true;
		     s.m_nFullScreen = FULLSCREEN_NO;
		     s.m_nPicture = PICTURE_SHARP;
		     s.m_nLanguage = LANGUAGE_JA;
	     }),
	     ""},
	    {"the ends of the ranges", "Volume{ 0 } Music{ 100 } MouseSpeed{ 25 } PadLookSpeed{ 400 }",
	     With([](CSettings& s) {
		     // Music{ 100 } is in the text but not set here, because 100 is the default already.
		     s.m_nVolume = 0;
		     s.m_nPadLookSpeed = 400;
		     s.m_nMouseSpeed = 25;
	     }),
	     ""},
	    {"an unknown keyword among good ones", "Volume{ 70 }\nBrightness{ 3 }\nMusic{ 20 }\n", With([](CSettings& s) {
		     s.m_nVolume = 70;
		     s.m_nMusic = 20;
	     }),
	     "Brightness{ 3 } (unknown keyword)"},
	    {"out of range on both sides", "Volume{ 101 } Music{ -1 } MouseSpeed{ 24 } PadLookSpeed{ 401 } Effects{ 40 }",
	     With([](CSettings& s) { s.m_nEffects = 40; }), "Volume{ 101 } (out of range 0 to 100)"},
	    {"extreme numbers", "Volume{ 99999999999999999999999 } Music{ -9223372036854775808 } Effects{ 5 }",
	     With([](CSettings& s) { s.m_nEffects = 5; }), "a whole number from 0 to 100 was expected"},
	    {"not numbers", "Volume{ loud } Music{ 50% } Effects{ 5.5 } MouseSpeed{ 0x64 } PadLookSpeed{ 50 }",
	     With([](CSettings& s) { s.m_nPadLookSpeed = 50; }), "Volume{ loud }"},
	    {"a value too many, or none", "Volume{ 10 20 } Music{ } Effects{ 30 }",
	     With([](CSettings& s) { s.m_nEffects = 30; }), "Music{ }"},
	    {"words that are not among the choices", "FullScreen{ maybe } Picture{ Sharp } InvertLook{ 2 } Language{ fr }",
	     CSettings(), "ask, no or yes was expected"},
	    {"a duplicate: the first good one counts", "Volume{ 30 } Volume{ 90 } Music{ high } Music{ 60 }",
	     With([](CSettings& s) {
		     // Music{ high } is refused and so does not count as the first: 60 is taken. Volume{
		     // 30 } is good, so the later 90 is dropped and reported.
		     s.m_nVolume = 30;
		     s.m_nMusic = 60;
	     }),
	     "Volume{ 90 } (given again; the first good one counts)"},
	    {"cut short in the last block", "Volume{ 40 }\nMusic{ 5", With([](CSettings& s) { s.m_nVolume = 40; }),
	     "Music{ 5 (cut short)"},
	    {"cut short by the next keyword", "Music{ 5 Volume{ 40 }", With([](CSettings& s) { s.m_nVolume = 40; }),
	     "(cut short)"},
	    {"words outside every block", "hello Volume{ 40 } }", With([](CSettings& s) { s.m_nVolume = 40; }),
	     "hello (outside every block)"},
	    {"a value cut at ;;, as in the data files", "Volume{ 40;;loud }", With([](CSettings& s) { s.m_nVolume = 40; }),
	     ""},
	    {"Windows line ends and tabs", "Volume{\t40\t}\r\nMusic{ 60 }\r\n", With([](CSettings& s) {
		     // The carriage return and the tabs count as space and are not part of a value.
		     s.m_nVolume = 40;
		     s.m_nMusic = 60;
	     }),
	     ""},
	    {"not text at all", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR Volume{ 40 }", 26), CSettings(), ""},
	    {"a broken UTF-8 sequence", "Volume{ 40 } \xC3(", CSettings(), ""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.m_pName);
		std::string line;
		const CSettings read = Read(c.m_Text, &line);
		// The whole struct is compared, so a bad value that leaks into another setting fails too;
		// a failure prints what was read in the file's own form.
		EXPECT_TRUE(read == c.m_Expected) << SettingsText(read);
		if (*c.m_pIgnored) {
			// Several things may be ignored in one case; the table names one piece of the line and
			// the others go unchecked.
			EXPECT_NE(line.find(c.m_pIgnored), std::string::npos) << line;
		} else {
			EXPECT_EQ(line, "");
		}
	}
}

TEST(SettingsReader, KeysNameActionsAndKeysByTheirWrittenNames) {
	// A key of -1 means the place is empty. An action named with a good key loses both its
	// defaults, so "jump E" leaves jump with E alone. If every key given for it is refused, the
	// defaults stand. Unlike Bind, the block does not swap: "jump W" takes W from forward and
	// leaves forward with no key, which is reported.
	const struct {
		const char* m_pName;
		const char* m_pText;
		EAction m_nAction;
		int m_nFirst;
		int m_nSecond;
		const char* m_pIgnored;
	} cases[] = {
	    {"defaults without the block", "", ACTION_SHOOT, KEY_Q, KEY_LBUTTON, ""},
	    {"one key for an action", "Keys{ jump E }", ACTION_JUMP, KEY_E, -1, ""},
	    {"two keys, letter case aside", "Keys{ shoot e shoot rbutton }", ACTION_SHOOT, KEY_E, KEY_RBUTTON, ""},
	    {"an action not named keeps its defaults", "Keys{ jump E }", ACTION_SHOOT, KEY_Q, KEY_LBUTTON, ""},
	    {"a default taken by a named action", "Keys{ jump W }", ACTION_FORWARD, -1, -1, "forward has no key"},
	    {"a third key is too many", "Keys{ jump E jump R jump T }", ACTION_JUMP, KEY_E, Letter('R'),
	     "two keys an action at most"},
	    {"a key given twice goes to the first; the second action keeps its defaults", "Keys{ jump E shoot E }",
	     ACTION_SHOOT, KEY_Q, KEY_LBUTTON, "Keys{ shoot E (the key is bound already)"},
	    {"an unknown action", "Keys{ dance E jump F }", ACTION_JUMP, Letter('F'), -1, "Keys{ dance E (unknown action)"},
	    {"an unknown key: the default stands", "Keys{ jump Hyper }", ACTION_JUMP, KEY_SPACE, -1, "(unknown key)"},
	    {"Escape keeps its meaning", "Keys{ jump Escape }", ACTION_JUMP, KEY_SPACE, -1,
	     "this key keeps its own meaning"},
	    {"P pauses and is never bound", "Keys{ jump P }", ACTION_JUMP, KEY_SPACE, -1, "this key keeps its own meaning"},
	    {"an action without its key", "Keys{ jump E shoot }", ACTION_JUMP, KEY_E, -1, "an action without its key"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.m_pName);
		std::string line;
		const CSettings read = Read(c.m_pText, &line);
		// Place 0 is the action's first key and place 1 its second, in the order the block gives
		// them.
		EXPECT_EQ(read.m_Keys.GetKey(c.m_nAction, 0), c.m_nFirst);
		EXPECT_EQ(read.m_Keys.GetKey(c.m_nAction, 1), c.m_nSecond);
		if (*c.m_pIgnored) {
			EXPECT_NE(line.find(c.m_pIgnored), std::string::npos) << line;
		} else {
			EXPECT_EQ(line, "");
		}
	}
}

TEST(SettingsReader, WhatIsWrittenReadsBackTheSame) {
	CSettings s;
	s.m_nVolume = 0;
	s.m_nMusic = 70;
	s.m_nMouseSpeed = 375;
	s.m_bInvertLook = true;
	s.m_nFullScreen = FULLSCREEN_YES;
	s.m_nPicture = PICTURE_FAST;
	s.m_nLanguage = LANGUAGE_EN;
	// E takes the first place from Q and the left button stays second, hence "shoot E shoot
	// LButton" in the text below.
	s.m_Keys.Bind(ACTION_SHOOT, KEY_E);
	s.m_Keys.Bind(ACTION_JUMP, KEY_RBUTTON);
	std::string line;
	// An empty ignored line matters as much as equality: the writer must not produce anything its
	// own reader complains about.
	EXPECT_TRUE(Read(SettingsText(s), &line) == s);
	EXPECT_EQ(line, "");
	EXPECT_TRUE(Read(SettingsText(CSettings())) == CSettings());
	// An action with two keys is written as two pairs, the form in which the reader takes them.
	EXPECT_NE(SettingsText(s).find("Keys{ forward W back S left A right D jump RButton shoot E shoot LButton"),
	          std::string::npos)
	    << SettingsText(s);
}

TEST(KeyBindings, ABoundKeySwapsAndEveryActionKeepsAKey) {
	// Bind puts the key in the action's first place. If another action held that key, it gets the
	// replaced one in the same place: jump taking the left button from shoot gives shoot Q and
	// Space. An action's own second key trades places with its first, and a refused key changes
	// nothing.
	const struct {
		const char* m_pName;
		EAction m_nAction;
		int m_nKey;
		EAction m_nOther;  // the action whose keys are checked too
		int m_nFirst, m_nSecond, m_nOtherFirst, m_nOtherSecond;
	} cases[] = {
	    {"a free key", ACTION_SHOOT, KEY_E, ACTION_JUMP, KEY_E, KEY_LBUTTON, KEY_SPACE, -1},
	    {"another action's key swaps", ACTION_JUMP, KEY_W, ACTION_FORWARD, KEY_W, -1, KEY_SPACE, -1},
	    {"another action's second key swaps", ACTION_JUMP, KEY_LBUTTON, ACTION_SHOOT, KEY_LBUTTON, -1, KEY_Q,
	     KEY_SPACE},
	    {"its own second key changes places", ACTION_SHOOT, KEY_LBUTTON, ACTION_JUMP, KEY_LBUTTON, KEY_Q, KEY_SPACE,
	     -1},
	    {"its own first key changes nothing", ACTION_SHOOT, KEY_Q, ACTION_JUMP, KEY_Q, KEY_LBUTTON, KEY_SPACE, -1},
	    {"Escape is refused", ACTION_JUMP, KEY_ESCAPE, ACTION_SHOOT, KEY_SPACE, -1, KEY_Q, KEY_LBUTTON},
	    {"Pause is refused", ACTION_JUMP, KEY_PAUSE, ACTION_SHOOT, KEY_SPACE, -1, KEY_Q, KEY_LBUTTON},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.m_pName);
		// Fresh bindings for every case, so the expected keys follow from the defaults and a
		// single Bind.
		CKeyBindings keys;
		keys.Bind(c.m_nAction, c.m_nKey);
		EXPECT_EQ(keys.GetKey(c.m_nAction, 0), c.m_nFirst);
		EXPECT_EQ(keys.GetKey(c.m_nAction, 1), c.m_nSecond);
		EXPECT_EQ(keys.GetKey(c.m_nOther, 0), c.m_nOtherFirst);
		EXPECT_EQ(keys.GetKey(c.m_nOther, 1), c.m_nOtherSecond);
		// Checked over all actions and not just the two in the table: the swap is what keeps a
		// first place from ending up empty.
		for (int a = 0; a < ACTION_COUNT; ++a) EXPECT_GE(keys.GetKey(static_cast<EAction>(a), 0), 0) << a;
	}
}

TEST(KeyBindings, ActionsAreHeldByTheirKeysAndThePadByItsOwnLayout) {
	CKeyBindings keys;
	keys.Bind(ACTION_JUMP, KEY_E);
	// Forward is moved off W as well, so the pad checks below cannot pass through the keyboard's
	// bindings.
	keys.Bind(ACTION_FORWARD, Letter('I'));
	CFrameInput input;
	input.SetDown(KEY_SPACE, true);
	EXPECT_FALSE(keys.IsDown(input, ACTION_JUMP)) << "Space no longer jumps on the keyboard";
	input.SetDown(KEY_E, true);
	EXPECT_TRUE(keys.IsDown(input, ACTION_JUMP));
	// A second input with no keyboard keys down, so that only the pad can answer.
	CFrameInput pad;
	// The pad's state is indexed by the default keys: Space stands for jump here although jump is
	// bound to E, and W for forward although that is on I.
	pad.m_bPadDown[KEY_SPACE] = true;
	pad.m_bPadDown[KEY_W] = true;
	EXPECT_TRUE(keys.IsDown(pad, ACTION_JUMP)) << "the pad's A still jumps";
	EXPECT_TRUE(keys.IsDown(pad, ACTION_FORWARD)) << "the pad's stick still walks";
	// A held pad button must not count for an action it does not belong to.
	EXPECT_FALSE(keys.IsDown(pad, ACTION_LOOK_UP));
}

TEST(KeyBindings, BoardsReadThePlayersKeys) {
	CKeyBindings keys;
	EXPECT_EQ(keys.GetKeyName(ACTION_SHOOT), "Q");
	// GetKeyName gives the first key alone; GetKeyLabels joins both keys with "or".
	EXPECT_EQ(keys.GetKeyLabels(ACTION_SHOOT), "Q or Left mouse button");
	// Names in braces are replaced one by one with nothing put between them, so four in a row read
	// as WASD.
	EXPECT_EQ(keys.FillKeyNames("{forward}{left}{back}{right} walk, {jump} jumps"), "WASD walk, Space jumps");
	keys.Bind(ACTION_SHOOT, KEY_E);
	EXPECT_EQ(keys.GetKeyName(ACTION_SHOOT), "E");
	EXPECT_EQ(keys.GetKeyLabel(ACTION_SHOOT), "E");
	// An action with two keys is filled in with both labels. A name that is no action and a brace
	// that is never closed stay in the text as they are.
	EXPECT_EQ(keys.FillKeyNames("{shoot} shoots; {dance} and { stay"),
	          "E or Left mouse button shoots; {dance} and { stay");
}

// A folder of the test's own for the settings files.
class SettingsFileTest : public ::testing::Test {
protected:
	void SetUp() override {
		m_Dir = fs::temp_directory_path() / ("mg_settings_" + std::to_string(::getpid()) + "_" +
		                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
		fs::remove_all(m_Dir);
		// Only the outer folder is made. The morrowgate folder inside it is left to Save, or to a
		// test that wants something else in its place.
		fs::create_directories(m_Dir);
		m_Path = (m_Dir / "morrowgate" / "Settings.txt").string();
		m_Console.SetNoteCapture(&m_Notes);
	}
	void TearDown() override {
		// m_Notes is destroyed before m_Console, so the console has to drop it here.
		m_Console.SetNoteCapture(nullptr);
		::chmod((m_Dir / "morrowgate").c_str(), 0700);
		// Entries cannot be removed from a folder without write permission, and one test takes
		// that away; the rights are given back first. If the folder does not exist, the chmod
		// fails without harm.
		fs::remove_all(m_Dir);
	}
	std::string Contents() const {
		std::ifstream in(m_Path, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}
	// Counts what a save leaves behind: 1 means the settings file and no temporary beside it. The
	// iterator throws if the folder is missing, so this is for use after a successful save.
	size_t FilesInFolder() const {
		size_t n = 0;
		for (const auto& entry : fs::directory_iterator(m_Dir / "morrowgate")) n += entry.is_regular_file() ? 1 : 0;
		return n;
	}

	fs::path m_Dir;
	std::string m_Path;
	CConsole m_Console;
	std::string m_Notes;
};

TEST_F(SettingsFileTest, AMissingFileIsTheDefaultsAndIsWrittenOnlyOnceSomethingChanged) {
	CSettingsFile file(m_Path, &m_Console);
	file.Load();
	EXPECT_TRUE(file.Get() == CSettings());
	// With nothing to write, Save still reports success.
	EXPECT_TRUE(file.Save());
	EXPECT_FALSE(fs::exists(m_Dir / "morrowgate")) << "nothing changed, nothing written";

	// Edit gives access to the settings in place, and the change reaches the disk only with Save.
	file.Edit().m_nMusic = 40;
	ASSERT_TRUE(file.Save());
	EXPECT_NE(Contents().find("Music{ 40 }"), std::string::npos) << Contents();
	EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left";
	// The folder Save makes is open to its owner alone: all rights for the owner, none for group
	// or others.
	EXPECT_EQ(fs::status(m_Dir / "morrowgate").permissions() & fs::perms::all, fs::perms::owner_all);

	CSettingsFile again(m_Path, &m_Console);
	again.Load();
	EXPECT_EQ(again.Get().m_nMusic, 40);
	const fs::file_time_type written = fs::last_write_time(m_Path);
	// Loading is not a change, so a Save straight after it must leave the time stamp alone.
	EXPECT_TRUE(again.Save());
	EXPECT_EQ(fs::last_write_time(m_Path), written);
	EXPECT_EQ(m_Notes, "");
}

TEST_F(SettingsFileTest, ADamagedFileIsSaidOnceAndItsUnknownBlocksSurviveAWrite) {
	fs::create_directories(m_Dir / "morrowgate");
	// Four blocks, one of them good: the second Volume is a duplicate, Subtitles is unknown, and
	// Music is cut short and so falls back to 100.
	std::ofstream(m_Path) << "Volume{ 60 }\nVolume{ 70 }\nSubtitles{ on }\nMusic{ 5";
	CSettingsFile file(m_Path, &m_Console);
	file.Load();
	EXPECT_EQ(file.Get().m_nVolume, 60);
	EXPECT_EQ(file.Get().m_nMusic, 100);
	// The note is compared whole, which fixes the order too: ignored blocks are listed as they
	// stand in the file, all in one line.
	EXPECT_EQ(m_Notes, "morrowgate: " + m_Path +
	                       ": ignored Volume{ 70 } (given again; the first good one counts), Subtitles{ on } (unknown "
	                       "keyword), Music{ 5 (cut short); the rest was read\n");
	// A real change is needed here, or Save would write nothing and the damaged file would stay.
	file.Edit().m_nEffects = 30;
	ASSERT_TRUE(file.Save());
	const std::string text = Contents();
	EXPECT_NE(text.find("Subtitles{ on }"), std::string::npos) << text;
	EXPECT_EQ(text.find("Music{ 5\n"), std::string::npos) << text;
}

TEST_F(SettingsFileTest, AFileThatIsNotTextStandsForTheDefaults) {
	fs::create_directories(m_Dir / "morrowgate");
	// The length is given because the text starts with a null byte; without it the string would
	// end there and be empty. Three control bytes and the 11 characters of Volume{ 3 } make 14.
	std::ofstream(m_Path, std::ios::binary) << std::string("\0\x01\x02Volume{ 3 }", 14);
	CSettingsFile file(m_Path, &m_Console);
	file.Load();
	EXPECT_TRUE(file.Get() == CSettings());
	EXPECT_EQ(m_Notes, "morrowgate: " + m_Path + " is not a text file; the defaults stand\n");
}

TEST_F(SettingsFileTest, AFolderThatCannotBeWrittenKeepsTheSettingsAndSaysSoOnce) {
	// A file where the folder should be stops every write, even one by a user who may write anywhere.
	std::ofstream(m_Dir / "morrowgate") << "not a folder";
	CSettingsFile file(m_Path, &m_Console);
	file.Load();
	file.Edit().m_nVolume = 20;
	EXPECT_FALSE(file.Save());
	// A second change makes the second Save try again, so the count below shows that a repeated
	// failure stays silent.
	file.Edit().m_nVolume = 30;
	EXPECT_FALSE(file.Save());
	// The failed saves do not roll the settings back: the last edit holds for the run.
	EXPECT_EQ(file.Get().m_nVolume, 30);
	size_t lines = 0;
	for (char c : m_Notes) lines += c == '\n' ? 1 : 0;
	EXPECT_EQ(lines, 1u) << m_Notes;
	EXPECT_NE(m_Notes.find("cannot be written"), std::string::npos) << m_Notes;
	// The 12 bytes of "not a folder" are still there, so the file in the way was neither replaced
	// nor added to.
	EXPECT_EQ(fs::file_size(m_Dir / "morrowgate"), 12u);
}

TEST_F(SettingsFileTest, AReadOnlyFolderKeepsTheOldFile) {
	if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
	CSettingsFile file(m_Path, &m_Console);
	// The first save has to succeed, as it makes both the folder to be locked and the old file to
	// be kept.
	file.Edit().m_nVolume = 20;
	ASSERT_TRUE(file.Save());
	::chmod((m_Dir / "morrowgate").c_str(), 0500);
	file.Edit().m_nVolume = 30;
	// The file itself is still writable, so a write in place would work. The save fails because it
	// needs a new file in the folder, and that is what keeps the old one whole.
	EXPECT_FALSE(file.Save());
	EXPECT_NE(Contents().find("Volume{ 20 }"), std::string::npos);
}

// Runs the two halves of a save by hand, writing the temporary file and then renaming it, to look
// at the disk between them.
TEST_F(SettingsFileTest, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
	CSettingsFile file(m_Path, &m_Console);
	file.Edit().m_nVolume = 20;
	ASSERT_TRUE(file.Save());
	const std::string old = Contents();

	file.Edit().m_nVolume = 90;
	std::string temporary, error;
	ASSERT_TRUE(WriteTemporaryBeside(m_Path, file.Text(), &temporary, &error)) << error;
	// The game stops here, before the rename.
	EXPECT_EQ(Contents(), old);
	// The temporary file still lies in the folder; a load must neither read it nor complain about
	// it.
	CSettingsFile after(m_Path, &m_Console);
	after.Load();
	EXPECT_EQ(after.Get().m_nVolume, 20);
	EXPECT_EQ(m_Notes, "");

	ASSERT_TRUE(ReplaceWithTemporary(temporary, m_Path, &error)) << error;
	EXPECT_NE(Contents().find("Volume{ 90 }"), std::string::npos);
	// The temporary became the settings file, so a single file is left.
	EXPECT_EQ(FilesInFolder(), 1u);
}

TEST(UserFilePaths, FollowTheXdgRules) {
	// An unset, empty or relative XDG folder falls back to the one under HOME, and without HOME
	// the path is empty. The two files are settled separately: with only XDG_CONFIG_HOME set, the
	// settings have a path and the progress has none. The slash at the end of "/st/" must not be
	// doubled.
	const struct {
		const char* m_pConfig;  // null: unset
		const char* m_pState;
		const char* m_pHome;
		const char* m_pSettings;
		const char* m_pProgress;
	} cases[] = {
	    {"/cfg", "/st/", "/home/p", "/cfg/morrowgate/Settings.txt", "/st/morrowgate/Progress.txt"},
	    {nullptr, nullptr, "/home/p", "/home/p/.config/morrowgate/Settings.txt",
	     "/home/p/.local/state/morrowgate/Progress.txt"},
	    {"", "", "/home/p", "/home/p/.config/morrowgate/Settings.txt", "/home/p/.local/state/morrowgate/Progress.txt"},
	    {"relative/cfg", nullptr, "/home/p", "/home/p/.config/morrowgate/Settings.txt",
	     "/home/p/.local/state/morrowgate/Progress.txt"},
	    {nullptr, nullptr, nullptr, "", ""},
	    {"/cfg", nullptr, nullptr, "/cfg/morrowgate/Settings.txt", ""},
	};
	const char* names[] = {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME"};
	std::string saved[3];
	// Kept apart from the value, since a variable that was empty and one that was unset must each
	// be put back as they were.
	bool had[3];
	for (int i = 0; i < 3; ++i) {
		const char* value = std::getenv(names[i]);
		had[i] = value != nullptr;
		if (value) saved[i] = value;
	}
	for (const auto& c : cases) {
		// In the same order as names, as the loop pairs them by index.
		const char* values[] = {c.m_pConfig, c.m_pState, c.m_pHome};
		for (int i = 0; i < 3; ++i) {
			if (values[i]) setenv(names[i], values[i], 1);
			else unsetenv(names[i]);
		}
		EXPECT_EQ(UserFilePath(USER_FILE_SETTINGS), c.m_pSettings);
		EXPECT_EQ(UserFilePath(USER_FILE_PROGRESS), c.m_pProgress);
	}
	// The environment belongs to the whole process, so later tests would see the last case's
	// values. The EXPECT checks above do not leave the test on a failure, so this still runs.
	for (int i = 0; i < 3; ++i) {
		if (had[i]) setenv(names[i], saved[i].c_str(), 1);
		else unsetenv(names[i]);
	}
}

}  // namespace
