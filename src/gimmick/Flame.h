#pragma once

#include <cstdint>

#include "base/Math.h"

class CCamera;
class CRandom;

// What the fire and the torch flames share: the flame sheet they flicker through, and the turn that keeps a
// flame facing the camera about the vertical alone, so that it never leans with the view.

// The flame sheet: 4 x 4 cells of 128 pixels on a 512-pixel texture, read row by row, each cell shown for five
// frames; a flame runs through all 80 frames and starts again.
constexpr uint32_t kFlameSheetSize = 512;
constexpr int kFlameSheetCells = 4;
constexpr int kFlameFramesPerCell = 5;
constexpr int kFlameFrames = kFlameSheetCells * kFlameSheetCells * kFlameFramesPerCell;
// A cell's side in texture coordinates.
constexpr float kFlameCellSpan = 128.0f / static_cast<float>(kFlameSheetSize);

// A frame to start at, so that no two flames flicker in step: one draw of the gameplay generator.
int StartFlameFrame(CRandom* random);
// The frame after this one.
int NextFlameFrame(int frame);
// The texture coordinates of the top-left corner of the cell a frame shows.
void FlameCellCorner(int frame, float* u, float* v);

// The world matrix of a flame standing at the position and turned by the camera's yaw to face it; upright and
// unturned without a camera.
CMatrix FlameFacing(const CCamera* camera, const CVector3& position);
