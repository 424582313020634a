#include "platform/MainLoop.h"

#include <utility>

bool IsLoopPacedByDisplay() { return false; }

void RunMainLoop(std::function<bool()> pass, std::function<void()> finish) {
	while (pass()) {}
	if (finish) finish();
}
