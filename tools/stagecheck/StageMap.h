#pragma once

#include <string>

#include "StageChecker.h"
#include "platform/Image.h"

// A top-down picture of a checked stage: +x to the right, +z up. Scenery is
// drawn from its meshes' bounds, floors dark grey, walls and other solid things
// lighter the higher they stand, things overhead as outlines; gimmicks are
// coloured, labelled dots; arrows run from each switch or key to what it
// drives (red where it would clear the stage); the player's start is a green
// triangle. A faint grid marks every 5 units.

// Map scale, and how far the frame reaches beyond the outermost thing placed.
constexpr float kMapPixelsPerUnit = 16.0f;
constexpr float kMapMarginUnits = 3.0f;
// And on the right, room for the labels written beside the dots there.
constexpr float kMapLabelRoomUnits = 6.0f;
// The longest side a map may have; larger stages are drawn at a smaller scale.
constexpr int kMapMaxSide = 2048;
// The band at the top that names the stage.
constexpr int kMapTitleBand = 24;

struct SMapStart {
	bool m_bKnown = false;
	CVector3 m_vPos;
};

// Meshes are read from the current directory, the content root.
CImage DrawStageMap(const SStageCheck& check, const SMapStart& start);
