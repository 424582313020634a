#pragma once

#include <string>

#include "gimmick/GimmickBlocks.h"

// How the checker names the shapes of the game's table of block layouts (gimmick/GimmickBlocks.h), and the
// table as a designer reads it.

// How a shape is named in findings ("a vector x,y,z", "a mesh file").
const char* ShapeName(EValueShape shape);
// Every layout as the designer reads it: the keyword at the start of a line, then its values one a line, each
// with what it means, its unit and its axes below it, and an example block.
std::string DescribeLayouts();
