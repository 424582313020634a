/*
 * Drives the options screen key by key and checks what the settings, the sound port, the picture
 * device and the file on disk hold afterwards. The fixture gives the screen a settings file in a
 * temporary folder of its own; Open and Press turn lists of keys into frames, because a key acts
 * when it goes down and not while it stays held. Changes made through the screen are read back
 * from m_pFile at once, while Saved reads the disk, which is written only when the screen is left.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/SettingsFile.h"
#include "platform/Input.h"
#include "scene/OptionsScreen.h"
#include "support/HeldKeys.h"
#include "support/RecordingDevice.h"
#include "support/RecordingSoundPort.h"
#include "support/TestServices.h"

namespace fs = std::filesystem;

namespace {

class COptions : public testing::Test {
protected:
	void SetUp() override {
		// The process id and the test's name keep the folders apart when several tests run at the
		// same time.
		m_Dir = fs::temp_directory_path() / ("mg_options_" + std::to_string(::getpid()) + "_" +
		                                     testing::UnitTest::GetInstance()->current_test_info()->name());
		// A leftover folder with the same name would let Load find old settings. Tests that do not
		// reset them count on the defaults, such as volume 100.
		fs::remove_all(m_Dir);
		m_pFile = std::make_unique<CSettingsFile>((m_Dir / "morrowgate" / "Settings.txt").string(), &m_World.m_Console);
		m_pFile->Load();
		// A copy, so the sound port and settings file put in below do not change the services held
		// by m_World.
		m_Services = m_World.m_Services;
		m_Services.m_pSound = &m_Sound;
		m_Services.m_pSettings = m_pFile.get();
	}
	void TearDown() override { fs::remove_all(m_Dir); }

	// Opened by a confirm key that is let go in the next frame.
	void Open(COptionsScreen& screen) {
		screen.Open();
		screen.Update(CFrameInput());
	}
	// Each key pressed and let go, one frame each; false once the screen has closed.
	bool Press(COptionsScreen& screen, const std::vector<int>& keys) {
		// The result belongs to the last key alone, since each key overwrites it. To check that a
		// screen closes, its closing key must therefore come last.
		bool open = true;
		for (int key : keys) {
			open = screen.Update(HeldKeys({key}));
			// Update stands left of && so that the release frame runs even when the press has
			// closed the screen. The other way round it would be skipped and the key would still
			// count as held.
			open = screen.Update(CFrameInput()) && open;
		}
		return open;
	}
	// Gives an empty string when the file does not exist, because the stream then has nothing to
	// read.
	std::string Saved() const {
		std::ifstream in(m_Dir / "morrowgate" / "Settings.txt");
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	fs::path m_Dir;
	// m_pFile is given this console, so m_World is declared first: members are destroyed in
	// reverse order, and the console goes after the file.
	CTestServices m_World;
	CRecordingSoundPort m_Sound;
	std::unique_ptr<CSettingsFile> m_pFile;
	CServices m_Services;
};

constexpr int U = KEY_UP, D = KEY_DOWN, L = KEY_LEFT, R = KEY_RIGHT, RET = KEY_RETURN, ESC = KEY_ESCAPE;

// Numbers stop at the ends of their range, while lists of choices come round. Twelve Lefts take
// the volume from 100 to 0 in ten steps and the last two change nothing; Left from auto picture
// lands on sharp, the far end of its list.
TEST_F(COptions, LeftAndRightChangeTheChosenRowWithinItsRange) {
	struct SCase {
		const char* m_pName;
		std::vector<int> m_Keys;
		bool (*m_pExpect)(const CSettings&);
	};
	// The number of Downs is the row's index: none for volume, five for invert look, nine for
	// Keys, ten for Back. A, S and D stand in for Left, Down and Right in some cases, so both sets
	// of keys are covered. In the case with two Ups, the Left still reaches the volume, which
	// shows that the rows themselves do not wrap.
	const SCase cases[] = {
	    {"Right on a full volume stays full", {R}, [](const CSettings& s) { return s.m_nVolume == 100; }},
	    {"Left twice takes the volume down two steps",
	     {L, KEY_A},
	     [](const CSettings& s) { return s.m_nVolume == 80; }},
	    {"the volume stops at silence", std::vector<int>(12, L), [](const CSettings& s) { return s.m_nVolume == 0; }},
	    {"Music is the second row", {D, L}, [](const CSettings& s) { return s.m_nMusic == 90 && s.m_nVolume == 100; }},
	    {"Effects is the third row", {D, KEY_S, L}, [](const CSettings& s) { return s.m_nEffects == 90; }},
	    {"mouse speed steps by a quarter and stops at a quarter",
	     {D, D, D, L, L, L, L, L},
	     [](const CSettings& s) { return s.m_nMouseSpeed == 25; }},
	    {"pad look speed stops at four times", std::vector<int>{D, D, D, D, R, R, R, R, R, R, R, R, R, R, R, R, R},
	     [](const CSettings& s) { return s.m_nPadLookSpeed == 400; }},
	    {"invert look turns on with Right and off with Return",
	     {D, D, D, D, D, R, RET},
	     [](const CSettings& s) { return !s.m_bInvertLook; }},
	    {"invert look on", {D, D, D, D, D, KEY_D}, [](const CSettings& s) { return s.m_bInvertLook; }},
	    {"full screen goes ask, always, never",
	     {D, D, D, D, D, D, R, R},
	     [](const CSettings& s) { return s.m_nFullScreen == FULLSCREEN_NO; }},
	    {"full screen comes round to ask",
	     {D, D, D, D, D, D, R, R, R},
	     [](const CSettings& s) { return s.m_nFullScreen == FULLSCREEN_ASK; }},
	    {"Left from auto picture is sharp",
	     {D, D, D, D, D, D, D, L},
	     [](const CSettings& s) { return s.m_nPicture == PICTURE_SHARP; }},
	    {"language goes system, English, Japanese",
	     {D, D, D, D, D, D, D, D, R, R},
	     [](const CSettings& s) { return s.m_nLanguage == LANGUAGE_JA; }},
	    {"Left from the system's language is Japanese",
	     {D, D, D, D, D, D, D, D, L},
	     [](const CSettings& s) { return s.m_nLanguage == LANGUAGE_JA; }},
	    {"Up on the first row changes nothing", {U, U, L}, [](const CSettings& s) { return s.m_nVolume == 90; }},
	    {"Left and Right on Keys and Back change nothing",
	     {D, D, D, D, D, D, D, D, D, L, R, D, L, R},
	     [](const CSettings& s) { return s == CSettings(); }},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		// The cases share one settings file, so each starts from the defaults again; otherwise a
		// volume lowered by one case would carry into the next.
		m_pFile->Edit() = CSettings();
		COptionsScreen screen(m_Services);
		Open(screen);
		EXPECT_TRUE(Press(screen, c.m_Keys));
		EXPECT_TRUE(c.m_pExpect(m_pFile->Get()));
	}
}

TEST_F(COptions, AVolumeChangeIsAppliedAtOnceAndHeard) {
	COptionsScreen screen(m_Services);
	Open(screen);
	// One step on volume, two on music and three on effects, so each player ends on a different
	// value: 90, 80 and 70. Swapped players would show up.
	Press(screen, {L, D, L, L, D, L, L, L});
	EXPECT_EQ(m_Sound.m_nPlayerVolumes[0], 90);
	EXPECT_EQ(m_Sound.m_nPlayerVolumes[1], 80);
	EXPECT_EQ(m_Sound.m_nPlayerVolumes[2], 70);
	// The volume and the effects are heard as a sample; the music plays on by itself.
	const auto loads = m_Sound.Take(CRecordingSoundPort::OP_LOAD);
	ASSERT_EQ(loads.size(), 1u);
	const auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	// One play for the volume step and three for the effects steps; the two music steps add none.
	ASSERT_EQ(plays.size(), 4u);
	for (const auto& play : plays) EXPECT_EQ(play.m_nID, loads[0].m_nID);
}

// A swap leaves no action without a key. With jump on Space and forward on W, binding jump to W
// hands Space to forward, so each case also checks a second action.
TEST_F(COptions, AKeyRowBindsTheNextKeyPressedAndAKeyBoundElsewhereSwaps) {
	struct SCase {
		const char* m_pName;
		std::vector<int> m_Keys;  // on the keys page, from its first row
		EAction m_nAction;
		const char* m_pFirstKey;
		EAction m_nOther;  // and what the other action holds
		const char* m_pOtherKey;
	};
	// Return starts the wait and the next key is taken as the binding, even Return itself. Escape
	// ends the wait without a change, while P is refused and the wait goes on, so the E after it
	// is bound.
	const SCase cases[] = {
	    {"jump on E", {D, D, D, D, RET, KEY_E}, ACTION_JUMP, "E", ACTION_FORWARD, "W"},
	    {"jump on W: forward takes Space", {D, D, D, D, RET, KEY_W}, ACTION_JUMP, "W", ACTION_FORWARD, "Space"},
	    {"shoot on the right mouse button",
	     {D, D, D, D, D, RET, KEY_RBUTTON},
	     ACTION_SHOOT,
	     "RButton",
	     ACTION_JUMP,
	     "Space"},
	    {"Escape keeps the old key", {D, D, D, D, RET, ESC}, ACTION_JUMP, "Space", ACTION_FORWARD, "W"},
	    {"P cannot be bound: the row waits on", {RET, KEY_P, KEY_E}, ACTION_FORWARD, "E", ACTION_JUMP, "Space"},
	    {"Return itself can be bound", {D, D, D, D, RET, RET}, ACTION_JUMP, "Return", ACTION_FORWARD, "W"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		m_pFile->Edit() = CSettings();
		COptionsScreen screen(m_Services);
		Open(screen);
		// Nine Downs reach the Keys row and Return opens its page.
		Press(screen, {D, D, D, D, D, D, D, D, D, RET});
		ASSERT_EQ(screen.GetPage(), COptionsScreen::PAGE_KEYS);
		EXPECT_TRUE(Press(screen, c.m_Keys));
		EXPECT_FALSE(screen.IsWaitingForKey());
		const CKeyBindings& keys = m_pFile->Get().m_Keys;
		EXPECT_EQ(keys.GetKeyName(c.m_nAction), c.m_pFirstKey);
		EXPECT_EQ(keys.GetKeyName(c.m_nOther), c.m_pOtherKey);
		EXPECT_EQ(screen.GetPage(), COptionsScreen::PAGE_KEYS) << "the key pressed does not act on the menu";
	}
}

TEST_F(COptions, EscapeLeavesTheKeysForTheSettingsAndTheSettingsForGoodSavingWhatChanged) {
	COptionsScreen screen(m_Services);
	Open(screen);
	EXPECT_FALSE(Press(screen, {ESC}));
	// Load alone must not create the file, and leaving must not write unchanged settings.
	EXPECT_FALSE(fs::exists(m_Dir / "morrowgate" / "Settings.txt")) << "nothing changed, nothing written";

	Open(screen);
	// Two Lefts bring the volume to 80, the value looked for in the file at the end. Opening the
	// keys page and coming back must not lose it.
	EXPECT_TRUE(Press(screen, {L, L, D, D, D, D, D, D, D, D, D, RET}));
	EXPECT_EQ(screen.GetPage(), COptionsScreen::PAGE_KEYS);
	EXPECT_TRUE(Press(screen, {ESC}));
	EXPECT_EQ(screen.GetPage(), COptionsScreen::PAGE_SETTINGS);
	EXPECT_EQ(screen.GetRows()[screen.GetRow()].m_nKind, COptionRow::ROW_KEYS);
	EXPECT_FALSE(fs::exists(m_Dir / "morrowgate" / "Settings.txt")) << "saved only on leaving";
	// Back lies one row below Keys, where the cursor returned, so a single Down reaches it.
	EXPECT_FALSE(Press(screen, {D, RET}));
	EXPECT_NE(Saved().find("Volume{ 80 }"), std::string::npos) << Saved();
}

TEST_F(COptions, KeysHeldWhenItOpensDoNotActOnIt) {
	COptionsScreen screen(m_Services);
	// Open of the fixture is not used here: its empty frame would count as letting the keys go.
	// The second held frame shows that the first one did not arm them either.
	screen.Open();
	EXPECT_TRUE(screen.Update(HeldKeys({RET, L})));
	EXPECT_TRUE(screen.Update(HeldKeys({RET, L})));
	EXPECT_EQ(m_pFile->Get().m_nVolume, 100);
	EXPECT_EQ(screen.GetPage(), COptionsScreen::PAGE_SETTINGS);
}

}  // namespace

namespace {

// A new picture mode is the device's from the next frame on, without a restart.
TEST_F(COptions, APictureModeChangeGoesToTheDeviceAtOnce) {
	CRecordingDevice device;
	m_Services.m_pDevice = &device;
	COptionsScreen screen(m_Services);
	Open(screen);
	// Seven Downs reach the picture row, and Right goes from auto to fast.
	Press(screen, {D, D, D, D, D, D, D, R});
	EXPECT_EQ(device.GetAskedPictureMode(), PICTURE_FAST);
	// The cursor is still on the picture row, so one more Right goes from fast to sharp. The
	// file's settings must agree with what the device was asked for.
	Press(screen, {R});
	EXPECT_EQ(device.GetAskedPictureMode(), PICTURE_SHARP);
	EXPECT_EQ(m_pFile->Get().m_nPicture, PICTURE_SHARP);
}

}  // namespace
