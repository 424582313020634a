#pragma once

#include <string>

#include "gimmick/GimmickBlocks.h"

// What each value of a block means to a designer, with its unit and its axes, and an example block of each
// class as the shipped stages write it: what --layouts prints beside the game's table of layouts. Units are
// the world's: a labyrinth cell is 5 units, the player stands about 1 tall. World axes: +x east (right on the
// map), +y up, +z north (up on the map, the way the player faces at the start); angles in degrees.

// The meaning of a value of the layout (a role of its values or of its choices); null when it has none.
const char* ValueMeaning(const SBlockLayout& layout, const std::string& role);
// One block of the class as a stage writes it; null when it has none.
const char* LayoutExample(const SBlockLayout& layout);
