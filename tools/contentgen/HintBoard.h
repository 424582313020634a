#pragma once

#include <string>

#include "Lettering.h"

// The hint boards' pictures, 512 x 256 for a 2 x 1 board: parchment on a wooden border, a picture in a
// square on the left and lettering on the right, in the game's fonts.

constexpr int kHintIconSize = 200;  // the picture's square, in pixels

// Paints a shape given in the picture square's own pixels, with the dark ink outline every board uses.
void PaintHintShape(CCanvas& canvas, const CMask& mask, const CLetterColor& fill, float outline = 3.0f);
// Coverage of a water drop, tip up, in the picture square, whose round end has radius r.
CMask HintDrop(float cx, float cy, float r);
// Writes the board's picture to path; false (with a line on standard error) when the fonts are missing.
bool WriteHintBoard(const std::string& path, void (*paintIcon)(CCanvas&), const char* title, const char* line1, const char* line2);
