#include "Stage2Content.h"

#include <cmath>
#include <string>

#include "HintBoard.h"
#include "Labyrinth.h"
#include "WaterContent.h"
#include "kit/MeshBuilder.h"
#include "kit/Procedural.h"

// The sandstone courts' own pieces: the raft pool set into a bay between two walls (its front wall, its
// bed and the tray the water hits), the high terrace behind it that only the raised raft reaches, the
// bronze seal in the floor where the player arrives, and the boards that hint at the fire, the wheel,
// the lever and the raft.

namespace {

// The pool fills a bay 4 wide between two walls: the walls are its sides, the terrace its back, so the
// only rim to stand on is the front one, far from the terrace. Inside it is 4.2 long; the origin is
// the middle of the bed's underside, the back at -x, the front wall at +x.
constexpr float kPoolHalfLength = 2.1f;
constexpr float kPoolHalfWidth = 2.0f;
constexpr float kUnderWalls = 0.5f;  // how far the bed and the front wall reach into the bay walls
constexpr float kFrontWall = 0.6f;
// The terrace's top: a jump (2.05) from the floor or the pool's bed falls short of it, one from the
// raft floating at the pool's highest level reaches it.
constexpr float kTerraceHeight = 2.8f;

void PoolMeshes(const std::string& root) {
	{
		CMeshBuilder mesh;
		const auto [wall, coping, bed] = AddPoolMaterials(mesh);
		const float side = kPoolHalfWidth + kUnderWalls;
		mesh.AddBox({-kPoolHalfLength, 0.0f, -side}, {kPoolHalfLength, kPoolBed, side}, bed, 4.0f, 4u);
		const float x0 = kPoolHalfLength, x1 = kPoolHalfLength + kFrontWall;
		mesh.AddBox({x0, 0.0f, -side}, {x1, kPoolRim, side}, wall, 2.0f, 4u | 8u);
		// No underside: a ray rising inside the wall would meet it as a ceiling and stop a jump onto the rim.
		mesh.AddBox({x0 - 0.08f, kPoolRim, -kPoolHalfWidth}, {x1 + 0.08f, kPoolRim + 0.12f, kPoolHalfWidth}, coping,
		            2.0f, 4u);
		WriteMesh(root, "S2PoolBasin.x", mesh);
	}
	{
		// Collision only, its origin on the bed: the bed and the four faces round the water, a little
		// inside the stone, so that drops and the player's rays meet the pool. The back face runs up the
		// terrace, whose water runs down into the pool.
		CMeshBuilder mesh;
		const float in = 0.02f;
		AddWaterTray(mesh, kPoolHalfLength - in, kPoolHalfWidth - in, in, kPoolRim - kPoolBed,
		             kTerraceHeight - kPoolBed);
		WriteMesh(root, "S2PoolTray.x", mesh);
	}
}

// The goal's terrace: 6 x 5, brick sides and a plank deck, standing on its origin.
void TerraceMesh(const std::string& root) {
	CMeshBuilder mesh;
	const CLook sand = SandLook();
	const int side = mesh.AddMaterial(sand.m_Wall);
	const int deck = mesh.AddMaterial(sand.m_Deck);
	const float hx = 3.0f, hz = 2.5f, trim = 0.12f;
	mesh.AddBox({-hx, 0.0f, -hz}, {hx, kTerraceHeight - trim, hz}, side, 2.0f, 4u | 8u);
	mesh.AddBox({-hx - 0.05f, kTerraceHeight - trim, -hz}, {hx + 0.05f, kTerraceHeight, hz}, deck, 2.0f, 4u);
	WriteMesh(root, "S2HighTerrace.x", mesh);
}

// The seal in the floor where the player arrives: stepping onto it sets the courts' turnstile going. It
// lies flush with the floor, so its collision plate is its own, a hair above the floor's top (the
// switch halves it).
void SealMeshes(const std::string& root) {
	const CXMaterial bronze = SurfaceMaterial({1.0f, 0.92f, 0.8f, 1.0f}, 0.3f, "fittingbrass.png");
	const CXMaterial enamel = SurfaceMaterial({0.55f, 0.8f, 1.0f, 1.0f}, 0.35f, "fittingenamel.png");
	{
		CMeshBuilder mesh;
		const int ring = mesh.AddMaterial(bronze);
		mesh.AddLathe({0, 0, 0}, {0.95f, 0.95f, 0.62f, 0.62f}, {0.0f, 0.012f, 0.012f, 0.0f}, 32, ring, 1.0f, 1.0f);
		WriteMesh(root, "S2Seal.x", mesh);
	}
	{
		// A water drop inlaid in the middle, pointing ahead.
		CMeshBuilder mesh;
		const int drop = mesh.AddMaterial(enamel);
		std::vector<CVector3> outline;
		for (int i = 0; i <= 20; ++i) {
			const float a = kPi * (0.25f + 1.5f * static_cast<float>(i) / 20.0f);
			outline.push_back({0.38f * std::sin(a), 0.014f, -0.1f - 0.38f * std::cos(a)});
		}
		outline.push_back({0.0f, 0.014f, 0.5f});
		mesh.AddPolygon(outline, {0, 1, 0}, drop, 1.0f);
		WriteMesh(root, "S2SealTop.x", mesh);
	}
	{
		CMeshBuilder mesh;
		mesh.AddBox({-2.0f, -0.4f, -2.0f}, {2.0f, 0.01f, 2.0f}, mesh.AddMaterial(bronze), 2.0f);
		WriteMesh(root, "S2SealHit.x", mesh);
	}
}

// ---- the boards' pictures ------------------------------------------------------------

// A flame of tongues above crossed logs, low where the water meets it, and a clock face: it grows back.
void PaintRelightIcon(CCanvas& canvas) {
	PaintHintShape(canvas, HintLog(80.0f, 176.0f, 56.0f, 0.25f), HexColor(0x7A4A24));
	PaintHintShape(canvas, HintFlame(80.0f, 172.0f, 52.0f, 110.0f), HexColor(0xF07A1A));
	PaintHintShape(canvas, HintShape([](float x, float y) { return std::hypot(x - 158.0f, y - 52.0f) < 34.0f; }),
	               HexColor(0xF4EAD0));
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               const float dx = x - 158.0f, dy = y - 52.0f;
		               return (std::fabs(dx) < 3.5f && dy < 0.0f && dy > -26.0f) ||
		                      (std::fabs(dy) < 3.5f && dx > 0.0f && dx < 18.0f);
	               }),
	               HexColor(0x3A2412), 0.5f);
	for (int i = 0; i < 3; ++i)
		PaintHintShape(canvas,
		               HintDrop(160.0f - 16.0f * static_cast<float>(i), 112.0f + 20.0f * static_cast<float>(i), 7.0f),
		               HintWater(), 2.0f);
}

// The wheel from the front, drops striking its right side and the turn they give it.
void PaintWheelIcon(CCanvas& canvas) {
	const float cx = 86.0f, cy = 100.0f;
	PaintHintShape(canvas, HintShape([=](float x, float y) {
		               const float r = std::hypot(x - cx, y - cy);
		               const float a = std::atan2(y - cy, x - cx);
		               const bool paddle = std::fabs(std::sin(a * 6.0f)) < 0.16f;
		               return (r > 54.0f && r < 66.0f) || (r < 80.0f && r >= 66.0f && paddle) || r < 14.0f ||
		                      (r < 56.0f && std::fabs(std::sin(a * 3.0f)) < 0.08f * 56.0f / std::max(r, 1.0f));
	               }),
	               HexColor(0xB07A44));
	PaintHintShape(canvas, HintShape([=](float x, float y) {
		               const float r = std::hypot(x - cx, y - cy);
		               const float a = std::atan2(y - cy, x - cx);
		               return std::fabs(r - 94.0f) < 4.0f && a > -1.9f && a < -0.5f;
	               }),
	               HexColor(0xF2C23A), 2.0f);
	PaintHintShape(canvas, HintShape([=](float x, float y) {
		               const float tx = cx + 94.0f * std::cos(-0.5f), ty = cy + 94.0f * std::sin(-0.5f);
		               const float dx = x - tx, dy = y - ty;
		               return dy > -4.0f && dy < 16.0f && std::fabs(dx) < (16.0f - dy) * 0.7f;
	               }),
	               HexColor(0xF2C23A), 2.0f);
	for (int i = 0; i < 3; ++i)
		PaintHintShape(
		    canvas, HintDrop(130.0f + 22.0f * static_cast<float>(i % 2), 150.0f + 16.0f * static_cast<float>(i), 8.0f),
		    HintWater(), 2.0f);
}

// A lever on a wall, its arm thrown, and the character walking into it.
void PaintPullIcon(CCanvas& canvas) {
	PaintHintShape(canvas, HintRect(150.0f, 20.0f, 172.0f, 190.0f), HexColor(0x8C8378));
	const float px = 146.0f, py = 112.0f, angle = -0.7f;
	PaintHintShape(canvas, HintLeverArm(px, py, angle, 80.0f), HexColor(0xC99A3A));
	const float kx = px - 84.0f * std::cos(angle), ky = py - 84.0f * std::sin(angle);
	PaintHintShape(canvas, HintShape([=](float x, float y) { return std::hypot(x - kx, y - ky) < 13.0f; }),
	               HexColor(0xD8352A));
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               return std::hypot((x - 52.0f) / 26.0f, (y - 160.0f) / 30.0f) < 1.0f;
	               }),
	               HintWater());
	PaintHintShape(
	    canvas, HintShape([](float x, float y) { return std::hypot((x - 62.0f) / 6.0f, (y - 150.0f) / 8.0f) < 1.0f; }),
	    HexColor(0xD8F2FF), 0.5f);
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               const float dy = std::fabs(y - 160.0f);
		               return (x > 84.0f && x < 112.0f && dy < 5.0f) ||
		                      (x >= 112.0f && x < 130.0f && dy < (130.0f - x) * 0.8f);
	               }),
	               HexColor(0xF2C23A), 2.0f);
}

// The raft on risen water and a jump from it up onto the ledge.
void PaintRaftIcon(CCanvas& canvas) {
	PaintHintShape(canvas, HintRect(128.0f, 44.0f, 196.0f, 190.0f), HexColor(0xC9A46A));
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               return x > 6.0f && x < 128.0f && y > 118.0f + 3.0f * std::sin(x * 0.15f) && y < 190.0f;
	               }),
	               HintWater(), 2.0f);
	PaintHintShape(canvas, HintRect(28.0f, 108.0f, 104.0f, 124.0f), HexColor(0x8A5A30));
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               const float r = std::hypot(x - 116.0f, y - 100.0f);
		               const float a = std::atan2(y - 100.0f, x - 116.0f);
		               return std::fabs(r - 52.0f) < 4.0f && a < -0.25f && a > -2.6f;
	               }),
	               HexColor(0xF2C23A), 2.0f);
	PaintHintShape(
	    canvas, HintShape([](float x, float y) { return std::hypot((x - 62.0f) / 20.0f, (y - 86.0f) / 23.0f) < 1.0f; }),
	    HintWater());
	for (int i = 0; i < 2; ++i)
		PaintHintShape(canvas, HintDrop(40.0f + 40.0f * static_cast<float>(i), 150.0f, 7.0f), HexColor(0xD8F2FF), 2.0f);
}

const CHint kStageHints[] = {
    {"Texture/S2BoardRelight.png", PaintRelightIcon, {}, "Hold {shoot} down till it dies"},
    {"Texture/S2BoardWheel.png", PaintWheelIcon, {}, "Spray its right side: {shoot}"},
    {"Texture/S2BoardPull.png", PaintPullIcon, {"Walk into", "the lever"}},
    {"Texture/S2BoardRaft.png", PaintRaftIcon, {"Fill the pool,", "ride it up"}},
};

}  // namespace

void GenerateStage2Content(const std::string& root) {
	PoolMeshes(root);
	TerraceMesh(root);
	SealMeshes(root);
	WriteHintBoards(root, kStageHints);
}
