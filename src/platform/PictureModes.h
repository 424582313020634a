#pragma once

#include <cstdint>

// How the frame reaches a window larger than it: drawn at its own 640 x 480
// and scaled (fast), or drawn at the size it is shown (sharp). Auto leaves
// the choice to the device, by what draws its pixels.
enum EPictureMode : uint32_t {
	PICTURE_AUTO,
	PICTURE_FAST,
	PICTURE_SHARP,
};
