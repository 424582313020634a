#pragma once

#include <functional>

// Who runs the frame loop. On the desktop the game's own loop does, paced by
// its timer, which sleeps out the rest of each frame. In the browser the
// display does: the page calls one pass of the loop each time it is about to
// show a frame, and no pass may sleep, so the update keeps its own 60 Hz
// count apart from the display's rate (app/FrameTimer.h's CDisplayPacer).
bool IsLoopPacedByDisplay();

// Calls pass until it answers false, then finish once. On the desktop this
// returns after finish. In the browser it returns at once to the page, which
// calls pass once a display frame; nothing that called it returns either, so
// what they hold on their stacks stays alive for the loop.
void RunMainLoop(std::function<bool()> pass, std::function<void()> finish);
