#pragma once

#include <string>

#include "kit/MeshBuilder.h"

// What the labyrinth's pieces share, whichever family builds them: the grid they stand on, the
// stages' looks and the surfaces several families build with.

constexpr float kCell = 5.0f;  // the grid: 4-unit corridors between 1-unit walls
constexpr float kWallDepth = 1.0f;
// The game has no global ambient light: stage materials glow this much of their colour, so that their
// unlit sides stay visible.
constexpr float kGlow = 0.25f;
constexpr CColorF kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr CColorF kIron = {0.22f, 0.22f, 0.24f, 1.0f};

// The materials that give a stage its look.
struct CLook {
	std::string m_Prefix;  // "S1", "S2", "S3"
	CXMaterial m_Wall;
	CXMaterial m_Cap;
	CXMaterial m_Floor;
	CXMaterial m_Deck;  // platforms' top
	CXMaterial m_Step;
	float m_fWallHeight = 4.0f;
	float m_fFloorTile = 4.0f;
};
CLook StoneLook();   // the grey stone labyrinth
CLook SandLook();    // the sandstone courts
CLook MarbleLook();  // the marble water gardens

// Wrought iron, untextured.
CXMaterial IronMaterial();
// Water you can see through: `alpha` its opacity, `glow` its light of its own.
CXMaterial WaterMaterial(float alpha, float glow);

// A wall piece one cell long, standing where a five-unit wall piece would between two posts, with a
// rectangular opening at its centre and the look's cap along its top. Answers the cap's material, for
// what the caller adds round the opening.
int AddWallWithOpening(CMeshBuilder& mesh, const CLook& look, float openingWidth, float openingHeight);
