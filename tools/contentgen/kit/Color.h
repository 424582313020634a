#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/Image.h"

// Colours in floats, 0..1 a channel with straight alpha: the generated pictures' pixels, the meshes'
// materials and the lettering's inks.

struct CColorF {
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float a = 1.0f;
};

// From 0xRRGGBB.
CColorF HexColor(unsigned rgb, float alpha = 1.0f);
// a at t = 0 to b at t = 1 (t is not clamped).
CColorF Mix(const CColorF& a, const CColorF& b, float t);
// The colour channels scaled, the alpha kept.
CColorF Scale(const CColorF& c, float s);

// Colour stops along 0..1, mixed in straight lines between them; before the first stop and past the last
// the end colours hold.
struct CGradient {
	std::vector<std::pair<float, CColorF>> m_Stops;

	CColorF At(float t) const;
};

// Writes the colour, each channel clamped to 0..1, to the pixel.
void PutPixel(CImage& image, int x, int y, const CColorF& c);
// A picture whose every pixel is shade(x, y).
CImage PaintImage(int width, int height, const std::function<CColorF(int x, int y)>& shade);
