/*
 * Plain integer rectangle and point, all zero until set.
 */
#pragma once

#include <cstdint>

struct CRect {
	int32_t left = 0;
	int32_t top = 0;
	int32_t right = 0;
	int32_t bottom = 0;
};

struct CPoint {
	int32_t x = 0;
	int32_t y = 0;
};
