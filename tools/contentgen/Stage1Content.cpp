#include "Stage1Content.h"

#include <cmath>

#include "HintBoard.h"
#include "Labyrinth.h"
#include "kit/MeshBuilder.h"

// The grey stone labyrinth's own pieces: the narrow gateway the camp fire burns in, and the hint boards
// that teach walking and jumping, taking a key and opening the chest at the end.

namespace {

// The camp fire's collision block is 1.5 wide and taller than a jump, so nobody stands on it. The gateway
// it burns before, in a stone wall piece, is no wider, so that nobody slips past it while it burns, and
// low enough that the block reaches up into its lintel. Its faces are flat: no ledge to climb on.
constexpr float kFireGateWidth = 1.5f, kFireGateHeight = 1.9f;

void FireGateMesh(const std::string& root) {
	CMeshBuilder mesh;
	AddWallWithOpening(mesh, StoneLook(), kFireGateWidth, kFireGateHeight);
	WriteMesh(root, "S1FireGate.x", mesh);
}

// The water character's round body with its highlight.
void PaintPlayer(CCanvas& canvas, float cx, float cy, float r) {
	PaintHintShape(canvas, HintEllipse(cx, cy, r, r * 1.12f), HintWater());
	canvas.Paint(HintEllipse(cx - r * 0.33f, cy - r * 0.38f, r * 0.27f, r * 0.33f), kHintIconLeft, kHintIconTop,
	             HexColor(0xD8F2FF));
}

// A low stone wall and the player's hop over it, the path dotted.
void PaintJumpIcon(CCanvas& canvas) {
	PaintHintShape(canvas, HintRect(6.0f, 178.0f, 194.0f, 190.0f), HexColor(0x8C8378));
	PaintHintShape(canvas, HintRect(78.0f, 138.0f, 122.0f, 178.0f), HexColor(0x9A9288));
	for (int i = 0; i < 7; ++i) {
		const float t = static_cast<float>(i) / 6.0f;
		const float x = 30.0f + 140.0f * t, y = 150.0f - 120.0f * 4.0f * t * (1.0f - t);
		if (i == 3) continue;
		PaintHintShape(canvas, HintEllipse(x, y, 5.0f, 5.0f), HexColor(0xF2C23A), 2.0f);
	}
	PaintPlayer(canvas, 100.0f, 44.0f, 24.0f);
}

// The chest standing open, gold shining out of it.
void PaintChestIcon(CCanvas& canvas) {
	PaintHintShape(canvas, HintEllipse(100.0f, 92.0f, 62.0f, 30.0f), HexColor(0xFFD65A));
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               return x > 40.0f && x < 160.0f && y > 70.0f && y < 92.0f && y < 70.0f + (x - 40.0f) * 3.0f;
	               }),
	               HexColor(0x8A5A2A));
	PaintHintShape(canvas, HintRect(34.0f, 100.0f, 166.0f, 178.0f), HexColor(0x8A5A2A));
	PaintHintShape(canvas, HintRect(34.0f, 116.0f, 166.0f, 126.0f), HexColor(0xC99A3A), 2.0f);
	PaintHintShape(canvas, HintRect(92.0f, 110.0f, 108.0f, 138.0f), HexColor(0xE0B040), 2.0f);
	PaintPlayer(canvas, 22.0f, 150.0f, 16.0f);
}

const CHint kStageHints[] = {
    {"Texture/S1BoardWalk.png", PaintJumpIcon, {}, "{forward} {left} {back} {right} walk, {jump} jumps"},
    {"Texture/S1BoardKey.png", PaintHintKeyIcon, {"Take the key", "to its door"}},
    {"Texture/S1BoardChest.png", PaintChestIcon, {"Walk into", "the chest"}},
};

}  // namespace

void GenerateStage1Content(const std::string& root) {
	FireGateMesh(root);
	WriteHintBoards(root, kStageHints);
}
