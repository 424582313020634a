#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/GLFrameTarget.h"

namespace {

bool Inside(const SPixelRect& r, int x, int y) { return x >= r.m_nX0 && x < r.m_nX1 && y >= r.m_nY0 && y < r.m_nY1; }

// Whether a window pixel (rows up from the bottom) of the view shows any of
// the part of the frame (rows down from the top): at the same size the one
// pixel it copies, scaled the four that linear filtering reads around its centre.
bool ReadsFrom(const SPixelRect& view, int frameWidth, int frameHeight, int x, int y, const SPixelRect& part) {
	if (view.m_nX1 - view.m_nX0 == frameWidth && view.m_nY1 - view.m_nY0 == frameHeight) {
		return Inside(part, x - view.m_nX0, frameHeight - 1 - (y - view.m_nY0));
	}
	const double u = (x - view.m_nX0 + 0.5) * frameWidth / (view.m_nX1 - view.m_nX0) - 0.5;
	const double vUp = (y - view.m_nY0 + 0.5) * frameHeight / (view.m_nY1 - view.m_nY0) - 0.5;
	const double v = frameHeight - 1 - vUp;
	const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
	for (int du = 0; du < 2; ++du) {
		for (int dv = 0; dv < 2; ++dv) {
			if (Inside(part, u0 + du, v0 + dv)) return true;
		}
	}
	return false;
}

// Showing only the window part of a changed part of the frame must change
// every window pixel that reads from it, at any scale, and nothing outside
// the view; at the same size the part is the frame's own, turned up.
TEST(FrameTarget, TheWindowPartHoldsEveryPixelThatReadsTheChangedFramePart) {
	struct SCase {
		SPixelRect m_View;
		SPixelRect m_Part;
	};
	const SCase cases[] = {
	    {{0, 0, 640, 480}, {10, 20, 30, 40}},        {{160, 0, 1120, 720}, {10, 20, 30, 40}},
	    {{240, 0, 1680, 1080}, {0, 0, 7, 5}},        {{240, 0, 1680, 1080}, {633, 470, 640, 480}},
	    {{0, 60, 1280, 1020}, {300, 200, 301, 201}}, {{480, 0, 3360, 2160}, {100, 400, 180, 479}},
	    {{0, 0, 1280, 960}, {0, 0, 640, 480}},
	};
	for (const SCase& c : cases) {
		const SPixelRect reached = WindowPartOf(c.m_Part, {0, 0, 640, 480}, c.m_View);
		const std::string where = "view x " + std::to_string(c.m_View.m_nX0) + ".." + std::to_string(c.m_View.m_nX1) +
		                          ", part x " + std::to_string(c.m_Part.m_nX0) + " y " + std::to_string(c.m_Part.m_nY0);
		EXPECT_EQ(reached.Within(c.m_View).Area(), reached.Area()) << where;
		int missed = 0;
		for (int y = c.m_View.m_nY0; y < c.m_View.m_nY1; ++y) {
			for (int x = c.m_View.m_nX0; x < c.m_View.m_nX1; ++x) {
				if (ReadsFrom(c.m_View, 640, 480, x, y, c.m_Part) && !Inside(reached, x, y)) ++missed;
			}
		}
		EXPECT_EQ(missed, 0) << where;
		// Not much more than the part's scaled size: a few pixels each side.
		const double sx = (c.m_View.m_nX1 - c.m_View.m_nX0) / 640.0;
		EXPECT_LE(reached.m_nX1 - reached.m_nX0, (c.m_Part.m_nX1 - c.m_Part.m_nX0) * sx + 2 * sx + 6) << where;
	}
	// The same size: the frame's rows run down, the window's up; a frame
	// placed in its target as in the window (sharp) keeps its place.
	const SPixelRect same = WindowPartOf({10, 20, 30, 40}, {0, 0, 640, 480}, {100, 50, 740, 530});
	EXPECT_EQ(same.m_nX0, 110);
	EXPECT_EQ(same.m_nX1, 130);
	EXPECT_EQ(same.m_nY0, 50 + 480 - 40);
	EXPECT_EQ(same.m_nY1, 50 + 480 - 20);
	const SPixelRect placed = WindowPartOf({250, 20, 270, 40}, {240, 0, 1680, 1080}, {240, 0, 1680, 1080});
	EXPECT_EQ(placed.m_nX0, 250);
	EXPECT_EQ(placed.m_nX1, 270);
	EXPECT_EQ(placed.m_nY0, 1080 - 40);
	EXPECT_EQ(placed.m_nY1, 1080 - 20);
	EXPECT_TRUE(WindowPartOf(SPixelRect(), {0, 0, 640, 480}, {0, 0, 1280, 960}).Empty());
}

}  // namespace
