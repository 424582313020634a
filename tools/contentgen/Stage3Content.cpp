#include "Stage3Content.h"

#include <cmath>
#include <string>

#include "HintBoard.h"
#include "Labyrinth.h"
#include "WaterContent.h"
#include "kit/MeshBuilder.h"
#include "kit/Procedural.h"

// The marble water gardens' own pieces: the gate that pivots open when the button under the fire is
// pressed, the lift the waterwheel raises beside the key's tower, the pool whose raft carries the player up
// to a lever on its back wall, and the boards that hint at each.

namespace {

// ---- the pivot gate ----------------------------------------------------------------------

// A copper-framed marble panel that closes a 4-wide corridor, hinged at its origin at the corridor's west
// side and reaching along +x: a rotation step of "0,-1,0" for 90 frames swings it north, flat against
// the corridor's side.
constexpr float kGateLength = 3.9f, kGateHeight = 3.8f, kGateHalfDepth = 0.15f;

void PivotGateMesh(const std::string& root) {
	const CLook marble = MarbleLook();
	CMeshBuilder mesh;
	const int panel = mesh.AddMaterial(marble.m_Step);
	const int copper = mesh.AddMaterial(marble.m_Cap);
	const float frame = 0.18f;
	mesh.AddBox({frame, frame, -kGateHalfDepth}, {kGateLength - frame, kGateHeight - frame, kGateHalfDepth}, panel,
	            2.0f);
	mesh.AddBox({0.0f, 0.0f, -kGateHalfDepth - 0.04f}, {kGateLength, frame, kGateHalfDepth + 0.04f}, copper, 2.0f);
	mesh.AddBox({0.0f, kGateHeight - frame, -kGateHalfDepth - 0.04f},
	            {kGateLength, kGateHeight, kGateHalfDepth + 0.04f}, copper, 2.0f);
	mesh.AddBox({kGateLength - frame, frame, -kGateHalfDepth - 0.04f},
	            {kGateLength, kGateHeight - frame, kGateHalfDepth + 0.04f}, copper, 2.0f);
	// The hinge post, a little proud of the panel.
	mesh.AddCylinder({0.0f, 0.0f, 0.0f}, 0.22f, kGateHeight + 0.1f, 12, copper, 1.0f);
	// A copper water drop across the middle of each face.
	for (float side : {-1.0f, 1.0f}) {
		std::vector<CVector3> drop;
		const float z = side * (kGateHalfDepth + 0.01f);
		for (int i = 0; i <= 16; ++i) {
			const float a = kPi * (0.25f + 1.5f * static_cast<float>(i) / 16.0f);
			drop.push_back({kGateLength * 0.5f + 0.5f * std::sin(a) * side, 1.7f - 0.5f * std::cos(a), z});
		}
		drop.push_back({kGateLength * 0.5f, 2.9f, z});
		mesh.AddPolygon(drop, {0, 0, side}, copper, 1.0f);
	}
	WriteMesh(root, "S3PivotGate.x", mesh);
}

// ---- the wheel's lift and the key's tower -------------------------------------------------

// The key's tower fills one cell: 2.8 tall, out of a jump's reach from the floor (2.05), within one from
// the lift's top when the wheel has raised it.
constexpr float kTowerHeight = 2.8f;

void TowerMesh(const std::string& root) {
	const CLook marble = MarbleLook();
	CMeshBuilder mesh;
	const int side = mesh.AddMaterial(marble.m_Wall);
	const int deck = mesh.AddMaterial(marble.m_Deck);
	const int copper = mesh.AddMaterial(marble.m_Cap);
	const float h = kCell * 0.5f, trim = 0.14f;
	mesh.AddBox({-h, 0.0f, -h}, {h, kTowerHeight - trim, h}, side, 2.0f, 4u);
	// No underside: a ray rising inside the tower would meet it as a ceiling and stop a jump onto it.
	mesh.AddBox({-h - 0.06f, kTowerHeight - trim, -h - 0.06f}, {h + 0.06f, kTowerHeight, h + 0.06f}, copper, 2.0f, 4u);
	mesh.AddBox({-h + 0.06f, kTowerHeight, -h + 0.06f}, {h - 0.06f, kTowerHeight + 0.01f, h - 0.06f}, deck, 4.0f,
	            1u | 2u | 4u | 16u | 32u);
	WriteMesh(root, "S3Tower.x", mesh);
}

// The lift: a marble column 3 x 3 whose top is its origin, sunk in the floor so that only a copper-rimmed
// plate shows; the wheel lifts it up to 1.6 (a "0,1,0" mover). The column reaches 2 below its top, so that
// raised it still stands on the floor.
constexpr float kLiftHalf = 1.5f, kLiftDepth = 2.0f;

void LiftMesh(const std::string& root) {
	const CLook marble = MarbleLook();
	CMeshBuilder mesh;
	const int side = mesh.AddMaterial(marble.m_Step);
	const int top = mesh.AddMaterial(marble.m_Deck);
	const int copper = mesh.AddMaterial(marble.m_Cap);
	const float rim = 0.16f;
	// Only outer faces: a ray rising inside the column must meet no ceiling, or a jump onto it stops.
	mesh.AddBox({-kLiftHalf, -kLiftDepth, -kLiftHalf}, {kLiftHalf, -0.1f, kLiftHalf}, side, 2.0f, 4u | 8u);
	mesh.AddBox({-kLiftHalf + rim, -0.1f, -kLiftHalf + rim}, {kLiftHalf - rim, 0.0f, kLiftHalf - rim}, top, 2.0f,
	            1u | 2u | 4u | 16u | 32u);
	// The copper rim round the top, where the plate is outlined in the floor.
	mesh.AddBox({-kLiftHalf, -0.1f, -kLiftHalf}, {kLiftHalf, 0.0f, -kLiftHalf + rim}, copper, 2.0f, 4u);
	mesh.AddBox({-kLiftHalf, -0.1f, kLiftHalf - rim}, {kLiftHalf, 0.0f, kLiftHalf}, copper, 2.0f, 4u);
	mesh.AddBox({-kLiftHalf, -0.1f, -kLiftHalf + rim}, {-kLiftHalf + rim, 0.0f, kLiftHalf - rim}, copper, 2.0f, 4u);
	mesh.AddBox({kLiftHalf - rim, -0.1f, -kLiftHalf + rim}, {kLiftHalf, 0.0f, kLiftHalf - rim}, copper, 2.0f, 4u);
	WriteMesh(root, "S3Lift.x", mesh);
}

// ---- the lever's pool ---------------------------------------------------------------------

// The pool fills a bay 4 wide between two walls, its back against the bay's end wall, where the lever
// hangs too high to reach from the floor or the pool's bed: only the raft, raised by the water, brings the
// player up to it. The origin is the middle of the bed's underside, the back at -x, the front wall at +x.
constexpr float kPoolHalfLength = 2.1f;
constexpr float kPoolHalfWidth = 2.0f;
constexpr float kUnderWalls = 0.5f;
constexpr float kFrontWall = 0.6f;

void PoolMeshes(const std::string& root) {
	const CLook marble = MarbleLook();
	{
		CMeshBuilder mesh;
		const int wall = mesh.AddMaterial(marble.m_Step);
		const int coping = mesh.AddMaterial(marble.m_Cap);
		const int bed = mesh.AddMaterial(SurfaceMaterial({0.55f, 0.78f, 0.72f, 1.0f}, kGlow, "marbletile.png"));
		const float side = kPoolHalfWidth + kUnderWalls;
		mesh.AddBox({-kPoolHalfLength - kUnderWalls, 0.0f, -side}, {kPoolHalfLength, kPoolBed, side}, bed, 4.0f, 4u);
		const float x0 = kPoolHalfLength, x1 = kPoolHalfLength + kFrontWall;
		mesh.AddBox({x0, 0.0f, -side}, {x1, kPoolRim, side}, wall, 2.0f, 4u | 8u);
		// No underside: a ray rising inside the wall would meet it as a ceiling and stop a jump onto the rim.
		mesh.AddBox({x0 - 0.08f, kPoolRim, -kPoolHalfWidth}, {x1 + 0.08f, kPoolRim + 0.12f, kPoolHalfWidth}, coping,
		            2.0f, 4u);
		WriteMesh(root, "S3PoolBasin.x", mesh);
	}
	{
		// Collision only, its origin on the bed: the bed and the four faces round the water, a little inside
		// the stone, so that drops and the player's rays meet the pool.
		CMeshBuilder mesh;
		const float in = 0.02f;
		AddWaterTray(mesh, kPoolHalfLength - in, kPoolHalfWidth - in, in, kPoolRim - kPoolBed, kPoolRim - kPoolBed);
		WriteMesh(root, "S3PoolTray.x", mesh);
	}
}

// ---- the boards' pictures ------------------------------------------------------------------

// A floor button under a flame, and water falling on the flame.
void PaintFireButtonIcon(CCanvas& canvas) {
	PaintHintShape(canvas, HintEllipse(100.0f, 170.0f, 78.0f, 18.0f), HexColor(0xC99A3A));
	PaintHintShape(canvas, HintEllipse(100.0f, 166.0f, 46.0f, 10.0f), HexColor(0x5FB8D0), 2.0f);
	PaintHintShape(canvas, HintFlame(100.0f, 164.0f, 46.0f, 100.0f), HexColor(0xF07A1A));
	PaintHintShape(canvas, HintFlame(100.0f, 164.0f, 24.0f, 56.0f), HexColor(0xFFD04A), 1.5f);
	for (int i = 0; i < 3; ++i)
		PaintHintShape(canvas,
		               HintDrop(140.0f + 14.0f * static_cast<float>(i), 30.0f + 22.0f * static_cast<float>(i), 8.0f),
		               HintWater(), 2.0f);
}

// The wheel struck by water, and beside it a block rising under an arrow.
void PaintLiftIcon(CCanvas& canvas) {
	const float cx = 62.0f, cy = 96.0f;
	PaintHintShape(canvas, HintShape([=](float x, float y) {
		               const float r = std::hypot(x - cx, y - cy);
		               const float a = std::atan2(y - cy, x - cx);
		               const bool paddle = std::fabs(std::sin(a * 6.0f)) < 0.18f;
		               return (r > 36.0f && r < 46.0f) || (r < 58.0f && r >= 46.0f && paddle) || r < 10.0f;
	               }),
	               HexColor(0xB07A44));
	for (int i = 0; i < 3; ++i)
		PaintHintShape(canvas,
		               HintDrop(92.0f + 8.0f * static_cast<float>(i), 160.0f + 12.0f * static_cast<float>(i % 2), 7.0f),
		               HintWater(), 2.0f);
	PaintHintShape(canvas, HintRect(128.0f, 120.0f, 188.0f, 190.0f), HexColor(0xD8E4DA));
	PaintHintShape(canvas, HintRect(124.0f, 114.0f, 192.0f, 122.0f), HexColor(0x4FA08A), 2.0f);
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               const float dx = std::fabs(x - 158.0f);
		               return (dx < 6.0f && y > 54.0f && y < 100.0f) ||
		                      (y >= 30.0f && y <= 56.0f && dx < (y - 30.0f) * 0.8f);
	               }),
	               HexColor(0xF2C23A), 2.0f);
}

// The raft risen on the water, the character on it, and a lever on the wall above.
void PaintRaftLeverIcon(CCanvas& canvas) {
	PaintHintShape(canvas, HintRect(6.0f, 14.0f, 26.0f, 196.0f), HexColor(0xD8E4DA));
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               return x > 26.0f && x < 194.0f && y > 132.0f + 3.0f * std::sin(x * 0.15f) && y < 196.0f;
	               }),
	               HintWater(), 2.0f);
	PaintHintShape(canvas, HintRect(44.0f, 120.0f, 150.0f, 136.0f), HexColor(0x8A5A30));
	PaintHintShape(canvas, HintLeverArm(28.0f, 64.0f, 2.4f, 54.0f), HexColor(0xC99A3A));
	PaintHintShape(canvas, HintShape([](float x, float y) { return std::hypot(x - 28.0f, y - 64.0f) < 9.0f; }),
	               HexColor(0x4FA08A));
	PaintHintShape(
	    canvas, HintShape([](float x, float y) { return std::hypot((x - 88.0f) / 20.0f, (y - 96.0f) / 23.0f) < 1.0f; }),
	    HintWater());
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               const float dy = std::fabs(y - 80.0f);
		               return (x > 46.0f && x < 62.0f && dy < 4.0f) ||
		                      (x >= 34.0f && x <= 46.0f && dy < (x - 34.0f) * 0.8f);
	               }),
	               HexColor(0xF2C23A), 2.0f);
}

const CHint kStageHints[] = {
    {"Texture/S3BoardFireButton.png", PaintFireButtonIcon, {"Put it out,", "stand on it"}},
    {"Texture/S3BoardLift.png", PaintLiftIcon, {"The wheel", "lifts the block"}},
    {"Texture/S3BoardRaftLever.png", PaintRaftLeverIcon, {"Ride the raft", "to the lever"}},
};

}  // namespace

void GenerateStage3Content(const std::string& root) {
	PivotGateMesh(root);
	TowerMesh(root);
	LiftMesh(root);
	PoolMeshes(root);
	WriteHintBoards(root, kStageHints);
}
