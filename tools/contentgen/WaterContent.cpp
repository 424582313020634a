#include "WaterContent.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Labyrinth.h"
#include "kit/Color.h"
#include "kit/Instruments.h"
#include "kit/MeshBuilder.h"
#include "kit/Procedural.h"
#include "kit/Synth.h"
#include "kit/Writers.h"

// Pools and waterwheels: the pool's moving water and the tint seen from under
// it, the stone basin, the pool's collision tray and its raft; the wheel, its
// collision disc, its stand and trough, the sluice gate it lifts and the
// gate's frame; the splash of walking into a pool, the pouring of shot water
// and the wheel's creaking loop.

namespace {

// ---- pictures -------------------------------------------------------------------

// A ripple made of whole waves across the tile, so that it wraps.
float TileWave(float x, float y, int kx, int ky, float phase) {
	return std::sin(2.0f * kPi * (static_cast<float>(kx) * x + static_cast<float>(ky) * y) + phase);
}

// The pool's surface: teal water under two drifting nets of caustic light and
// long ripples. It covers the whole plane once and scrolls, so every part of
// it repeats across both edges.
CImage MakePoolWater() {
	constexpr int kSize = 512;
	const CColorF deep = {0.16f, 0.46f, 0.62f, 0.78f};
	const CColorF shallow = {0.42f, 0.78f, 0.90f, 0.84f};
	const CColorF light = {0.92f, 1.0f, 1.0f, 1.0f};
	return PaintImage(kSize, kSize, [&](int px, int py) {
		const float x = (static_cast<float>(px) + 0.5f) / kSize;
		const float y = (static_cast<float>(py) + 0.5f) / kSize;
		const float ripple = 0.5f + 0.22f * TileWave(x, y, 3, 1, 0.4f) + 0.16f * TileWave(x, y, -2, 5, 1.9f) +
		                     0.12f * TileWave(x, y, 7, 4, 4.1f);
		float caustic = 0.0f;
		for (int layer = 0; layer < 2; ++layer) {
			const uint32_t seed = 1210u + static_cast<uint32_t>(layer) * 17u;
			const int period = layer == 0 ? 6 : 9;
			const float bend = 0.35f + 0.2f * static_cast<float>(layer);
			const float u = x * period + (TileFbm(seed, x * 4.0f, y * 4.0f, 4, 3) - 0.5f) * bend * 2.0f;
			const float v = y * period + (TileFbm(seed + 5u, x * 4.0f, y * 4.0f, 4, 3) - 0.5f) * bend * 2.0f;
			const CCellSample cell = TileCells(seed + 9u, u, v, period, 0.85f);
			const float edge = cell.m_fSecond - cell.m_fNearest;
			caustic += (1.0f - SmoothStep(0.02f, 0.16f - 0.04f * static_cast<float>(layer), edge)) *
			           (layer == 0 ? 0.7f : 0.45f);
		}
		const CColorF water = Mix(deep, shallow, Clamp01(ripple));
		return Mix(water, light, Clamp01(caustic));
	});
}

// Seen from under the water the screen is tinted through this picture: the
// game stretches it twenty times upwards and twice across, so its columns
// become shafts of light falling from the surface, brightest at the top. It
// repeats across, ten times over the screen.
CImage MakeUnderWater() {
	constexpr int kSize = 32;
	return PaintImage(kSize, kSize, [](int px, int py) {
		const float x = (static_cast<float>(px) + 0.5f) / kSize;
		const float depth = (static_cast<float>(py) + 0.5f) / kSize;
		const float shafts =
		    Clamp01(0.5f + 0.3f * TileWave(x, 0.0f, 1, 0, 0.3f) + 0.2f * TileWave(x, 0.0f, 3, 0, 2.2f));
		const float glow = shafts * (1.0f - depth * 0.8f);
		const CColorF murk = {0.10f, 0.32f, 0.42f, 0.9f};
		const CColorF shine = {0.55f, 0.90f, 0.95f, 0.75f};
		return Mix(murk, shine, glow);
	});
}

// ---- meshes ----------------------------------------------------------------------

// The pool: 6 x 6 inside.
constexpr float kPoolHalf = 3.0f;
constexpr float kPoolWall = 0.6f;
// The collision tray lies this much inside the drawn basin, so that the
// player's rays and the water meet the pool rather than the stone.
constexpr float kTrayInset = 0.02f;

void PoolMeshes(const std::string& root) {
	{
		CMeshBuilder mesh;
		const auto [wall, coping, bed] = AddPoolMaterials(mesh);
		const float in = kPoolHalf, out = kPoolHalf + kPoolWall;
		mesh.AddBox({-in, 0.0f, -in}, {in, kPoolBed, in}, bed, 4.0f, 4u);
		// Two walls run the full length, the other two fit between them.
		for (float side : {-1.0f, 1.0f}) {
			const float z0 = side < 0.0f ? -out : in, z1 = side < 0.0f ? -in : out;
			mesh.AddBox({-out, 0.0f, z0}, {out, kPoolRim, z1}, wall, 2.0f, 4u | 8u);
			const float x0 = side < 0.0f ? -out : in, x1 = side < 0.0f ? -in : out;
			mesh.AddBox({x0, 0.0f, -in}, {x1, kPoolRim, in}, wall, 2.0f, 4u | 8u | 16u | 32u);
		}
		const float lip = 0.08f;
		for (float side : {-1.0f, 1.0f}) {
			const float z0 = side < 0.0f ? -out - lip : in - lip, z1 = side < 0.0f ? -in + lip : out + lip;
			mesh.AddBox({-out - lip, kPoolRim, z0}, {out + lip, kPoolRim + 0.12f, z1}, coping, 2.0f);
			const float x0 = side < 0.0f ? -out - lip : in - lip, x1 = side < 0.0f ? -in + lip : out + lip;
			mesh.AddBox({x0, kPoolRim, -in + lip}, {x1, kPoolRim + 0.12f, in - lip}, coping, 2.0f, 16u | 32u);
		}
		WriteMesh(root, "PoolBasin.x", mesh);
	}
	{
		// Collision only: the bed and the inner faces of the walls, facing into the water. Its origin is
		// on the bed, so that the pool placed there counts its level from the bottom of the water.
		CMeshBuilder mesh;
		const float h = kPoolHalf - kTrayInset, top = kPoolRim - kPoolBed;
		AddWaterTray(mesh, h, h, kTrayInset, top, top);
		WriteMesh(root, "PoolWater.x", mesh);
	}
	{
		// Five lashed logs with two boards across; the origin is the logs' axis, their waterline.
		CMeshBuilder mesh;
		const int log = mesh.AddMaterial(SurfaceMaterial({0.78f, 0.6f, 0.42f, 1.0f}, kGlow, "wood.png"));
		const int board = mesh.AddMaterial(SurfaceMaterial({0.95f, 0.84f, 0.68f, 1.0f}, kGlow, "wood.png"));
		const int rope = mesh.AddMaterial(SurfaceMaterial({0.62f, 0.52f, 0.34f, 1.0f}, 0.2f, "wood.png"));
		constexpr float kLog = 0.19f;
		for (int i = 0; i < 5; ++i) {
			const float z = (static_cast<float>(i) - 2.0f) * kLog * 2.02f;
			const float length = 2.2f + 0.06f * static_cast<float>((i * 3) % 4);
			mesh.SetTransform(MatrixRotationZ(kPi * 0.5f) * MatrixTranslation(length * 0.5f, 0.0f, z));
			mesh.AddCylinder({0.0f, 0.0f, 0.0f}, kLog, length, 14, log, 1.0f);
			for (float x : {-0.7f, 0.7f}) {
				mesh.SetTransform(MatrixRotationZ(kPi * 0.5f) * MatrixTranslation(x + 0.06f, 0.0f, z));
				mesh.AddCylinder({0.0f, 0.0f, 0.0f}, kLog + 0.015f, 0.12f, 14, rope, 0.5f, false);
			}
		}
		mesh.ResetTransform();
		for (float x : {-0.7f, 0.7f})
			mesh.AddBox({x - 0.16f, kLog - 0.02f, -1.0f}, {x + 0.16f, kLog + 0.06f, 1.0f}, board, 2.0f);
		WriteMesh(root, "Raft.x", mesh);
	}
}

// The wheel turns about its own z axis; its hub is the origin.
constexpr float kWheelRadius = 1.8f;  // paddle tips
constexpr float kRimInner = 1.3f;
constexpr float kRimOuter = 1.5f;
constexpr float kWheelHalfWidth = 0.5f;
constexpr int kPaddles = 12;
constexpr float kHubHeight = 2.0f;  // above the ground, where the stand holds the axle

// The wheel's woods, its iron, the stone of its stand and the water of its trough.
struct SWheelLook {
	CXMaterial m_Oak = SurfaceMaterial({0.82f, 0.66f, 0.5f, 1.0f}, kGlow, "wood.png");
	CXMaterial m_Wet = SurfaceMaterial({0.6f, 0.5f, 0.4f, 1.0f}, kGlow, "wood.png");
	CXMaterial m_Iron = SurfaceMaterial({0.32f, 0.32f, 0.36f, 1.0f}, 0.3f, "slate.png");
	CXMaterial m_Stone = StoneLook().m_Wall;
	CXMaterial m_Water = WaterMaterial(0.8f, 0.35f);
};

// The axle's cylinders are built along y and turned onto the wheel's z axis.
CMatrix AlongZ() { return MatrixRotationX(kPi * 0.5f); }

// The wheel itself: two rims on spokes, twelve paddles between them, the hub and its axle.
void WaterwheelMesh(const std::string& root, const SWheelLook& look) {
	CMeshBuilder mesh;
	const int rim = mesh.AddMaterial(look.m_Oak);
	const int paddle = mesh.AddMaterial(look.m_Wet);
	const int metal = mesh.AddMaterial(look.m_Iron);
	const float step = 2.0f * kPi / kPaddles;
	const float chord = kRimOuter * std::tan(step * 0.5f) + 0.02f;
	for (int i = 0; i < kPaddles; ++i) {
		const CMatrix turn = MatrixRotationZ(step * static_cast<float>(i));
		mesh.SetTransform(turn);
		for (float z : {-kWheelHalfWidth, kWheelHalfWidth - 0.12f})
			mesh.AddBox({-chord, kRimInner, z}, {chord, kRimOuter, z + 0.12f}, rim, 1.0f);
		// Paddles stand between the spokes, out past the rims.
		mesh.SetTransform(MatrixRotationZ(step * (static_cast<float>(i) + 0.5f)));
		mesh.AddBox({-0.05f, kRimInner - 0.1f, -kWheelHalfWidth - 0.04f},
		            {0.05f, kWheelRadius, kWheelHalfWidth + 0.04f}, paddle, 1.0f);
		if (i % 2 == 0) {
			mesh.SetTransform(turn);
			for (float z : {-kWheelHalfWidth + 0.01f, kWheelHalfWidth - 0.11f})
				mesh.AddBox({-0.06f, 0.28f, z}, {0.06f, kRimInner + 0.02f, z + 0.1f}, rim, 1.0f);
		}
	}
	mesh.SetTransform(AlongZ());
	mesh.AddCylinder({0.0f, -kWheelHalfWidth - 0.05f, 0.0f}, 0.32f, kWheelHalfWidth * 2.0f + 0.1f, 16, rim, 1.0f);
	for (float y : {-kWheelHalfWidth - 0.08f, kWheelHalfWidth - 0.04f})
		mesh.AddCylinder({0.0f, y, 0.0f}, 0.35f, 0.12f, 16, metal, 1.0f);
	mesh.AddCylinder({0.0f, -1.1f, 0.0f}, 0.09f, 2.2f, 10, metal, 1.0f);
	WriteMesh(root, "Waterwheel.x", mesh);
}

// Collision: a closed twelve-sided drum as wide as the paddles.
void WaterwheelHitMesh(const std::string& root, const SWheelLook& look) {
	CMeshBuilder mesh;
	const int m = mesh.AddMaterial(look.m_Wet);
	mesh.SetTransform(AlongZ());
	mesh.AddCylinder({0.0f, -kWheelHalfWidth - 0.04f, 0.0f}, kWheelRadius, (kWheelHalfWidth + 0.04f) * 2.0f, kPaddles,
	                 m, 1.0f);
	WriteMesh(root, "WaterwheelHit.x", mesh);
}

// The stand on the ground: two posts with bearings at hub height and a
// trough of water the paddles dip into. Its origin is on the ground below the hub.
void WheelStandMesh(const std::string& root, const SWheelLook& look) {
	CMeshBuilder mesh;
	const int post = mesh.AddMaterial(look.m_Oak);
	const int metal = mesh.AddMaterial(look.m_Iron);
	const int trough = mesh.AddMaterial(look.m_Stone);
	const int race = mesh.AddMaterial(look.m_Water);
	// The trough runs along x under the wheel; the posts stand on its walls.
	const float len = 2.6f, channel = 0.7f, outside = 1.3f, wallTop = 0.45f;
	mesh.AddBox({-len, 0.0f, -outside}, {len, 0.12f, outside}, trough, 2.0f, 4u);
	for (float side : {-1.0f, 1.0f}) {
		const float z0 = side < 0.0f ? -outside : channel, z1 = side < 0.0f ? -channel : outside;
		mesh.AddBox({-len, 0.12f, z0}, {len, wallTop, z1}, trough, 2.0f, 4u);
		const float z = side * 1.0f;
		mesh.AddBox({-0.6f, wallTop, z - 0.16f}, {0.6f, wallTop + 0.16f, z + 0.16f}, post, 1.0f, 4u);
		mesh.AddBox({-0.14f, wallTop + 0.16f, z - 0.14f}, {0.14f, kHubHeight + 0.2f, z + 0.14f}, post, 1.0f, 4u);
		mesh.AddBox({-0.2f, kHubHeight - 0.16f, z - 0.17f}, {0.2f, kHubHeight - 0.1f, z + 0.17f}, metal, 1.0f);
	}
	mesh.AddPolygon({{-len, 0.32f, -channel}, {len, 0.32f, -channel}, {len, 0.32f, channel}, {-len, 0.32f, channel}},
	                {0, 1, 0}, race, 2.0f);
	WriteMesh(root, "WheelStand.x", mesh);
}

// The sluice gate the wheel lifts: planks with iron straps, 4 wide and
// 3.4 high, standing on its origin; it rises along its own y axis.
void WheelGateMesh(const std::string& root, const SWheelLook& look) {
	CMeshBuilder mesh;
	const int plank = mesh.AddMaterial(look.m_Oak);
	const int metal = mesh.AddMaterial(look.m_Iron);
	for (int i = 0; i < 8; ++i) {
		const float x = -2.0f + 0.5f * static_cast<float>(i);
		const float warp = 0.01f * static_cast<float>((i * 5) % 3);
		mesh.AddBox({x + 0.01f, 0.0f, -0.12f - warp}, {x + 0.49f, 3.4f - warp * 4.0f, 0.12f + warp}, plank, 1.0f);
	}
	// A board inside the planks, below the lowest plank's top, closes the joints between them.
	mesh.AddBox({-1.99f, 0.0f, -0.1f}, {1.99f, 3.3f, 0.1f}, plank, 1.0f);
	for (float y : {0.4f, 1.6f, 2.8f}) mesh.AddBox({-2.0f, y, -0.17f}, {2.0f, y + 0.18f, 0.17f}, metal, 1.0f);
	mesh.AddBox({-0.12f, 3.3f, -0.14f}, {0.12f, 3.6f, 0.14f}, metal, 1.0f);
	WriteMesh(root, "WheelGate.x", mesh);
}

// Two stone jambs grooved for the gate and a beam across above the gate's highest reach.
void WheelGateFrameMesh(const std::string& root, const SWheelLook& look) {
	CMeshBuilder mesh;
	const int jamb = mesh.AddMaterial(look.m_Stone);
	const int beam = mesh.AddMaterial(look.m_Oak);
	for (float side : {-1.0f, 1.0f}) {
		const float inner = side * 2.0f, outer = side * 2.6f;
		mesh.AddBoxBetween({inner, 0.0f, -0.55f}, {outer, 7.2f, -0.2f}, jamb, 2.0f, 4u);
		mesh.AddBoxBetween({inner, 0.0f, 0.2f}, {outer, 7.2f, 0.55f}, jamb, 2.0f, 4u);
		const float back = side * 2.15f;
		mesh.AddBoxBetween({back, 0.0f, -0.2f}, {outer, 7.2f, 0.2f}, jamb, 2.0f, 4u);
	}
	mesh.AddBox({-2.8f, 7.2f, -0.65f}, {2.8f, 7.6f, 0.65f}, beam, 1.0f);
	WriteMesh(root, "WheelGateFrame.x", mesh);
}

void WheelMeshes(const std::string& root) {
	const SWheelLook look;
	WaterwheelMesh(root, look);
	WaterwheelHitMesh(root, look);
	WheelStandMesh(root, look);
	WheelGateMesh(root, look);
	WheelGateFrameMesh(root, look);
}

// ---- sounds ----------------------------------------------------------------------

// A raised-cosine fade to exact silence over the last `seconds`, and in from
// silence over the first `in` seconds.
void Envelope(std::vector<float>& samples, float in, float seconds) {
	const size_t n = samples.size();
	const size_t rise = std::min(n, static_cast<size_t>(in * kSynthRate));
	const size_t fall = std::min(n, static_cast<size_t>(seconds * kSynthRate));
	for (size_t i = 0; i < rise; ++i)
		samples[i] *= 0.5f - 0.5f * std::cos(kSynthPi * static_cast<float>(i) / static_cast<float>(rise));
	for (size_t i = 0; i < fall; ++i)
		samples[n - 1 - i] *= 0.5f - 0.5f * std::cos(kSynthPi * static_cast<float>(i) / static_cast<float>(fall));
	if (n > 0) {
		samples.front() = 0.0f;
		samples.back() = 0.0f;
	}
}

// MixAt for the times this family reckons in double.
void MixIn(std::vector<float>& out, const std::vector<float>& part, double atSeconds, float gain) {
	MixAtFrame(out, part, static_cast<size_t>(atSeconds * kSynthRate), gain);
}

// Walking into a pool: the body parts the water with a deep gulp, a burst of
// spray and a patter of drops falling back.
std::vector<float> MakeSplashSound() {
	std::vector<float> out(static_cast<size_t>(0.7f * kSynthRate));
	CSynthNoise noise(71);
	CBiquad spray, body;
	spray.SetBandPass(2400.0f, 0.6f);
	body.SetLowPass(900.0f, 0.9f);
	float phase = 0.0f;
	for (size_t i = 0; i < out.size(); ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		const float n = noise.Signed();
		const float burst = std::min(1.0f, t / 0.006f) * std::exp(-t / 0.09f);
		const float gulp = std::sin(2.0f * kSynthPi * phase) * std::min(1.0f, t / 0.01f) * std::exp(-t / 0.08f);
		phase += (140.0f - 70.0f * std::min(1.0f, t / 0.12f)) / kSynthRate;
		out[i] = 1.1f * spray.Process(n) * burst + 0.8f * body.Process(n) * burst * 0.6f + 0.5f * gulp;
	}
	MixIn(out, RenderBubble(330.0f, 7.0f, 0.06f), 0.02, 0.7f);
	CSynthNoise scatter(73);
	for (int i = 0; i < 14; ++i) {
		const double at = 0.08 + 0.5 * std::pow(scatter.Unit(), 1.6f);
		MixIn(out,
		      RenderBubble(scatter.Range(900.0f, 2600.0f), scatter.Range(10.0f, 22.0f), scatter.Range(0.01f, 0.022f)),
		      at, scatter.Range(0.08f, 0.25f) * static_cast<float>(1.0 - at));
	}
	HighPass(out, 45.0f);
	Envelope(out, 0.001f, 0.08f);
	ScaleToPeak(out, kEffectPeak);
	return out;
}

// Shot water pouring into a pool: a steady burbling stream with bubbles
// rising through it. It starts and ends softly, since the pool starts it
// again every eleven frames on top of itself, and fades it out when the
// shooting stops.
std::vector<float> MakePourSound() {
	const float seconds = 1.6f;
	std::vector<float> out(static_cast<size_t>(seconds * kSynthRate));
	CSynthNoise noise(81), drift(83);
	// The stream's tone wanders slowly between a hiss and a burble; the filter follows it sample by sample.
	CSweepLowPass stream;
	CBiquad low, sway, body;
	low.SetLowPass(420.0f, 0.7f);
	sway.SetLowPass(3.0f, 0.7f);
	body.SetHighPass(350.0f, 0.7f);
	for (size_t i = 0; i < out.size(); ++i) {
		const float wobble = std::clamp(sway.Process(drift.Signed()) * 25.0f, -1.0f, 1.0f);
		const float n = noise.Signed();
		const float hiss = body.Process(stream.Process(n, 1500.0f + 700.0f * wobble, 0.5f));
		out[i] = hiss * (0.9f + 0.3f * wobble) + low.Process(n) * 0.5f;
	}
	CSynthNoise bubbles(87);
	for (int i = 0; i < 70; ++i) {
		const double at = bubbles.Unit() * (seconds - 0.15f);
		MixIn(out,
		      RenderBubble(bubbles.Range(420.0f, 1500.0f), bubbles.Range(6.0f, 18.0f), bubbles.Range(0.012f, 0.03f)),
		      at, bubbles.Range(0.12f, 0.4f));
	}
	HighPass(out, 60.0f);
	Envelope(out, 0.06f, 0.45f);
	ScaleToPeak(out, kEffectPeak);
	return out;
}

// The wheel's loop: water running off the paddles over a low rush, a paddle
// slapping into the trough four times a turn, and two wooden creaks of the
// axle. Every part is laid into the loop modulo its length, so its end runs
// into its start without a seam.
std::vector<float> MakeWheelLoop() {
	const size_t frames = static_cast<size_t>(2.4f * kSynthRate);
	// The rush: noise rendered a little longer and its tail faded over its start.
	const size_t overlap = static_cast<size_t>(0.3f * kSynthRate);
	std::vector<float> rush(frames + overlap);
	{
		CSynthNoise noise(91);
		CBiquad low, band;
		low.SetLowPass(320.0f, 0.7f);
		band.SetBandPass(1100.0f, 0.8f);
		for (size_t i = 0; i < overlap * 2; ++i) low.Process(noise.Signed());
		for (float& s : rush) {
			const float n = noise.Signed();
			s = low.Process(n) * 0.9f + band.Process(n) * 0.12f;
		}
	}
	ScaleToPeak(rush, 0.25f);
	CStereoBuffer loop(frames);
	for (size_t i = 0; i < frames; ++i) loop.m_L[i] = rush[i];
	for (size_t i = 0; i < overlap; ++i) {
		const float w = 0.5f - 0.5f * std::cos(kSynthPi * static_cast<float>(i) / static_cast<float>(overlap));
		loop.m_L[i] = rush[i] * w + rush[frames + i] * (1.0f - w);
	}
	// A paddle slapping into the trough.
	CSynthNoise slapNoise(93);
	for (int k = 0; k < 4; ++k) {
		std::vector<float> slap(static_cast<size_t>(0.25f * kSynthRate));
		CBiquad tone;
		tone.SetBandPass(1500.0f + 300.0f * static_cast<float>(k % 2), 0.7f);
		for (size_t i = 0; i < slap.size(); ++i) {
			const float t = static_cast<float>(i) / kSynthRate;
			slap[i] = tone.Process(slapNoise.Signed()) * std::min(1.0f, t / 0.003f) * std::exp(-t / 0.035f);
		}
		Envelope(slap, 0.0f, 0.05f);
		MixIn(slap, RenderBubble(500.0f + 120.0f * static_cast<float>(k), 9.0f, 0.03f), 0.01, 0.6f);
		ScaleToPeak(slap, 0.4f);
		MixWrapped(loop, slap, static_cast<size_t>((0.15f + 0.6f * static_cast<float>(k)) * kSynthRate), 1.0f, 0.0f);
	}
	// A creak: the axle sticking and slipping, a train of ticks ringing wooden resonances.
	const float creaks[2][3] = {{0.5f, 0.55f, 62.0f}, {1.55f, 0.45f, 48.0f}};  // start, length, tick rate
	for (const auto& c : creaks) {
		std::vector<float> creak(static_cast<size_t>((c[1] + 0.1f) * kSynthRate));
		CBiquad bodyA, bodyB, bodyC;
		bodyA.SetBandPass(420.0f, 6.0f);
		bodyB.SetBandPass(910.0f, 7.0f);
		bodyC.SetBandPass(1730.0f, 8.0f);
		float clock = 0.0f;
		for (size_t i = 0; i < creak.size(); ++i) {
			const float t = static_cast<float>(i) / kSynthRate;
			const float along = std::min(1.0f, t / c[1]);
			// The ticks slow and quicken again as the load on the axle changes.
			clock += c[2] * (1.0f + 0.35f * std::sin(kSynthPi * along * 1.5f)) / kSynthRate;
			const float tick = clock >= 1.0f ? 1.0f : 0.0f;
			clock -= std::floor(clock);
			const float env = std::sin(kSynthPi * along);
			creak[i] =
			    (bodyA.Process(tick) * 1.0f + bodyB.Process(tick) * 0.8f + bodyC.Process(tick) * 0.45f) * env * env;
		}
		Envelope(creak, 0.0f, 0.1f);
		ScaleToPeak(creak, 0.55f);
		MixWrapped(loop, creak, static_cast<size_t>(c[0] * kSynthRate), 1.0f, 0.0f);
	}
	std::vector<float> out = loop.m_L;
	ScaleToPeak(out, kEffectPeak);
	return out;
}

}  // namespace

CPoolMaterials AddPoolMaterials(CMeshBuilder& mesh) {
	CPoolMaterials m;
	m.m_nWall = mesh.AddMaterial(SurfaceMaterial(kWhite, kGlow, "mossstone.png"));
	m.m_nCoping = mesh.AddMaterial(StoneLook().m_Cap);
	m.m_nBed = mesh.AddMaterial(SurfaceMaterial({0.62f, 0.78f, 0.74f, 1.0f}, kGlow, "flagstone.png"));
	return m;
}

void AddWaterTray(CMeshBuilder& mesh, float halfX, float halfZ, float bed, float top, float backTop) {
	const int water = mesh.AddMaterial(WaterMaterial(0.6f, 0.4f));
	const float x = halfX, z = halfZ;
	mesh.AddPolygon({{-x, bed, -z}, {x, bed, -z}, {x, bed, z}, {-x, bed, z}}, {0, 1, 0}, water, 2.0f);
	mesh.AddPolygon({{-x, bed, -z}, {x, bed, -z}, {x, top, -z}, {-x, top, -z}}, {0, 0, 1}, water, 2.0f);
	mesh.AddPolygon({{-x, bed, z}, {x, bed, z}, {x, top, z}, {-x, top, z}}, {0, 0, -1}, water, 2.0f);
	mesh.AddPolygon({{-x, bed, -z}, {-x, bed, z}, {-x, backTop, z}, {-x, backTop, -z}}, {1, 0, 0}, water, 2.0f);
	mesh.AddPolygon({{x, bed, -z}, {x, bed, z}, {x, top, z}, {x, top, -z}}, {-1, 0, 0}, water, 2.0f);
}

void GenerateWaterContent(const std::string& root) {
	WritePng(JoinPath(root, "Texture/PoolWater.png"), MakePoolWater());
	WritePng(JoinPath(root, "Texture/UnderWater.png"), MakeUnderWater());
	PoolMeshes(root);
	WheelMeshes(root);
	WriteEffect(root, "Splash.wav", MakeSplashSound());
	WriteEffect(root, "Pour.wav", MakePourSound());
	WriteEffect(root, "WheelCreak.wav", MakeWheelLoop());
}
