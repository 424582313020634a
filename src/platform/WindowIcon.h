#pragma once

#include "platform/Image.h"

// The game's window icon: a glossy water drop, drawn here so no picture file
// is needed before the content is found.
CImage MakeWindowIcon(int size = 64);
