#pragma once

#include <cstdint>

// The SDL window flags the system's windows are made with beyond OpenGL and
// high resolution: none on the desktop, where the client area keeps its size;
// in the browser the window follows the size the page gives its canvas (full
// screen is the page's), so that the drawing and the mouse's motion match it.
uint32_t SystemWindowFlags();
