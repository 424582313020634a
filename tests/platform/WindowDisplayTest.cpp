#include <gtest/gtest.h>
// After gtest: the X11 headers define macros such as None.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Dialog.h"
#include "platform/Window.h"
#include "platform/WindowIcon.h"

// The real window and message boxes on an X server with a window manager
// (tests/program/gl_device.sh); skipped where there is none.
namespace {

std::string RunCommand(const std::string& command) {
	std::string out;
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe) return out;
	char buffer[4096];
	size_t n = 0;
	while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
	pclose(pipe);
	return out;
}

bool HasWindowManager() {
	if (!std::getenv("DISPLAY")) return false;
	return RunCommand("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos;
}

unsigned long X11WindowOf(const CWindow& window) {
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!SDL_GetWindowWMInfo(window.GetSDLWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return 0;
	return info.info.x11.window;
}

TEST(WindowOnDisplay, FixedClientAreaWithOurIconAndTitle) {
	if (!HasWindowManager()) GTEST_SKIP() << "no X server with a window manager";
	std::string error;
	ASSERT_TRUE(CWindow::InitVideo(&error)) << error;
	CWindow window;
	const CImage icon = MakeWindowIcon();
	ASSERT_TRUE(window.Create("Morrowgate window test", 640, 480, &icon));
	for (int i = 0; i < 50; ++i) {
		while (window.HandleNextEvent()) {}
		SDL_Delay(10);
	}
	const unsigned long id = X11WindowOf(window);
	ASSERT_NE(id, 0u);
	const std::string props =
	    RunCommand("xprop -id " + std::to_string(id) + " _NET_WM_ICON WM_NORMAL_HINTS _NET_WM_NAME 2>&1");
	// The icon is there at its size, then its pixels.
	EXPECT_NE(props.find("Icon (64 x 64)"), std::string::npos) << props;
	// The window manager is told the size cannot change.
	EXPECT_NE(props.find("program specified minimum size: 640 by 480"), std::string::npos) << props;
	EXPECT_NE(props.find("program specified maximum size: 640 by 480"), std::string::npos) << props;
	EXPECT_NE(props.find("\"Morrowgate window test\""), std::string::npos) << props;
	int w = 0, h = 0;
	window.GetDrawableSize(&w, &h);
	EXPECT_EQ(w, 640);
	EXPECT_EQ(h, 480);
	EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST(DialogOnDisplay, ReturnAndEscapeAnswerNo) {
	if (!HasWindowManager()) GTEST_SKIP() << "no X server with a window manager";
	if (RunCommand("command -v xdotool").empty()) GTEST_SKIP() << "no xdotool";
	for (const char* key : {"Return", "KP_Enter", "Escape"}) {
		// Another thread plays the player: it waits for the box and presses the key.
		std::thread player([key] {
			// xdotool's name search misses SDL's boxes; the window tree has them.
			const std::string script =
			    std::string(
			        "for i in $(seq 100); do id=$(xwininfo -root -tree | grep -F '\"Dialog test\":' | awk '{print $1}' "
			        "| head -1); "
			        "[ -n \"$id\" ] && break; sleep 0.1; done; "
			        "xdotool windowactivate --sync \"$id\" >/dev/null 2>&1; sleep 0.2; xdotool key ") +
			    key;
			RunCommand(script);
		});
		const bool answer = AskYesNo(nullptr, "Dialog test", "Play in full screen?");
		player.join();
		EXPECT_FALSE(answer) << key;
	}
}

}  // namespace
