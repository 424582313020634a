#include "platform/MainLoop.h"

#include <utility>

bool IsLoopPacedByDisplay() { return false; }

// By value: the browser's loop of the same signature keeps both past the call.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void RunMainLoop(std::function<bool()> pass, std::function<void()> finish) {
	while (pass()) {}
	if (finish) finish();
}
