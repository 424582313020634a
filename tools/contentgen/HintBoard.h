#pragma once

#include <functional>
#include <span>
#include <string>

#include "kit/Lettering.h"

// The hint boards' pictures, 512 x 256 for a 2 x 1 board: a parchment panel in a wooden border, an icon
// in the square on the left and one short line of large lettering on the right, in one or two rows, so
// that it reads from a few steps away. The fire family draws the first boards; a stage's own family adds
// its hints through the same painter and the same icon shapes.

constexpr int kHintIcon = 200;  // the icon's square, in pixels
constexpr int kHintIconLeft = 24;
constexpr int kHintIconTop = 28;

// Where the lettering stands on the picture, in its pixels: right of the icon, across the paper.
constexpr int kHintTextLeft = 240;
constexpr int kHintTextRight = 490;
constexpr int kHintTextTop = 30;
constexpr int kHintTextBottom = 226;
// The lettering's largest size: capitals about 35 pixels tall on the picture, so about 26 pixels tall in
// the 640 x 480 frame when the board is 3 units away, and over 12 pixels from 6 units.
constexpr float kHintLetterSize = 56.0f;

struct CHint {
	const char* m_pFile;        // below the content root
	void (*m_pIcon)(CCanvas&);  // paints into the square at (kHintIconLeft, kHintIconTop)
	const char* m_pRows[2];     // the line, broken into rows; an empty second row leaves one
	// A line that names the player's keys, with a placeholder per action ("Spray it: {shoot}"): the game
	// letters it on the board at run time with the keys the player has bound, so the picture leaves the
	// lettering's place bare (such a board gives no rows) and the line goes to a text file beside it (the
	// picture's name with .txt).
	const char* m_pKeyLine = nullptr;
};

// Writes each board's picture below the content root, and the key line beside it where there is one.
// Without the fonts none is written, with a line on standard error and a noted failure.
void WriteHintBoards(const std::string& root, std::span<const CHint> hints);

// The boards' ink and water blue.
CColorF HintInk();
CColorF HintWater();

// An icon shape with the boards' dark ink outline under it.
void PaintHintShape(CCanvas& canvas, const CMask& mask, const CColorF& fill, float outline = 3.0f);

// Shapes as coverage masks of the icon's square, in its pixels.
CMask HintShape(const std::function<bool(float, float)>& inside);
CMask HintEllipse(float cx, float cy, float rx, float ry);
CMask HintRect(float left, float top, float right, float bottom);
// A water drop, tip up, whose round end has radius r.
CMask HintDrop(float cx, float cy, float r);
// A flame of licking tongues, `halfWidth` to each side of cx at its base on baseY and `height` tall.
CMask HintFlame(float cx, float baseY, float halfWidth, float height);
// A log 14 pixels thick centred on (cx, cy), `halfLength` to each side, falling `slope` to the left.
CMask HintLog(float cx, float cy, float halfLength, float slope);
// A lever's arm 12 pixels thick from its pivot (px, py), `length` long, raised by `angle` from the left.
CMask HintLeverArm(float px, float py, float angle, float length);
// The brass key lying before a locked oak door: the key board's icon, and a locked door's hint.
void PaintHintKeyIcon(CCanvas& canvas);
