#include "DoorContent.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HintBoard.h"
#include "Labyrinth.h"
#include "kit/Color.h"
#include "kit/MeshBuilder.h"
#include "kit/Procedural.h"
#include "kit/Synth.h"
#include "kit/Writers.h"

// The double door and the key door with the walls they stand in, the wall torch and its flame sheet, and the
// doors' sounds. Door pieces fit the labyrinth: a door wall takes the place of one five-unit wall piece between
// two posts, its opening centred on the piece, and each leaf's origin is its hinge, so that a door block's
// leaf offset is the distance from the opening's centre to a hinge.

namespace {

// The frame stands this far into the opening all round, so that its faces never lie in the wall's.
constexpr float kFrameInset = 0.03f;
// The double door's opening, and each leaf's hinge 1.7 from its centre, clear of the frame: a leaf opened to 90
// degrees lies along the corridor beyond, inside its 4-unit width.
constexpr float kDoubleOpeningWidth = 3.6f;
constexpr float kDoubleOpeningHeight = 3.6f;
constexpr float kDoubleHinge = 1.7f;
// The key door's narrower opening for its single leaf, hinged 1.1 to the right of the centre.
constexpr float kKeyOpeningWidth = 2.4f;
constexpr float kKeyOpeningHeight = 3.4f;
constexpr float kKeyHinge = 1.1f;
constexpr float kLeafGap = 0.01f;  // between a leaf and the sill, and between the two leaves

const CColorF kOak = {0.88f, 0.74f, 0.6f, 1.0f};
const CColorF kBrass = {0.78f, 0.6f, 0.24f, 1.0f};
const CColorF kDark = {0.05f, 0.04f, 0.03f, 1.0f};

// A ring lying in the xy plane (a handle, a padlock's shackle): a torus of `segments` short tubes.
void Ring(CMeshBuilder& mesh, CVector3 centre, float radius, float thickness, int segments, int material) {
	for (int i = 0; i < segments; ++i) {
		const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
		const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
		mesh.AddCapsule(centre + CVector3(std::cos(a0) * radius, std::sin(a0) * radius, 0.0f),
		                centre + CVector3(std::cos(a1) * radius, std::sin(a1) * radius, 0.0f), thickness, 6, material);
	}
}

// A planked oak leaf with iron straps across both faces and hinge knuckles, standing on y = 0 with its hinge
// on the y axis. It reaches `width` along x in the direction of `toward` (-1 or +1); `thickness` is centred on
// z = 0. Answers the materials so that callers can add their fittings.
struct SLeafMaterials {
	int m_nWood, m_nIron, m_nBrass, m_nDark;
};

SLeafMaterials Leaf(CMeshBuilder& mesh, float toward, float width, float height, float thickness,
                    const std::vector<float>& straps) {
	SLeafMaterials m;
	m.m_nWood = mesh.AddMaterial(SurfaceMaterial(kOak, kGlow, "wood.png"));
	m.m_nIron = mesh.AddMaterial(IronMaterial());
	m.m_nBrass = mesh.AddMaterial(SurfaceMaterial(kBrass, 0.2f));
	m.m_nDark = mesh.AddMaterial(SurfaceMaterial(kDark, 0.0f));
	const float t = thickness * 0.5f;
	const float x0 = toward * kLeafGap, x1 = toward * width;
	mesh.AddBoxBetween({x0, kLeafGap, -t}, {x1, height, t}, m.m_nWood, 2.0f);
	// Straps from the hinge almost to the free edge, a little proud of both faces, with a row of studs.
	for (float y : straps) {
		mesh.AddBoxBetween({toward * (kLeafGap - 0.005f), y, -t - 0.025f},
		                   {toward * (width - 0.12f), y + 0.16f, t + 0.025f}, m.m_nIron, 2.0f);
		for (float face : {-1.0f, 1.0f}) {
			for (float along = 0.3f; along < width - 0.2f; along += 0.42f) {
				mesh.AddEllipsoid({toward * along, y + 0.08f, face * (t + 0.03f)}, {0.035f, 0.035f, 0.025f}, 4, 6,
				                  m.m_nIron);
			}
		}
		mesh.AddCylinder({0.0f, y - 0.12f, 0.0f}, 0.065f, 0.4f, 8, m.m_nIron, 1.0f);
	}
	return m;
}

// The double door's leaves: the first is hinged on the right of the opening (seen from -z) and reaches left,
// the second the mirror. Each has a ring handle on both faces near the meeting edge.
void DoubleDoorLeaf(const std::string& root, const std::string& name, float toward) {
	CMeshBuilder mesh;
	const float width = kDoubleHinge - kLeafGap;
	const float height = kDoubleOpeningHeight - kFrameInset - kLeafGap;
	const SLeafMaterials m = Leaf(mesh, toward, width, height, 0.12f, {0.45f, 1.7f, 2.95f});
	for (float face : {-1.0f, 1.0f}) {
		const CVector3 plate(toward * (width - 0.3f), 1.35f, face * 0.075f);
		mesh.AddBoxBetween(plate + CVector3(-0.09f, -0.12f, -0.015f), plate + CVector3(0.09f, 0.12f, 0.015f), m.m_nIron,
		                   2.0f);
		Ring(mesh, plate + CVector3(0.0f, -0.16f, face * 0.03f), 0.12f, 0.022f, 10, m.m_nBrass);
	}
	WriteMesh(root, name, mesh);
}

// The key door's leaf, hinged on the right and reaching left; its lock sits by the free edge. Closed, a padlock
// hangs from the hasp on the near (-z) face and the bolt runs on into the jamb; open, both are gone.
void KeyDoorLeaf(const std::string& root, const std::string& name, bool locked) {
	CMeshBuilder mesh;
	const float width = kKeyHinge + kKeyOpeningWidth * 0.5f - kFrameInset - kLeafGap;
	const float height = kKeyOpeningHeight - kFrameInset - kLeafGap;
	const SLeafMaterials m = Leaf(mesh, -1.0f, width, height, 0.14f, {0.4f, 1.55f, 2.8f});
	const float lockX = -(width - 0.35f);
	for (float face : {-1.0f, 1.0f}) {
		const float z = face * 0.07f;
		// Brass lock plate with a keyhole.
		mesh.AddBoxBetween({lockX - 0.2f, 1.05f, z}, {lockX + 0.2f, 1.55f, z + face * 0.03f}, m.m_nBrass, 2.0f);
		mesh.AddEllipsoid({lockX, 1.3f, z + face * 0.03f}, {0.035f, 0.035f, 0.006f}, 4, 8, m.m_nDark);
		mesh.AddBoxBetween({lockX - 0.015f, 1.17f, z + face * 0.03f}, {lockX + 0.015f, 1.28f, z + face * 0.033f},
		                   m.m_nDark, 2.0f);
		// The bolt: shot past the free edge into the jamb when locked, drawn back onto the leaf when open.
		const float boltEnd = locked ? -(width + 0.16f) : -(width - 0.1f);
		mesh.AddBoxBetween({lockX - 0.2f, 1.66f, z}, {boltEnd, 1.76f, z + face * 0.05f}, m.m_nIron, 2.0f);
	}
	if (locked) {
		const float z = -0.07f - 0.05f;
		mesh.AddBoxBetween({lockX + 0.25f, 1.2f, -0.07f}, {lockX + 0.33f, 1.45f, z}, m.m_nIron,
		                   2.0f);  // the hasp's staple
		mesh.AddBoxBetween({lockX + 0.17f, 0.82f, z - 0.02f}, {lockX + 0.41f, 1.06f, z - 0.1f}, m.m_nBrass, 2.0f);
		Ring(mesh, {lockX + 0.29f, 1.1f, z - 0.06f}, 0.085f, 0.018f, 8, m.m_nIron);
	}
	WriteMesh(root, name, mesh);
}

// The door's wall piece in the stage's look, its opening framed by dressed jamb stones and a lintel.
void DoorWall(const std::string& root, const std::string& name, const CLook& look, float openingWidth,
              float openingHeight) {
	CMeshBuilder mesh;
	const int cap = AddWallWithOpening(mesh, look, openingWidth, openingHeight);
	// The frame stands a little out of both faces around the opening.
	const float d = kWallDepth * 0.5f, o = openingWidth * 0.5f;
	const float inner = o - kFrameInset, sill = openingHeight - kFrameInset;
	for (float side : {-1.0f, 1.0f})
		mesh.AddBoxBetween({side * inner, 0.0f, -d - 0.05f}, {side * (o + 0.22f), sill, d + 0.05f}, cap, 2.0f);
	mesh.AddBoxBetween({-o - 0.22f, sill, -d - 0.05f}, {o + 0.22f, openingHeight + 0.3f, d + 0.05f}, cap, 2.0f);
	WriteMesh(root, name, mesh);
}

// ---- the torch -------------------------------------------------------------------------------------------

// The flame stands where the game puts it: one unit out along the body's x axis and 0.2 below the mount.
constexpr float kTorchArm = 1.0f;
constexpr float kTorchTop = -0.2f;
// The flame sheet: 4 x 4 cells of 128 pixels, 16 frames read row by row.
constexpr int kSheetSize = 512;
constexpr int kSheetCells = 4;
constexpr int kCellPixels = kSheetSize / kSheetCells;
constexpr float kFlameWidth = 0.62f;
constexpr float kFlameHeight = 1.05f;
constexpr float kFlameBase = -0.1f;  // below the flame's origin, so that it rises out of the torch's head

// A wrought-iron wall bracket (its origin on the wall face, reaching out along +x) holding a wooden torch whose
// cloth-wrapped head ends at the flame's place.
void TorchBody(const std::string& root) {
	CMeshBuilder mesh;
	const int iron = mesh.AddMaterial(IronMaterial());
	const int wood = mesh.AddMaterial(SurfaceMaterial({0.62f, 0.45f, 0.3f, 1.0f}, kGlow, "wood.png"));
	const int cloth = mesh.AddMaterial(SurfaceMaterial({0.2f, 0.13f, 0.08f, 1.0f}, 0.35f));
	mesh.AddBoxBetween({0.0f, -0.55f, -0.14f}, {0.05f, 0.2f, 0.14f}, iron, 2.0f);
	for (float y : {-0.45f, 0.1f}) mesh.AddEllipsoid({0.055f, y, 0.0f}, {0.02f, 0.035f, 0.035f}, 4, 6, iron);
	const CVector3 cup(kTorchArm, kTorchTop - 0.45f, 0.0f);
	mesh.AddCapsule({0.04f, -0.05f, 0.0f}, cup + CVector3(-0.08f, 0.0f, 0.0f), 0.028f, 8, iron);
	mesh.AddCapsule({0.04f, -0.5f, 0.0f}, cup + CVector3(-0.07f, -0.28f, 0.0f), 0.024f, 8, iron);
	mesh.AddLathe(cup, {0.075f, 0.1f, 0.1f, 0.075f}, {0.0f, 0.0f, 0.07f, 0.07f}, 12, iron, 1.0f, 1.0f);
	mesh.AddLathe(cup + CVector3(0.0f, -0.3f, 0.0f), {0.06f, 0.085f, 0.085f, 0.06f}, {0.0f, 0.0f, 0.06f, 0.06f}, 12,
	              iron, 1.0f, 1.0f);
	// The stick, thinning to a point below, and the pitch-soaked head the flame burns on.
	mesh.AddLathe({kTorchArm, kTorchTop - 1.15f, 0.0f}, {0.0f, 0.035f, 0.05f, 0.055f}, {0.0f, 0.12f, 0.5f, 0.85f}, 10,
	              wood, 1.0f, 1.0f);
	mesh.AddLathe({kTorchArm, kTorchTop - 0.32f, 0.0f}, {0.055f, 0.09f, 0.095f, 0.085f, 0.0f},
	              {0.0f, 0.04f, 0.17f, 0.3f, 0.32f}, 12, cloth, 1.0f, 1.0f);
	WriteMesh(root, "Torch.x", mesh);
}

// One quad facing -z whose texture coordinates cover the sheet's first cell; the game moves them on, cell by
// cell. It glows by itself: emissive, no diffuse, the picture's alpha for its outline.
void TorchFlame(const std::string& root) {
	CMeshBuilder mesh;
	CXMaterial flame;
	flame.m_Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
	flame.m_Emissive = {1.0f, 1.0f, 1.0f, 1.0f};
	flame.m_Texture = "torchflame.png";
	const int m = mesh.AddMaterial(flame);
	const float span = 1.0f / static_cast<float>(kSheetCells);
	const float w = kFlameWidth * 0.5f;
	const CVector3 facing(0.0f, 0.0f, -1.0f);
	const int a = mesh.AddVertex({{-w, kFlameBase, 0.0f}, facing, 0.0f, span});
	const int b = mesh.AddVertex({{-w, kFlameBase + kFlameHeight, 0.0f}, facing, 0.0f, 0.0f});
	const int c = mesh.AddVertex({{w, kFlameBase + kFlameHeight, 0.0f}, facing, span, 0.0f});
	const int d = mesh.AddVertex({{w, kFlameBase, 0.0f}, facing, span, span});
	mesh.AddTriangle(a, b, c, m);
	mesh.AddTriangle(a, c, d, m);
	WriteMesh(root, "TorchFlame.x", mesh);
}

// Sixteen frames of a flame licking upward, each in its 128-pixel cell with a clear margin (so that filtering
// never bleeds one cell into the next). The noise runs once around its period over the sixteen frames, so the
// last frame leads back into the first.
CImage MakeFlameSheet() {
	CImage sheet;
	sheet.Resize(kSheetSize, kSheetSize);
	// From the cool edge (heat 0) to the white core (1).
	const CGradient heatColour = {{{0.0f, {0.75f, 0.12f, 0.02f, 1.0f}},
	                               {0.35f, {1.0f, 0.45f, 0.06f, 1.0f}},
	                               {0.7f, {1.0f, 0.82f, 0.3f, 1.0f}},
	                               {1.0f, {1.0f, 0.97f, 0.82f, 1.0f}}}};
	const int frames = kSheetCells * kSheetCells;
	for (int frame = 0; frame < frames; ++frame) {
		const float time = static_cast<float>(frame) * 4.0f / static_cast<float>(frames);  // noise cells, period 4
		const int cellX = (frame % kSheetCells) * kCellPixels, cellY = (frame / kSheetCells) * kCellPixels;
		for (int py = 0; py < kCellPixels; ++py) {
			for (int px = 0; px < kCellPixels; ++px) {
				// x across the cell from -1 to 1, y from the base (0) to the tip (1); 6 pixels of margin all round.
				const float x = (static_cast<float>(px) + 0.5f - kCellPixels * 0.5f) / (kCellPixels * 0.5f - 6.0f);
				const float y = 1.0f - (static_cast<float>(py) + 0.5f - 6.0f) / (kCellPixels - 12.0f);
				float alpha = 0.0f;
				float heat = 0.0f;
				if (y >= 0.0f && y <= 1.0f && std::fabs(x) <= 1.0f) {
					// The flame sways more the higher it reaches, and its outline breaks into tongues at the top.
					const float sway = (TileFbm(11, y * 2.0f - time, time, 4, 4, 3) - 0.5f) * 0.9f * y;
					const float lick = TileFbm(23, x * 1.5f + 3.0f, y * 3.0f - time * 2.0f, 4, 4, 3);
					const float width = 0.8f * std::pow(std::sin(kPi * std::min(1.0f, y * 0.95f + 0.03f)), 0.6f) *
					                    (1.1f - y * 0.7f) * (0.75f + 0.5f * lick);
					const float d = std::fabs(x - sway) / std::max(width, 1e-3f);
					const float tip = 1.0f - SmoothStep(0.55f + 0.3f * lick, 1.0f, y);
					alpha = (1.0f - SmoothStep(0.7f, 1.0f, d)) * tip * SmoothStep(0.0f, 0.1f, y);
					heat = Clamp01((1.0f - d) * (1.25f - y) * 1.3f);
				}
				CColorF c = heatColour.At(heat);
				// Clear pixels keep the edge's colour, so that filtering does not darken the outline.
				c.a = Clamp01(alpha);
				PutPixel(sheet, cellX + px, cellY + py, c);
			}
		}
	}
	return sheet;
}

// ---- sounds ----------------------------------------------------------------------------------------------

// A decaying sine partial added into the buffer from `start` seconds. Its gain comes first in the product,
// which rounds a little differently from the kit's AddPartial: the lock's sound keeps its own samples.
void AddRing(std::vector<float>& out, float start, float hz, float decay, float gain) {
	const size_t first = static_cast<size_t>(start * kSynthRate);
	for (size_t i = first; i < out.size(); ++i) {
		const float t = static_cast<float>(i - first) / kSynthRate;
		out[i] += gain * std::sin(2.0f * kSynthPi * hz * t) * std::exp(-t / decay) * std::min(1.0f, t / 0.0004f);
	}
}

// The key turning in the lock: a bright tick of the wards, then the heavier clack of the bolt, both ringing
// briefly like iron; silent at both ends.
std::vector<float> MakeUnlockSound() {
	std::vector<float> out(static_cast<size_t>(0.11f * kSynthRate));
	CSynthNoise noise(71);
	CBiquad tick;
	tick.SetHighPass(2500.0f, 0.8f);
	CBiquad thud;
	thud.SetBandPass(900.0f, 1.2f);
	for (size_t i = 0; i < out.size(); ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		const float n = noise.Signed();
		out[i] += tick.Process(n) * std::exp(-t / 0.0025f);
		const float t2 = t - 0.045f;
		if (t2 >= 0.0f) out[i] += 1.4f * thud.Process(n) * std::exp(-t2 / 0.006f);
	}
	AddRing(out, 0.0f, 3150.0f, 0.012f, 0.35f);
	AddRing(out, 0.0f, 5230.0f, 0.008f, 0.2f);
	AddRing(out, 0.045f, 1180.0f, 0.016f, 0.45f);
	AddRing(out, 0.045f, 2470.0f, 0.01f, 0.25f);
	// A ramp of half a millisecond and a short fade start and end it in silence.
	for (size_t i = 0; i < out.size(); ++i) out[i] *= std::min(1.0f, static_cast<float>(i) / (0.0005f * kSynthRate));
	const size_t fade = static_cast<size_t>(0.015f * kSynthRate);
	for (size_t i = 0; i < fade; ++i)
		out[out.size() - fade + i] *= 0.5f + 0.5f * std::cos(kSynthPi * static_cast<float>(i) / (fade - 1));
	ScaleToPeak(out);
	return out;
}

// A locked door shaken: the bolt knocking in its keeper three times, quicker and softer each time, iron on
// iron over the dull knock of the leaf; a third of a second, silent at both ends.
std::vector<float> MakeRattleSound() {
	std::vector<float> out(static_cast<size_t>(0.34f * kSynthRate));
	CSynthNoise noise(97);
	const float knocks[3][2] = {{0.0f, 1.0f}, {0.085f, 0.8f}, {0.155f, 0.62f}};
	for (const auto& knock : knocks) {
		const float at = knock[0], gain = knock[1];
		CBiquad clack, wood;
		clack.SetBandPass(2300.0f, 1.6f);
		wood.SetBandPass(260.0f, 1.1f);
		for (size_t i = static_cast<size_t>(at * kSynthRate); i < out.size(); ++i) {
			const float t = static_cast<float>(i) / kSynthRate - at;
			const float n = noise.Signed();
			out[i] +=
			    gain * (clack.Process(n) * std::exp(-t / 0.004f) + 1.6f * wood.Process(n) * std::exp(-t / 0.012f));
		}
		AddRing(out, at, 1730.0f, 0.02f, 0.3f * gain);
		AddRing(out, at, 2960.0f, 0.012f, 0.18f * gain);
		AddRing(out, at + 0.002f, 4410.0f, 0.006f, 0.1f * gain);
	}
	for (size_t i = 0; i < out.size(); ++i) out[i] *= std::min(1.0f, static_cast<float>(i) / (0.0005f * kSynthRate));
	const size_t fade = static_cast<size_t>(0.03f * kSynthRate);
	for (size_t i = 0; i < fade; ++i)
		out[out.size() - fade + i] *= 0.5f + 0.5f * std::cos(kSynthPi * static_cast<float>(i) / (fade - 1));
	ScaleToPeak(out);
	return out;
}

// A heavy door on dry hinges, one and a half seconds that loop: a low rumble of the leaf and a creak that swells
// and fades twice. Everything in it is periodic over the loop (the creak's pulses are a whole number, its swells
// whole cycles, and the filters run twice round the loop so their state at the start is their state at the end),
// so the last sample leads into the first without a seam.
std::vector<float> MakeDoorOpeningLoop() {
	const size_t n = static_cast<size_t>(1.5f * kSynthRate);
	const float loop = static_cast<float>(n) / kSynthRate;
	std::vector<float> rumbleIn(n), creakIn(n);
	CSynthNoise noise(83);
	for (float& s : rumbleIn) s = noise.Signed();
	// Stick-slip pulses: 150 over the loop at a rate that wanders and comes back.
	double phase = 0.0;
	for (size_t i = 0; i < n; ++i) {
		const double t = static_cast<double>(i) / kSynthRate;
		const double rate = 100.0 + 28.0 * std::sin(2.0 * kSynthPi * 2.0 * t / loop);
		const double next = phase + rate / kSynthRate;
		if (std::floor(next) != std::floor(phase)) creakIn[i] = 1.0f;
		phase = next;
	}
	CBiquad rumbleLow, rumbleHigh, woodA, woodB;
	rumbleLow.SetLowPass(180.0f, 0.7f);
	rumbleHigh.SetHighPass(40.0f, 0.7f);
	woodA.SetBandPass(620.0f, 6.0f);
	woodB.SetBandPass(1450.0f, 5.0f);
	std::vector<float> out(n);
	for (int pass = 0; pass < 2; ++pass) {
		for (size_t i = 0; i < n; ++i) {
			const float t = static_cast<float>(i) / kSynthRate;
			const float swell = 0.35f + 0.65f * std::pow(std::sin(kSynthPi * 2.0f * t / loop), 2.0f);
			const float rumble = rumbleHigh.Process(rumbleLow.Process(rumbleIn[i]));
			const float creak = woodA.Process(creakIn[i]) + 0.6f * woodB.Process(creakIn[i]);
			out[i] = 1.6f * rumble + 2.5f * creak * swell;
		}
	}
	double mean = 0.0;
	for (float s : out) mean += s;
	mean /= static_cast<double>(n);
	for (float& s : out) s -= static_cast<float>(mean);
	ScaleToPeak(out);
	return out;
}

}  // namespace

void GenerateDoorContent(const std::string& root) {
	DoubleDoorLeaf(root, "DoorLeafR.x", -1.0f);
	DoubleDoorLeaf(root, "DoorLeafL.x", 1.0f);
	KeyDoorLeaf(root, "KeyDoor.x", true);
	KeyDoorLeaf(root, "KeyDoorOpen.x", false);

	const CLook stone = StoneLook();
	const CLook sand = SandLook();
	DoorWall(root, "S1DoorWall.x", stone, kDoubleOpeningWidth, kDoubleOpeningHeight);
	DoorWall(root, "S2DoorWall.x", sand, kDoubleOpeningWidth, kDoubleOpeningHeight);
	DoorWall(root, "S1KeyDoorWall.x", stone, kKeyOpeningWidth, kKeyOpeningHeight);
	DoorWall(root, "S2KeyDoorWall.x", sand, kKeyOpeningWidth, kKeyOpeningHeight);
	const CLook marble = MarbleLook();
	DoorWall(root, "S3DoorWall.x", marble, kDoubleOpeningWidth, kDoubleOpeningHeight);
	DoorWall(root, "S3KeyDoorWall.x", marble, kKeyOpeningWidth, kKeyOpeningHeight);

	TorchBody(root);
	TorchFlame(root);
	WritePng(JoinPath(root, "Xfile/torchflame.png"), MakeFlameSheet());

	WriteEffect(root, "DoorUnlock.wav", MakeUnlockSound());
	WriteEffect(root, "DoorRattle.wav", MakeRattleSound());
	// What a locked key door shows when it is touched without its key.
	const CHint locked[] = {{"Texture/HintLocked.png", PaintHintKeyIcon, {"Locked: find", "its key first"}}};
	WriteHintBoards(root, locked);
	WriteEffect(root, "DoorOpen.wav", MakeDoorOpeningLoop());
}
