#include "platform/MainLoop.h"

#include <emscripten.h>

#include <utility>

namespace {

struct SLoop {
	std::function<bool()> m_Pass;
	std::function<void()> m_Finish;
};

void RunPass(void* data) {
	auto* loop = static_cast<SLoop*>(data);
	if (loop->m_Pass()) return;
	emscripten_cancel_main_loop();
	if (loop->m_Finish) loop->m_Finish();
	delete loop;
	// The page says what comes next (Module.onEnd in its shell).
	EM_ASM({
		if (Module.onEnd) Module.onEnd();
	});
}

}  // namespace

bool IsLoopPacedByDisplay() { return true; }

void RunMainLoop(std::function<bool()> pass, std::function<void()> finish) {
	// Once a display frame (rate 0: the browser's animation frames), and the
	// caller's stack is kept: this never returns.
	emscripten_set_main_loop_arg(RunPass, new SLoop{std::move(pass), std::move(finish)}, 0, 1);
}
