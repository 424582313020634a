#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/Gamepad.h"
#include "platform/PadInput.h"
#include "platform/VirtualPad.h"
#include "platform/Window.h"

namespace {

CPadState Pad(std::initializer_list<EPadButton> buttons, float lx = 0.0f, float ly = 0.0f, float rt = 0.0f) {
	CPadState pad;
	for (EPadButton b : buttons) pad.m_bButtons[b] = true;
	pad.m_fLeftX = lx;
	pad.m_fLeftY = ly;
	pad.m_fRightTrigger = rt;
	return pad;
}

std::string KeysHeld(const CPadState& pad) {
	bool keys[kKeyCount] = {};
	AddPadKeys(pad, keys);
	std::string held;
	const std::pair<int, const char*> names[] = {{KEY_W, "W"},           {KEY_A, "A"},         {KEY_S, "S"},
	                                             {KEY_D, "D"},           {KEY_SPACE, "Space"}, {KEY_Q, "Q"},
	                                             {KEY_RETURN, "Return"}, {KEY_PAUSE, "Pause"}, {KEY_ESCAPE, "Escape"}};
	int count = 0;
	for (int k = 0; k < kKeyCount; ++k) count += keys[k] ? 1 : 0;
	for (const auto& [key, name] : names) {
		if (!keys[key]) continue;
		held += held.empty() ? "" : " ";
		held += name;
		--count;
	}
	if (count != 0) held += " and others";
	return held;
}

TEST(PadKeys, EachControlHoldsTheKeyItStandsFor) {
	const struct {
		CPadState m_Pad;
		const char* m_Keys;
	} cases[] = {
	    {Pad({}), ""},
	    {Pad({}, 0.0f, -1.0f), "W"},
	    {Pad({}, 0.0f, 1.0f), "S"},
	    {Pad({}, -1.0f, 0.0f), "A"},
	    {Pad({}, 1.0f, 0.0f), "D"},
	    {Pad({}, 0.7f, -0.7f), "W D"},
	    // A stick resting off centre, or pushed less than half way, walks nowhere.
	    {Pad({}, 0.3f, -0.45f), ""},
	    {Pad({}, 0.5f, -0.5f), ""},
	    {Pad({PAD_DPAD_UP}), "W"},
	    {Pad({PAD_DPAD_DOWN, PAD_DPAD_LEFT}), "A S"},
	    {Pad({PAD_DPAD_RIGHT}), "D"},
	    {Pad({PAD_A}), "Space"},
	    {Pad({PAD_START}), "Return Pause"},
	    {Pad({PAD_BACK}), "Escape"},
	    {Pad({PAD_RIGHT_SHOULDER}), "Q"},
	    {Pad({}, 0.0f, 0.0f, 1.0f), "Q"},
	    {Pad({}, 0.0f, 0.0f, 0.4f), ""},
	    // Buttons the game gives no meaning hold nothing.
	    {Pad({PAD_B, PAD_X, PAD_Y, PAD_LEFT_SHOULDER}), ""},
	    {Pad({PAD_A, PAD_RIGHT_SHOULDER}, 0.0f, -1.0f), "W Space Q"},
	};
	for (const auto& c : cases) EXPECT_EQ(KeysHeld(c.m_Pad), c.m_Keys) << c.m_Keys;
}

TEST(PadKeys, KeysTheKeyboardHoldsStayHeld) {
	bool keys[kKeyCount] = {};
	keys[KEY_W] = true;
	keys[KEY_Z] = true;
	AddPadKeys(Pad({PAD_A}), keys);
	EXPECT_TRUE(keys[KEY_W]);
	EXPECT_TRUE(keys[KEY_Z]);
	EXPECT_TRUE(keys[KEY_SPACE]);
}

TEST(PadLook, TheRightStickLooksBeyondItsDeadZoneAndAFullPushIsOne) {
	const struct {
		float m_fX, m_fY;
		float m_fLookX, m_fLookY;
	} cases[] = {
	    {0.0f, 0.0f, 0.0f, 0.0f},
	    {0.15f, -0.1f, 0.0f, 0.0f},  // a worn stick at rest
	    {1.0f, 0.0f, 1.0f, 0.0f},
	    {-1.0f, 0.0f, -1.0f, 0.0f},
	    {0.0f, 1.0f, 0.0f, 1.0f},
	    {0.6f, 0.0f, 0.25f, 0.0f},               // half way past the dead zone: a quarter of the speed
	    {0.6f, 0.8f, 0.6f, 0.8f},                // a full push keeps its direction
	    {0.9f, 0.9f, 0.70710677f, 0.70710677f},  // the corners of a square gate are a full push
	};
	for (const auto& c : cases) {
		float x = 9.0f, y = 9.0f;
		CPadState pad;
		pad.m_fRightX = c.m_fX;
		pad.m_fRightY = c.m_fY;
		PadLook(pad, &x, &y);
		EXPECT_NEAR(x, c.m_fLookX, 1e-5f) << c.m_fX << "," << c.m_fY;
		EXPECT_NEAR(y, c.m_fLookY, 1e-5f) << c.m_fX << "," << c.m_fY;
	}
}

// A virtual pad through SDL's own controller API and event queue, no display needed.
class CPadDevices : public testing::Test {
protected:
	void SetUp() override {
		ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
		ASSERT_TRUE(InitGamepadSystem()) << SDL_GetError();
		SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
	}
	void TearDown() override {
		m_Pads.CloseAll();
		QuitGamepadSystem();
		SDL_QuitSubSystem(SDL_INIT_EVENTS);
	}
	// What the window does with the device events.
	void Pump() {
		SDL_Event e;
		while (SDL_PollEvent(&e)) {
			if (e.type == SDL_CONTROLLERDEVICEADDED) m_Pads.Open(e.cdevice.which);
			if (e.type == SDL_CONTROLLERDEVICEREMOVED) m_Pads.Close(e.cdevice.which);
		}
	}
	CGamepads m_Pads;
};

TEST_F(CPadDevices, APadPluggedInReadsItsButtonsAndSticksAndIsDroppedWhenPulledOut) {
	CVirtualPad pad;
	ASSERT_TRUE(pad.Plug());
	Pump();
	ASSERT_EQ(m_Pads.GetCount(), 1);

	pad.SetButton(PAD_A, true);
	pad.SetButton(PAD_DPAD_LEFT, true);
	pad.SetLeftStick(0.0f, -1.0f);
	pad.SetRightStick(1.0f, 0.5f);
	pad.SetTriggers(0.0f, 1.0f);
	Pump();
	CPadState state = m_Pads.Read();
	EXPECT_TRUE(state.m_bButtons[PAD_A]);
	EXPECT_TRUE(state.m_bButtons[PAD_DPAD_LEFT]);
	EXPECT_FALSE(state.m_bButtons[PAD_START]);
	EXPECT_FLOAT_EQ(state.m_fLeftX, 0.0f);
	EXPECT_FLOAT_EQ(state.m_fLeftY, -1.0f);
	EXPECT_FLOAT_EQ(state.m_fRightX, 1.0f);
	EXPECT_NEAR(state.m_fRightY, 0.5f, 1e-4f);
	EXPECT_FLOAT_EQ(state.m_fRightTrigger, 1.0f);
	EXPECT_EQ(KeysHeld(state), "W A Space Q");

	pad.Unplug();
	Pump();
	EXPECT_EQ(m_Pads.GetCount(), 0);
	state = m_Pads.Read();
	EXPECT_FALSE(state.m_bButtons[PAD_A]);
	EXPECT_EQ(state.m_fLeftY, 0.0f);

	// Plugged in again, it is picked up again.
	ASSERT_TRUE(pad.Plug());
	pad.SetButton(PAD_START, true);
	Pump();
	ASSERT_EQ(m_Pads.GetCount(), 1);
	EXPECT_TRUE(m_Pads.Read().m_bButtons[PAD_START]);
}

TEST_F(CPadDevices, TwoPadsReadAsOne) {
	CVirtualPad first, second;
	ASSERT_TRUE(first.Plug());
	ASSERT_TRUE(second.Plug());
	Pump();
	ASSERT_EQ(m_Pads.GetCount(), 2);
	first.SetButton(PAD_A, true);
	first.SetLeftStick(0.3f, 0.0f);
	second.SetButton(PAD_BACK, true);
	second.SetLeftStick(0.0f, -0.9f);
	Pump();
	const CPadState state = m_Pads.Read();
	EXPECT_TRUE(state.m_bButtons[PAD_A]);
	EXPECT_TRUE(state.m_bButtons[PAD_BACK]);
	EXPECT_NEAR(state.m_fLeftX, 0.0f, 1e-4f);
	EXPECT_NEAR(state.m_fLeftY, -0.9f, 1e-4f);

	// Pulling out the first leaves the second.
	first.Unplug();
	Pump();
	ASSERT_EQ(m_Pads.GetCount(), 1);
	EXPECT_FALSE(m_Pads.Read().m_bButtons[PAD_A]);
	EXPECT_TRUE(m_Pads.Read().m_bButtons[PAD_BACK]);
}

TEST_F(CPadDevices, PadsAlreadyPluggedInAtStartAreOpened) {
	CVirtualPad pad;
	ASSERT_TRUE(pad.Plug());
	SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
	m_Pads.OpenAll();
	EXPECT_EQ(m_Pads.GetCount(), 1);
	// Its device event, still to come when the game starts, does not open it twice.
	m_Pads.Open(0);
	EXPECT_EQ(m_Pads.GetCount(), 1);
}

// The path of the released game: the window's own events and records.
TEST_F(CPadDevices, TheWindowsRecordsHoldThePadsKeysPressedOnceBesideTheKeyboardsAndItsLook) {
	CWindow window;  // never opened: its events and records work all the same
	auto pump = [&window] {
		while (window.HandleNextEvent()) {}
	};
	CVirtualPad pad;
	ASSERT_TRUE(pad.Plug());
	pump();
	ASSERT_EQ(window.GetPadCount(), 1);

	pad.SetButton(PAD_A, true);
	pad.SetRightStick(1.0f, 0.0f);
	pump();
	CFrameInput record = window.TakeFrameInput();
	EXPECT_TRUE(record.IsDown(KEY_SPACE));
	EXPECT_TRUE(record.WasPressed(KEY_SPACE));
	EXPECT_FLOAT_EQ(record.m_fLookX, 1.0f);
	EXPECT_FLOAT_EQ(record.m_fLookY, 0.0f);

	// Held: down, not pressed again (one press, one jump).
	pump();
	record = window.TakeFrameInput();
	EXPECT_TRUE(record.IsDown(KEY_SPACE));
	EXPECT_FALSE(record.WasPressed(KEY_SPACE));

	// The keyboard holds W; the stick pushes W too and lets go: W stays down for the keyboard.
	SDL_Event key = {};
	key.type = SDL_KEYDOWN;
	key.key.state = SDL_PRESSED;
	key.key.keysym.scancode = SDL_SCANCODE_W;
	ASSERT_EQ(SDL_PushEvent(&key), 1);
	pad.SetLeftStick(0.0f, -1.0f);
	pump();
	record = window.TakeFrameInput();
	EXPECT_TRUE(record.IsDown(KEY_W));
	pad.SetLeftStick(0.0f, 0.0f);
	pad.SetButton(PAD_A, false);
	pad.SetRightStick(0.0f, 0.0f);
	pump();
	record = window.TakeFrameInput();
	EXPECT_TRUE(record.IsDown(KEY_W));
	EXPECT_FALSE(record.IsDown(KEY_SPACE));
	EXPECT_FLOAT_EQ(record.m_fLookX, 0.0f);

	// Pressed again after a release: pressed again.
	pad.SetButton(PAD_A, true);
	pump();
	EXPECT_TRUE(window.TakeFrameInput().WasPressed(KEY_SPACE));

	// Pulled out while held: the key goes up with it.
	pad.Unplug();
	pump();
	EXPECT_EQ(window.GetPadCount(), 0);
	EXPECT_FALSE(window.TakeFrameInput().IsDown(KEY_SPACE));
}

}  // namespace
