#include "FireContent.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HintBoard.h"
#include "Labyrinth.h"
#include "kit/Lettering.h"
#include "kit/MeshBuilder.h"
#include "kit/Procedural.h"
#include "kit/Synth.h"
#include "kit/Writers.h"

// The camp fire (its flame sheet, its hearth and the shape that blocks the way), the floor button, the
// wall lever, the hint boards and their sounds.

namespace {

// ---------------------------------------------------------------------------------------------------
// The flame: 16 cells of 128 pixels, read row by row. The noise scrolls up through exactly one of its
// periods over the 16 cells, so the last cell runs on into the first.

constexpr int kSheet = 512;
constexpr int kCellPixels = 128;
constexpr int kCells = 16;

struct CFlameSample {
	float m_fHeat = 0.0f;  // 0 nothing .. 1 white core
	float m_fAlpha = 0.0f;
};

// (x, h): x from -1 (left) to 1, h from 0 (the hearth) to 1 (the cell's top); t from 0 to 1 over the cycle.
CFlameSample SampleFlame(float x, float h, float t) {
	CFlameSample s;
	if (h < 0.02f) return s;
	const float rise = (h - 0.02f) / 0.98f;
	// Sideways sway grows with height; the noise runs upwards as the cycle goes on.
	const float sway = (TileFbm(501u, x * 2.0f + 8.0f, rise * 3.0f - t * 6.0f, 8, 6, 4) - 0.5f) * 0.7f * rise;
	const float u = x + sway;
	// A broad base, several tongues of their own heights that rise and fall out of step.
	const float base = 0.86f * (1.0f - 0.45f * rise);
	const float edge = 1.0f - SmoothStep(base * 0.6f, base, std::fabs(u));
	float reach = 0.42f;
	const float tongues[4][3] = {
	    {-0.5f, 0.55f, 0.0f}, {-0.12f, 0.9f, 0.37f}, {0.22f, 0.78f, 0.71f}, {0.55f, 0.5f, 0.19f}};
	for (const auto& tongue : tongues) {
		const float width = 0.22f + 0.1f * tongue[1];
		const float near = std::exp(-(u - tongue[0]) * (u - tongue[0]) / (2.0f * width * width));
		const float beat = 0.78f + 0.22f * std::sin(2.0f * kPi * (2.0f * t + tongue[2]));
		reach = std::max(reach, tongue[1] * beat * near);
	}
	const float turbulence = TileFbm(523u, u * 3.0f + 4.0f, rise * 4.0f - t * 8.0f, 12, 8, 4);
	const float top = reach * (0.8f + 0.45f * turbulence);
	const float body = edge * (1.0f - SmoothStep(top * 0.55f, top, rise));
	const float heat = Clamp01(body * (0.38f + 0.62f * turbulence) * (1.12f - 0.62f * rise));
	s.m_fHeat = heat;
	s.m_fAlpha = SmoothStep(0.04f, 0.32f, heat);
	// The hearth glows all along the bottom, under the flame.
	const float glow = (1.0f - SmoothStep(0.0f, 0.14f, rise)) * (1.0f - SmoothStep(0.55f, 0.95f, std::fabs(x)));
	s.m_fAlpha = std::max(s.m_fAlpha, glow * 0.85f);
	s.m_fHeat = std::max(s.m_fHeat, glow * 0.45f);
	return s;
}

// From the dull red of the edges (heat 0) to the pale core (1).
const CGradient kFlameColour = {{{0.0f, {0.55f, 0.06f, 0.01f, 1.0f}},
                                 {0.35f, {0.92f, 0.24f, 0.03f, 1.0f}},
                                 {0.7f, {1.0f, 0.58f, 0.1f, 1.0f}},
                                 {1.0f, {1.0f, 0.95f, 0.72f, 1.0f}}}};

// Sparks thrown up from the hearth: each climbs and fades once per cycle, at a time of its own.
float SparkAt(float x, float h, float t) {
	float spark = 0.0f;
	for (int i = 0; i < 9; ++i) {
		const float phase = std::fmod(t + HashUnit(611u, i, 0), 1.0f);
		const float sx = (HashUnit(612u, i, 0) - 0.5f) * 1.1f + 0.25f * std::sin(phase * 5.0f + static_cast<float>(i));
		const float sh = 0.35f + 0.62f * phase;
		const float d = std::hypot((x - sx) * 64.0f, (h - sh) * 128.0f);
		spark = std::max(spark, (1.0f - SmoothStep(0.6f, 2.2f, d)) * (1.0f - phase));
	}
	return spark;
}

CImage MakeCampFireSheet() {
	CImage sheet;
	sheet.Resize(kSheet, kSheet);
	for (int cell = 0; cell < kCells; ++cell) {
		const int left = (cell % 4) * kCellPixels;
		const int top = (cell / 4) * kCellPixels;
		const float t = static_cast<float>(cell) / static_cast<float>(kCells);
		for (int py = 0; py < kCellPixels; ++py) {
			for (int px = 0; px < kCellPixels; ++px) {
				const float x = (static_cast<float>(px) + 0.5f) / (kCellPixels * 0.5f) - 1.0f;
				const float h = 1.0f - (static_cast<float>(py) + 0.5f) / kCellPixels;
				const CFlameSample flame = SampleFlame(x, h, t);
				CColorF c = kFlameColour.At(flame.m_fHeat);
				c.a = flame.m_fAlpha;
				const float spark = SparkAt(x, h, t);
				if (spark > c.a) c = Mix(c, {1.0f, 0.8f, 0.35f, spark}, 1.0f);
				// Two clear pixels round every cell: no cell bleeds into its neighbour when filtered.
				if (px < 2 || py < 2 || px >= kCellPixels - 2 || py >= kCellPixels - 2) c.a = 0.0f;
				if (c.a <= 0.0f) c = {0.9f, 0.3f, 0.05f, 0.0f};
				PutPixel(sheet, left + px, top + py, c);
			}
		}
	}
	return sheet;
}

// The two fittings' surfaces, tileable: a brushed warm metal (streaks along x) and a mottled red enamel.
CImage MakeFitting(bool brass) {
	const int size = brass ? 128 : 64;
	return PaintImage(size, size, [brass](int px, int py) {
		const float x = static_cast<float>(px), y = static_cast<float>(py);
		if (!brass)
			return Mix({0.62f, 0.07f, 0.05f, 1.0f}, {0.93f, 0.2f, 0.12f, 1.0f},
			           TileFbm(641u, x / 8.0f, y / 8.0f, 8, 3));
		const float streak = TileFbm(631u, x / 4.0f, y / 64.0f, 32, 2, 3);
		const float spot = TileFbm(632u, x / 16.0f, y / 16.0f, 8, 4);
		return Mix({0.55f, 0.38f, 0.14f, 1.0f}, {0.95f, 0.78f, 0.42f, 1.0f},
		           Clamp01(0.25f + 0.6f * streak + 0.3f * (spot - 0.5f)));
	});
}

// ---------------------------------------------------------------------------------------------------
// Meshes. Origins are where the game places them: a fire, a button and a board on the floor, the
// lever's pivot on the wall.

CXMaterial Stone() { return SurfaceMaterial({0.85f, 0.83f, 0.8f, 1.0f}, kGlow, "stone.png"); }
CXMaterial Wood() { return SurfaceMaterial({0.9f, 0.8f, 0.68f, 1.0f}, kGlow, "wood.png"); }
CXMaterial Brass() { return SurfaceMaterial({1.0f, 1.0f, 1.0f, 1.0f}, 0.2f, "fittingbrass.png"); }
CXMaterial Enamel() { return SurfaceMaterial({1.0f, 1.0f, 1.0f, 1.0f}, 0.3f, "fittingenamel.png"); }

// The hearth under a fire: a ring of flat stones round charred, crossed logs. It stays when the fire
// is out, so it keeps below the player's feet ray (0.1 above the floor): a put-out fire is walked over.
void HearthMesh(const std::string& root) {
	CMeshBuilder mesh;
	const int stone = mesh.AddMaterial(Stone());
	const int wood = mesh.AddMaterial(SurfaceMaterial({0.55f, 0.42f, 0.34f, 1.0f}, 0.3f, "wood.png"));
	const int stones = 11;
	for (int i = 0; i < stones; ++i) {
		const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(stones);
		const float r = 0.88f + 0.05f * HashUnit(651u, i, 0);
		const CVector3 size(0.2f + 0.06f * HashUnit(652u, i, 0), 0.05f + 0.02f * HashUnit(653u, i, 0), 0.17f);
		mesh.AddEllipsoid({std::cos(a) * r, size.y * 0.3f, std::sin(a) * r}, size, 6, 10, stone);
	}
	const float logs[3] = {0.3f, 1.35f, 2.4f};
	for (float a : logs) {
		const CVector3 d(std::cos(a) * 0.62f, 0.0f, std::sin(a) * 0.62f);
		mesh.AddCapsule(CVector3(0.0f, 0.045f, 0.0f) - d, CVector3(0.0f, 0.045f, 0.0f) + d, 0.045f, 10, wood);
	}
	WriteMesh(root, "FireHearth.x", mesh);
}

// What blocks the player and catches the drops; never drawn, but a box that looks like one.
void BoxMesh(const std::string& root, const std::string& name, const CVector3& lo, const CVector3& hi) {
	CMeshBuilder mesh;
	mesh.AddBox(lo, hi, mesh.AddMaterial(Stone()), 2.0f);
	WriteMesh(root, name, mesh);
}

// A floor button: a low round plinth with a brass ring, and the enamel cap that the switch moves. It is
// walked onto, so what the player meets stays below the feet ray (0.1 above the floor). The cap is
// modelled sunk below y = 0, its top at kCapTop; with the press depth -0.06 the switch lifts it 0.12, so
// that it stands 0.06 proud of the plinth, and a press lowers it to 0.06, where its top lies flush with the
// plinth's: a sink the player sees. (With the older depth -0.03 the cap stands flush from the start.)
constexpr float kPlinthTop = 0.05f;
constexpr float kCapTop = kPlinthTop - 0.06f;

void ButtonMeshes(const std::string& root) {
	{
		CMeshBuilder mesh;
		const int stone = mesh.AddMaterial(Stone());
		const int brass = mesh.AddMaterial(Brass());
		mesh.AddLathe({0, 0, 0}, {0.95f, 0.95f, 0.85f, 0.8f}, {0.0f, 0.02f, kPlinthTop - 0.01f, kPlinthTop}, 28, stone,
		              2.0f, 2.0f);
		mesh.AddLathe({0, kPlinthTop, 0}, {0.8f, 0.7f, 0.62f, 0.62f}, {0.0f, 0.0f, 0.012f, 0.012f}, 28, brass, 1.0f,
		              1.0f);
		WriteMesh(root, "ButtonBase.x", mesh);
	}
	{
		CMeshBuilder mesh;
		const int enamel = mesh.AddMaterial(Enamel());
		const float foot = kCapTop - 0.1f;
		mesh.AddLathe({0, 0, 0}, {0.58f, 0.58f, 0.55f, 0.3f, 0.0f},
		              {foot, kCapTop - 0.012f, kCapTop - 0.004f, kCapTop - 0.001f, kCapTop}, 28, enamel, 1.0f, 1.0f);
		WriteMesh(root, "ButtonTop.x", mesh);
	}
	// Halved and lifted with the cap by the switch: lifted 0.12, from under the floor to 0.095.
	BoxMesh(root, "ButtonHit.x", {-1.16f, -0.4f, -1.16f}, {1.16f, -0.05f, 1.16f});
}

// A wall lever: a brass plate on the wall (the wall behind it at +z), a hub on the pivot and an arm
// reaching out along -z to a red knob. The arm turns about x: from tipped down to tipped up.
void LeverMeshes(const std::string& root) {
	{
		CMeshBuilder mesh;
		const int brass = mesh.AddMaterial(Brass());
		const int wood = mesh.AddMaterial(Wood());
		mesh.AddBox({-0.32f, -0.55f, 0.08f}, {0.32f, 0.55f, 0.2f}, wood, 1.0f);
		mesh.AddBox({-0.24f, -0.46f, 0.04f}, {0.24f, 0.46f, 0.08f}, brass, 1.0f);
		for (float x : {-0.17f, 0.17f})
			mesh.AddBox({x - 0.035f, -0.12f, -0.1f}, {x + 0.035f, 0.12f, 0.04f}, brass, 1.0f);
		for (float y : {-0.4f, 0.4f})
			for (float x : {-0.18f, 0.18f}) mesh.AddEllipsoid({x, y, 0.035f}, {0.03f, 0.03f, 0.02f}, 4, 8, brass);
		WriteMesh(root, "LeverBase.x", mesh);
	}
	{
		CMeshBuilder mesh;
		const int brass = mesh.AddMaterial(Brass());
		const int enamel = mesh.AddMaterial(Enamel());
		CMatrix alongX = MatrixRotationZ(kPi * 0.5f);
		mesh.SetTransform(alongX);
		mesh.AddCylinder({0.0f, -0.135f, 0.0f}, 0.08f, 0.27f, 16, brass, 1.0f);
		mesh.ResetTransform();
		mesh.AddCapsule({0.0f, 0.0f, -0.05f}, {0.0f, 0.0f, -0.62f}, 0.04f, 10, brass);
		mesh.AddEllipsoid({0.0f, 0.0f, -0.7f}, {0.1f, 0.1f, 0.12f}, 8, 14, enamel);
		WriteMesh(root, "LeverArm.x", mesh);
	}
	BoxMesh(root, "LeverHit.x", {-0.36f, -0.6f, -0.85f}, {0.36f, 0.6f, 0.2f});
}

// A board stands at its position; its picture is W x H above it. The stand is a wooden frame for a
// 2 x 1 picture held 1 unit above the floor, the collision a slab just behind the picture.
void BoardMeshes(const std::string& root) {
	{
		CMeshBuilder mesh;
		const int wood = mesh.AddMaterial(Wood());
		const int dark = mesh.AddMaterial(SurfaceMaterial({0.5f, 0.38f, 0.3f, 1.0f}, kGlow, "wood.png"));
		for (float x : {-1.12f, 1.12f}) mesh.AddBox({x - 0.08f, 0.0f, 0.0f}, {x + 0.08f, 2.2f, 0.16f}, wood, 1.0f);
		mesh.AddBox({-1.2f, 0.9f, 0.0f}, {1.2f, 1.0f, 0.16f}, wood, 1.0f);
		mesh.AddBox({-1.2f, 2.0f, 0.0f}, {1.2f, 2.12f, 0.16f}, wood, 1.0f);
		mesh.AddBox({-1.04f, 1.0f, 0.06f}, {1.04f, 2.0f, 0.12f}, dark, 1.0f);
		// A little roof keeps the rain off.
		mesh.AddBox({-1.3f, 2.12f, -0.08f}, {1.3f, 2.2f, 0.24f}, dark, 1.0f);
		WriteMesh(root, "BoardStand.x", mesh);
	}
	BoxMesh(root, "BoardHit.x", {-1.2f, -1.0f, 0.02f}, {1.2f, 1.2f, 0.16f});
}

// ---------------------------------------------------------------------------------------------------
// The hint boards that teach the fire, the button, the lever and the pool.

void PaintFireIcon(CCanvas& canvas) {
	CMask logs(kHintIcon, kHintIcon);
	MergeMask(logs, HintLog(90.0f, 174.0f, 62.0f, 0.25f), 0, 0);
	MergeMask(logs, HintLog(90.0f, 174.0f, 62.0f, -0.25f), 0, 0);
	PaintHintShape(canvas, logs, HexColor(0x7A4A24));
	PaintHintShape(canvas, HintFlame(90.0f, 170.0f, 60.0f, 130.0f), HexColor(0xF07A1A));
	const CMask core = HintShape([](float x, float y) {
		const float u = (x - 90.0f) / 32.0f, h = (170.0f - y) / 70.0f;
		return h >= 0.0f && h <= 1.0f && std::fabs(u) <= 1.0f - h;
	});
	canvas.Paint(core, kHintIconLeft, kHintIconTop, HexColor(0xFFD65A));
	// Drops flying in from the right, as from the player's arm.
	for (int i = 0; i < 3; ++i) {
		const float cx = 178.0f - 20.0f * static_cast<float>(i), cy = 62.0f + 24.0f * static_cast<float>(i);
		PaintHintShape(canvas, HintDrop(cx, cy, 8.0f - static_cast<float>(i)), HintWater(), 2.0f);
	}
}

// An arrow pointing down, for the button picture.
CMask DownArrow(float cx, float top, float length) {
	return HintShape([=](float x, float y) {
		const float dx = std::fabs(x - cx), dy = y - top;
		if (dy < 0.0f || dy > length) return false;
		if (dy < length - 22.0f) return dx < 7.0f;
		return dx < (length - dy) * 0.9f;
	});
}

void PaintButtonIcon(CCanvas& canvas) {
	PaintHintShape(canvas, HintEllipse(100.0f, 160.0f, 86.0f, 22.0f), HexColor(0x9A9288));
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               const float dx = (x - 100.0f) / 52.0f;
		               return std::fabs(dx) <= 1.0f && y >= 134.0f - 14.0f * std::sqrt(1.0f - dx * dx) &&
		                      y <= 152.0f + 12.0f * std::sqrt(1.0f - dx * dx);
	               }),
	               HexColor(0xD8352A));
	// The water character's round body standing over it.
	PaintHintShape(canvas, HintEllipse(100.0f, 78.0f, 30.0f, 34.0f), HintWater());
	canvas.Paint(HintEllipse(90.0f, 66.0f, 8.0f, 10.0f), kHintIconLeft, kHintIconTop, HexColor(0xD8F2FF));
	PaintHintShape(canvas, DownArrow(170.0f, 40.0f, 80.0f), HexColor(0xF2C23A), 2.5f);
}

void PaintLeverIcon(CCanvas& canvas) {
	// The wall, the plate, the arm tipped up and the way it went.
	PaintHintShape(canvas, HintRect(130.0f, 20.0f, 150.0f, 190.0f), HexColor(0x8C8378));
	const float px = 128.0f, py = 120.0f, angle = 0.75f;
	PaintHintShape(canvas, HintLeverArm(px, py, angle, 92.0f), HexColor(0xC99A3A));
	const float kx = px - 96.0f * std::cos(angle), ky = py - 96.0f * std::sin(angle);
	PaintHintShape(canvas, HintEllipse(kx, ky, 14.0f, 14.0f), HexColor(0xD8352A));
	PaintHintShape(canvas, HintEllipse(px, py, 12.0f, 12.0f), HexColor(0xC99A3A));
	PaintHintShape(canvas, HintShape([=](float x, float y) {
		               const float d = std::hypot(x - px, y - py);
		               const float a = std::atan2(y - py, x - px);
		               return std::fabs(d - 112.0f) < 3.0f && (a > 2.55f || a < -2.6f);
	               }),
	               HexColor(0xF2C23A), 2.0f);
	// The player walking in from the left.
	PaintHintShape(canvas, HintEllipse(32.0f, 164.0f, 22.0f, 26.0f), HintWater());
	canvas.Paint(HintEllipse(25.0f, 155.0f, 6.0f, 8.0f), kHintIconLeft, kHintIconTop, HexColor(0xD8F2FF));
}

void PaintPoolIcon(CCanvas& canvas) {
	PaintHintShape(canvas, HintShape([](float x, float y) {
		               return x > 20.0f && x < 180.0f && y > 110.0f && y < 180.0f &&
		                      !(x > 34.0f && x < 166.0f && y < 166.0f);
	               }),
	               HexColor(0x9A9288));
	const CMask water = HintShape([](float x, float y) {
		return x > 34.0f && x < 166.0f && y < 166.0f && y > 132.0f + 4.0f * std::sin(x * 0.12f);
	});
	canvas.Paint(water, kHintIconLeft, kHintIconTop, HintWater());
	for (int i = 0; i < 4; ++i) {
		const int zigzag = i % 2, pair = i / 2;
		const float cx = 60.0f + 28.0f * static_cast<float>(i),
		            cy = 40.0f + 18.0f * static_cast<float>(zigzag) + 14.0f * static_cast<float>(pair);
		PaintHintShape(canvas, HintDrop(cx, cy, 9.0f), HintWater(), 2.0f);
	}
}

const CHint kHints[] = {
    {"Texture/BoardFire.png", PaintFireIcon, {}, "Spray it: {shoot}"},
    {"Texture/BoardButton.png", PaintButtonIcon, {"Stand on", "the button"}},
    {"Texture/BoardLever.png", PaintLeverIcon, {"Walk into", "the lever"}},
    {"Texture/BoardPool.png", PaintPoolIcon, {"Spray water", "into the pool"}},
};

// ---------------------------------------------------------------------------------------------------
// Sounds, mono for their place in the world.

constexpr float kFirePeak = 0.7f;  // the fire family sits a little under the other effects
// The partials of the switch and the lever rise this fast.
constexpr float kRingAttack = 0.0005f;
// A jump lifts the feet about 2.1 units (Data/Player.txt): the fire's block stands higher.
constexpr float kFireHitHeight = 2.4f;

// Adds a decaying, band-limited click at `start`, folding its tail round to the beginning.
void AddCrackle(std::vector<float>& loop, size_t start, float gain, float centreHz, float decay, uint32_t seed) {
	CSynthNoise noise(seed);
	CBiquad band;
	band.SetBandPass(centreHz, 1.2f);
	const size_t length = static_cast<size_t>(decay * 8.0f * kSynthRate);
	for (size_t i = 0; i < length; ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		loop[(start + i) % loop.size()] += band.Process(noise.Signed()) * gain * std::exp(-t / decay);
	}
}

// Four seconds of a wood fire: the roar of the flames, a hiss, and crackles and snaps that never
// repeat within the loop. The roar is made a little longer and its end blended into its start, and
// crackles ringing past the end go on at the beginning, so the loop has no seam.
std::vector<float> MakeFireCrackle() {
	const size_t length = static_cast<size_t>(4.0f * kSynthRate);
	const size_t blend = static_cast<size_t>(0.25f * kSynthRate);
	std::vector<float> bed(length + blend);
	CSynthNoise noise(671);
	CBiquad roar, hiss;
	roar.SetLowPass(380.0f, 0.7f);
	hiss.SetHighPass(2600.0f, 0.7f);
	CSweepLowPass breath;
	for (size_t i = 0; i < bed.size(); ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		const float swell =
		    0.75f + 0.25f * std::sin(2.0f * kSynthPi * 0.37f * t) * std::sin(2.0f * kSynthPi * 0.11f * t + 1.0f);
		const float n = noise.Signed();
		bed[i] = roar.Process(n) * 1.4f * swell + hiss.Process(n) * 0.05f + breath.Process(n, 900.0f, 0.9f) * 0.12f;
	}
	std::vector<float> loop(length);
	for (size_t i = 0; i < length; ++i) {
		if (i >= blend) {
			loop[i] = bed[i];
			continue;
		}
		const float w = static_cast<float>(i) / static_cast<float>(blend);
		loop[i] = bed[i] * std::sin(0.5f * kSynthPi * w) + bed[length + i] * std::cos(0.5f * kSynthPi * w);
	}
	CSynthNoise events(672);
	for (int i = 0; i < 110; ++i) {
		const size_t at = static_cast<size_t>(events.Unit() * static_cast<float>(length));
		AddCrackle(loop, at, 0.25f + 0.5f * events.Unit(), events.Range(1800.0f, 6000.0f),
		           events.Range(0.0006f, 0.002f), 700u + i);
	}
	for (int i = 0; i < 9; ++i) {
		const size_t at = static_cast<size_t>(events.Unit() * static_cast<float>(length));
		AddCrackle(loop, at, 1.2f, events.Range(700.0f, 1500.0f), events.Range(0.004f, 0.009f), 900u + i);
	}
	ScaleToPeak(loop, kFirePeak * 0.8f);
	return loop;
}

void AddNoiseBurst(std::vector<float>& out, float start, float hz, float q, float decay, float gain, uint32_t seed) {
	CSynthNoise noise(seed);
	CBiquad band;
	band.SetBandPass(hz, q);
	const size_t first = static_cast<size_t>(start * kSynthRate);
	for (size_t i = first; i < out.size(); ++i) {
		const float t = static_cast<float>(i - first) / kSynthRate;
		out[i] += band.Process(noise.Signed()) * std::exp(-t / decay) * gain;
	}
}

// The end of an effect falls to exact silence.
void SilenceEnd(std::vector<float>& samples, float seconds) {
	const size_t fade = std::min(samples.size(), static_cast<size_t>(seconds * kSynthRate));
	for (size_t i = 0; i < fade; ++i) {
		samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
	}
}

// Water-logged flames flaring at someone who walks into them: a breathy hiss that swells in 30 ms and dies
// away over half a second, with a spit or two of the embers in it; silent at both ends.
std::vector<float> MakeFireHiss() {
	std::vector<float> out(static_cast<size_t>(0.6f * kSynthRate));
	CSynthNoise noise(711);
	CBiquad bright, body;
	bright.SetHighPass(3800.0f, 0.7f);
	body.SetBandPass(1500.0f, 0.9f);
	for (size_t i = 0; i < out.size(); ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		const float n = noise.Signed();
		const float swell = std::min(1.0f, t / 0.03f) * std::exp(-std::max(0.0f, t - 0.03f) / 0.16f);
		out[i] += (bright.Process(n) + 0.5f * body.Process(n)) * swell;
	}
	AddNoiseBurst(out, 0.05f, 2000.0f, 1.2f, 0.003f, 0.9f, 712);
	AddNoiseBurst(out, 0.19f, 2600.0f, 1.5f, 0.002f, 0.6f, 713);
	SilenceEnd(out, 0.08f);
	ScaleToPeak(out);
	return out;
}

// A button going down: a snap of the catch and the cap seating in its plinth.
std::vector<float> MakeSwitchClick() {
	std::vector<float> out(static_cast<size_t>(0.18f * kSynthRate));
	AddNoiseBurst(out, 0.0f, 3200.0f, 1.5f, 0.0025f, 1.0f, 681);
	AddPartial(out, 0.0f, 2450.0f, 0.012f, 0.35f, kRingAttack);
	AddPartial(out, 0.0f, 3710.0f, 0.007f, 0.2f, kRingAttack);
	AddNoiseBurst(out, 0.055f, 1400.0f, 1.0f, 0.004f, 0.6f, 682);
	AddPartial(out, 0.055f, 160.0f, 0.03f, 0.45f, kRingAttack);
	AddPartial(out, 0.055f, 1830.0f, 0.01f, 0.2f, kRingAttack);
	SilenceEnd(out, 0.03f);
	ScaleToPeak(out, kFirePeak);
	return out;
}

// The lever starting to turn: a pawl ticking over a ratchet under a dry creak of the hub.
std::vector<float> MakeLeverPull() {
	std::vector<float> out(static_cast<size_t>(0.55f * kSynthRate));
	for (int i = 0; i < 11; ++i) {
		const float at = 0.02f + 0.042f * static_cast<float>(i) + 0.004f * std::sin(static_cast<float>(i) * 2.3f);
		AddNoiseBurst(out, at, 2600.0f + 90.0f * static_cast<float>(i % 3), 2.0f, 0.0018f, 0.8f, 690u + i);
		AddPartial(out, at, 1780.0f + 40.0f * static_cast<float>(i % 4), 0.006f, 0.25f, kRingAttack);
	}
	CSawOsc saw;
	CBiquad body;
	body.SetBandPass(900.0f, 3.0f);
	CSynthNoise jitter(699);
	for (size_t i = 0; i < out.size(); ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		const float env = std::sin(kSynthPi * std::min(1.0f, t / 0.5f));
		out[i] += body.Process(saw.Next(150.0f + 30.0f * t + 12.0f * jitter.Signed())) * env * 0.35f;
	}
	SilenceEnd(out, 0.04f);
	ScaleToPeak(out, kFirePeak);
	return out;
}

// The lever at its end: a heavy wooden thud with the clank of its iron.
std::vector<float> MakeLeverThud() {
	std::vector<float> out(static_cast<size_t>(0.5f * kSynthRate));
	float phase = 0.0f;
	for (size_t i = 0; i < out.size(); ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		phase += (48.0f + 40.0f * std::exp(-t / 0.03f)) / kSynthRate;
		out[i] += std::sin(2.0f * kSynthPi * phase) * std::exp(-t / 0.09f) * std::min(1.0f, t / 0.001f);
	}
	AddNoiseBurst(out, 0.0f, 420.0f, 0.8f, 0.02f, 1.3f, 701);
	AddPartial(out, 0.003f, 523.0f, 0.12f, 0.18f, kRingAttack);
	AddPartial(out, 0.003f, 1187.0f, 0.08f, 0.12f, kRingAttack);
	AddPartial(out, 0.003f, 1903.0f, 0.05f, 0.08f, kRingAttack);
	AddNoiseBurst(out, 0.07f, 2200.0f, 2.0f, 0.003f, 0.25f, 702);
	SilenceEnd(out, 0.06f);
	ScaleToPeak(out, kFirePeak);
	return out;
}

}  // namespace

void GenerateFireContent(const std::string& root) {
	WritePng(JoinPath(root, "Texture/CampFire.png"), MakeCampFireSheet());
	WritePng(JoinPath(root, "Xfile/fittingbrass.png"), MakeFitting(true));
	WritePng(JoinPath(root, "Xfile/fittingenamel.png"), MakeFitting(false));
	HearthMesh(root);
	// Taller than anyone jumps, so that nobody stands on the fire; the drops meet it at any height.
	BoxMesh(root, "FireHit.x", {-0.75f, 0.0f, -0.75f}, {0.75f, kFireHitHeight, 0.75f});
	ButtonMeshes(root);
	LeverMeshes(root);
	BoardMeshes(root);

	WriteEffect(root, "FireCrackle.wav", MakeFireCrackle());
	WriteEffect(root, "FireHiss.wav", MakeFireHiss());
	WriteEffect(root, "SwitchClick.wav", MakeSwitchClick());
	WriteEffect(root, "LeverPull.wav", MakeLeverPull());
	WriteEffect(root, "LeverThud.wav", MakeLeverThud());

	WriteHintBoards(root, kHints);
}
