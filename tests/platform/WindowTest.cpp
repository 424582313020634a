#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "platform/WindowIcon.h"

namespace {

TEST(WindowKeys, PhysicalKeysMapToGameCodes) {
	struct SCase {
		SDL_Scancode m_nScancode;
		int m_nKey;
	};
	const SCase cases[] = {
	    {SDL_SCANCODE_W, KEY_W},
	    {SDL_SCANCODE_A, KEY_A},
	    {SDL_SCANCODE_S, KEY_S},
	    {SDL_SCANCODE_D, KEY_D},
	    {SDL_SCANCODE_Q, KEY_Q},
	    {SDL_SCANCODE_Z, KEY_Z},
	    {SDL_SCANCODE_SPACE, KEY_SPACE},
	    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
	    {SDL_SCANCODE_RETURN, KEY_RETURN},
	    {SDL_SCANCODE_KP_ENTER, KEY_RETURN},
	    {SDL_SCANCODE_LEFT, KEY_LEFT},
	    {SDL_SCANCODE_RIGHT, KEY_RIGHT},
	    {SDL_SCANCODE_UP, KEY_UP},
	    {SDL_SCANCODE_DOWN, KEY_DOWN},
	    {SDL_SCANCODE_F1, KEY_F1},
	    {SDL_SCANCODE_E, KEY_E},
	    {SDL_SCANCODE_P, KEY_P},
	    {SDL_SCANCODE_LSHIFT, KEY_LSHIFT},
	    {SDL_SCANCODE_PAUSE, KEY_PAUSE},
	    // Keys no action can sensibly take, and keys of other keyboards, are not read.
	    {SDL_SCANCODE_F13, -1},
	    {SDL_SCANCODE_APPLICATION, -1},
	    {SDL_SCANCODE_NONUSBACKSLASH, -1},
	    {SDL_SCANCODE_LGUI, -1},
	};
	for (const SCase& c : cases) {
		EXPECT_EQ(WindowKeyFromScancode(c.m_nScancode), c.m_nKey) << SDL_GetScancodeName(c.m_nScancode);
	}
}

// Events are pushed into SDL's queue and fed through a window that was never
// opened, so these run without a display.
class CWindowEvents : public testing::Test {
protected:
	void SetUp() override {
		ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
		SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
		m_Window.SetFocusHandler([this](bool focused) { m_Focus.push_back(focused); });
	}
	void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

	void Push(const SDL_Event& event) {
		SDL_Event copy = event;
		ASSERT_EQ(SDL_PushEvent(&copy), 1);
	}
	void PushKey(SDL_Scancode scancode, bool down, bool repeat = false) {
		SDL_Event e = {};
		e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
		e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
		e.key.repeat = repeat ? 1 : 0;
		e.key.keysym.scancode = scancode;
		// The layout's letter differs from the position: only the position counts.
		e.key.keysym.sym = SDLK_COMMA;
		Push(e);
	}
	void PushFocus(bool gained) {
		SDL_Event e = {};
		e.type = SDL_WINDOWEVENT;
		e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
		Push(e);
	}
	void PushMotion(int dx, int dy) {
		SDL_Event e = {};
		e.type = SDL_MOUSEMOTION;
		e.motion.xrel = dx;
		e.motion.yrel = dy;
		Push(e);
	}
	void PushButton(uint8_t button, bool down) {
		SDL_Event e = {};
		e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
		e.button.button = button;
		e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
		Push(e);
	}
	int Drain() {
		int n = 0;
		while (m_Window.HandleNextEvent()) ++n;
		return n;
	}
	// Handles what is waiting, then takes the frame's record as the frame loop does.
	CFrameInput Frame() {
		Drain();
		return m_Window.TakeFrameInput();
	}

	CWindow m_Window;
	std::vector<bool> m_Focus;
};

TEST_F(CWindowEvents, KeysFollowPressAndReleaseWhateverTheRepeats) {
	PushKey(SDL_SCANCODE_W, true);
	PushKey(SDL_SCANCODE_W, true, true);
	PushKey(SDL_SCANCODE_KP_ENTER, true);
	CFrameInput input = Frame();
	EXPECT_TRUE(input.IsDown(KEY_W));
	EXPECT_TRUE(input.WasPressed(KEY_W));
	EXPECT_TRUE(input.IsDown(KEY_RETURN));
	input = Frame();
	EXPECT_TRUE(input.IsDown(KEY_W));
	EXPECT_FALSE(input.WasPressed(KEY_W));  // held, not pressed again
	PushKey(SDL_SCANCODE_W, false);
	PushKey(SDL_SCANCODE_W, true, true);  // a late repeat never comes after the release, but must not matter
	PushKey(SDL_SCANCODE_W, false);
	PushKey(SDL_SCANCODE_KP_ENTER, false);
	input = Frame();
	EXPECT_FALSE(input.IsDown(KEY_W));
	EXPECT_FALSE(input.WasPressed(KEY_W));
	EXPECT_FALSE(input.IsDown(KEY_RETURN));
}

TEST_F(CWindowEvents, TapShorterThanAFrameIsSeenByThatFrame) {
	PushKey(SDL_SCANCODE_ESCAPE, true);
	PushKey(SDL_SCANCODE_ESCAPE, false);
	PushButton(SDL_BUTTON_LEFT, true);
	PushButton(SDL_BUTTON_LEFT, false);
	// Events may come in several runs before the frame takes its record.
	Drain();
	CFrameInput input = Frame();
	EXPECT_TRUE(input.IsDown(KEY_ESCAPE));
	EXPECT_TRUE(input.WasPressed(KEY_ESCAPE));
	EXPECT_TRUE(input.IsDown(KEY_LBUTTON));
	input = Frame();
	EXPECT_FALSE(input.IsDown(KEY_ESCAPE));
	EXPECT_FALSE(input.IsDown(KEY_LBUTTON));

	// Released before a later frame: up in that frame.
	PushKey(SDL_SCANCODE_SPACE, true);
	EXPECT_TRUE(Frame().IsDown(KEY_SPACE));
	PushKey(SDL_SCANCODE_SPACE, false);
	EXPECT_FALSE(Frame().IsDown(KEY_SPACE));

	// Pressed again after a tap before the same frame: stays down.
	PushKey(SDL_SCANCODE_W, true);
	PushKey(SDL_SCANCODE_W, false);
	PushKey(SDL_SCANCODE_W, true);
	EXPECT_TRUE(Frame().IsDown(KEY_W));
	EXPECT_TRUE(Frame().IsDown(KEY_W));
}

TEST_F(CWindowEvents, LeftButtonIsTheFireKeyOtherButtonsAreNot) {
	PushButton(SDL_BUTTON_RIGHT, true);
	EXPECT_FALSE(Frame().IsDown(KEY_LBUTTON));
	PushButton(SDL_BUTTON_LEFT, true);
	EXPECT_TRUE(Frame().IsDown(KEY_LBUTTON));
	PushButton(SDL_BUTTON_LEFT, false);
	EXPECT_FALSE(Frame().IsDown(KEY_LBUTTON));
}

TEST_F(CWindowEvents, MotionIsRecordedOnlyWhileFocusedAndOncePerFrame) {
	PushMotion(5, 5);
	CFrameInput input = Frame();
	EXPECT_EQ(input.m_nCursorDx, 0);
	EXPECT_EQ(input.m_nCursorDy, 0);

	PushFocus(true);
	PushMotion(7, -3);
	PushMotion(-2, 10);
	input = Frame();
	EXPECT_EQ(input.m_nCursorDx, 5);
	EXPECT_EQ(input.m_nCursorDy, 7);
	input = Frame();
	EXPECT_EQ(input.m_nCursorDx, 0);
	EXPECT_EQ(input.m_nCursorDy, 0);

	PushFocus(false);
	PushMotion(50, 50);
	input = Frame();
	EXPECT_EQ(input.m_nCursorDx, 0);
	EXPECT_EQ(input.m_nCursorDy, 0);
	EXPECT_EQ(m_Focus, (std::vector<bool>{true, false}));
}

// The game runs while focused: two gains (or two losses) in a row, as window
// managers send when the question box closes, must not toggle it off again.
TEST_F(CWindowEvents, FocusIsReportedAsItIsNotToggled) {
	for (bool gained : {true, true, false, false, true}) PushFocus(gained);
	Drain();
	EXPECT_EQ(m_Focus, (std::vector<bool>{true, true, false, false, true}));
}

TEST_F(CWindowEvents, LosingFocusLetsGoOfHeldKeys) {
	PushFocus(true);
	PushKey(SDL_SCANCODE_D, true);
	PushButton(SDL_BUTTON_LEFT, true);
	ASSERT_TRUE(Frame().IsDown(KEY_D));
	PushKey(SDL_SCANCODE_A, true);  // pressed and never released before the focus went
	PushFocus(false);
	const CFrameInput input = Frame();
	EXPECT_FALSE(input.IsDown(KEY_D));
	EXPECT_FALSE(input.IsDown(KEY_A));
	EXPECT_FALSE(input.IsDown(KEY_LBUTTON));
}

TEST_F(CWindowEvents, ScriptedPlayIgnoresTheRealDevices) {
	m_Window.SetLiveInput(false);
	PushFocus(true);
	PushKey(SDL_SCANCODE_W, true);
	PushKey(SDL_SCANCODE_S, false);
	PushButton(SDL_BUTTON_LEFT, true);
	PushMotion(30, 30);
	PushFocus(false);
	const CFrameInput input = Frame();
	EXPECT_FALSE(input.IsDown(KEY_W));
	EXPECT_FALSE(input.WasPressed(KEY_W));
	EXPECT_FALSE(input.IsDown(KEY_LBUTTON));
	EXPECT_EQ(input.m_nCursorDx, 0);
	EXPECT_EQ(input.m_nCursorDy, 0);
	// Focus still reaches the game: it freezes updates while in the background.
	EXPECT_EQ(m_Focus, (std::vector<bool>{true, false}));
}

TEST_F(CWindowEvents, QuitEventAsksToEndAndEmptyQueueAnswersFalse) {
	EXPECT_FALSE(m_Window.HandleNextEvent());
	SDL_Event e = {};
	e.type = SDL_QUIT;
	Push(e);
	EXPECT_TRUE(m_Window.HandleNextEvent());
	EXPECT_TRUE(m_Window.IsQuitRequested());
	EXPECT_FALSE(m_Window.HandleNextEvent());
}

TEST(Window, ClientAreaIsTheLogicalFrameBeforeAndWithoutAWindow) {
	CWindow window;
	const CRect r = window.GetClientRect();
	EXPECT_EQ(r.left, 0);
	EXPECT_EQ(r.top, 0);
	EXPECT_EQ(r.right, 640);
	EXPECT_EQ(r.bottom, 480);
	int w = 0, h = 0;
	window.GetDrawableSize(&w, &h);
	EXPECT_EQ(w, 640);
	EXPECT_EQ(h, 480);
}

TEST(WindowIcon, DropIsOpaqueBlueInsideClearOutsideAndSoftAtTheEdge) {
	const CImage icon = MakeWindowIcon();
	ASSERT_EQ(icon.m_nWidth, 64);
	ASSERT_EQ(icon.m_nHeight, 64);
	// Corners and the sides of the point are background.
	for (const auto& xy : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}, std::pair{10, 8}}) {
		EXPECT_EQ(icon.At(xy.first, xy.second)[3], 0) << xy.first << "," << xy.second;
	}
	// The belly is opaque water: blue above red and green.
	const uint8_t* belly = icon.At(36, 46);
	EXPECT_EQ(belly[3], 255);
	EXPECT_GT(belly[2], belly[0]);
	EXPECT_GT(belly[2], belly[1]);
	// The highlight up and to the left is much lighter than the shaded lower right.
	const uint8_t* highlight = icon.At(24, 28);
	const uint8_t* shade = icon.At(44, 52);
	EXPECT_GT(highlight[0] + highlight[1], shade[0] + shade[1] + 150);
	// Antialiased: a good part of the outline has partial coverage.
	int partial = 0;
	for (int y = 0; y < 64; ++y) {
		for (int x = 0; x < 64; ++x) {
			const uint8_t a = icon.At(x, y)[3];
			partial += (a > 0 && a < 255) ? 1 : 0;
		}
	}
	EXPECT_GT(partial, 60);
}

// Unsets the display variables for the length of a test.
class CNoDisplay {
public:
	CNoDisplay() {
		Save("DISPLAY");
		Save("WAYLAND_DISPLAY");
		Save("SDL_VIDEODRIVER");
	}
	~CNoDisplay() {
		for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
		for (const auto& [name, value] : m_Saved) setenv(name.c_str(), value.c_str(), 1);
	}

private:
	void Save(const char* name) {
		if (const char* v = std::getenv(name)) m_Saved.emplace_back(name, v);
		unsetenv(name);
	}
	std::vector<std::pair<std::string, std::string>> m_Saved;
};

TEST(Dialog, WithoutADisplayTheQuestionAnswersNoAndTheTextGoesToStandardError) {
	CNoDisplay noDisplay;
	testing::internal::CaptureStderr();
	const bool answer = AskYesNo(nullptr, "Morrowgate", "Play in full screen?");
	ShowErrorBox("ERROR", "The graphics device could not be created.");
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_FALSE(answer);
	EXPECT_NE(err.find("Play in full screen?"), std::string::npos) << err;
	EXPECT_NE(err.find("The graphics device could not be created."), std::string::npos) << err;
}

TEST(Window, VideoWithoutAnyDisplayFailsWithOneLine) {
	CNoDisplay noDisplay;
	std::string error;
	ASSERT_FALSE(CWindow::InitVideo(&error));
	EXPECT_FALSE(error.empty());
	EXPECT_EQ(error.find('\n'), std::string::npos);
	EXPECT_NE(error.find("display"), std::string::npos) << error;
}

// A display number with no X server behind it on this machine.
std::string AbsentXDisplay() {
	for (int n = 900; n < 2000; ++n) {
		const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
		const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
		if (!std::filesystem::exists(lock) && !std::filesystem::exists(socket)) return ":" + std::to_string(n);
	}
	return ":1999";
}

// A stale DISPLAY (an ended session, a dropped ssh forward) or a compositor
// that is gone must not start the game on an invisible off-screen display.
TEST(Window, NamedDisplayThatDoesNotAnswerFailsWithOneLine) {
	const std::string x = AbsentXDisplay();
	struct SCase {
		const char* m_pDisplay;
		const char* m_pWayland;
	};
	const SCase cases[] = {
	    {x.c_str(), nullptr},
	    {nullptr, "morrowgate-no-compositor"},
	    {x.c_str(), "morrowgate-no-compositor"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(testing::Message() << (c.m_pDisplay ? c.m_pDisplay : "-") << " "
		                                << (c.m_pWayland ? c.m_pWayland : "-"));
		CNoDisplay noDisplay;
		if (c.m_pDisplay) setenv("DISPLAY", c.m_pDisplay, 1);
		if (c.m_pWayland) setenv("WAYLAND_DISPLAY", c.m_pWayland, 1);
		std::string error;
		const bool opened = CWindow::InitVideo(&error);
		if (opened) {
			ADD_FAILURE() << "video opened on " << SDL_GetCurrentVideoDriver();
			CWindow::QuitVideo();
			continue;
		}
		EXPECT_EQ(error.find('\n'), std::string::npos);
		if (c.m_pDisplay) {
			EXPECT_NE(error.find(c.m_pDisplay), std::string::npos) << error;
		}
		if (c.m_pWayland) {
			EXPECT_NE(error.find(c.m_pWayland), std::string::npos) << error;
		}
	}
}

}  // namespace
