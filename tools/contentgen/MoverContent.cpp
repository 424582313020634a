#include "MoverContent.h"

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

// What moves, opens or is carried in a stage: the key and its pick-up zone, the
// treasure chest with its lid and collision box, the goal's zone, a sliding
// platform, a sliding gate and a turnstile, their metal textures, and the
// sounds of taking a key, opening the chest, reaching the goal and a slab
// grinding along its track.

namespace {

// ---- Textures -------------------------------------------------------------

// A square tile from paint(u, v), u and v from 0 at its top left towards 1.
template <class TPaint>
CImage PaintTile(int size, TPaint paint) {
	return PaintImage(size, size, [&](int x, int y) {
		return paint(static_cast<float>(x) / static_cast<float>(size),
		             static_cast<float>(y) / static_cast<float>(size));
	});
}

// Polished brass with brushed streaks and darker tarnish in the hollows.
CImage MakeBrass() {
	return PaintTile(256, [](float u, float v) {
		const float streak = TileFbm(701u, u * 4.0f, v * 64.0f, 4, 64, 3);
		const float tarnish = SmoothStep(0.55f, 0.8f, TileFbm(702u, u * 6.0f, v * 6.0f, 6, 4));
		const CColorF bright = {0.95f, 0.78f, 0.38f, 1.0f};
		const CColorF deep = {0.62f, 0.44f, 0.16f, 1.0f};
		const CColorF tarnished = {0.36f, 0.33f, 0.2f, 1.0f};
		return Mix(Mix(deep, bright, 0.3f + 0.7f * streak), tarnished, tarnish * 0.6f);
	});
}

// Hammered dark iron with a little rust.
CImage MakeIron() {
	return PaintTile(256, [](float u, float v) {
		const CCellSample dent = TileCells(711u, u * 10.0f, v * 10.0f, 10);
		const float hammer = SmoothStep(0.0f, 0.6f, dent.m_fNearest);
		const float grain = TileFbm(712u, u * 16.0f, v * 16.0f, 16, 3);
		const float rust = SmoothStep(0.6f, 0.85f, TileFbm(713u, u * 5.0f, v * 5.0f, 5, 4));
		const CColorF metal = Scale({0.42f, 0.43f, 0.47f, 1.0f}, 0.7f + 0.25f * hammer + 0.2f * (grain - 0.5f));
		return Mix(metal, {0.45f, 0.24f, 0.12f, 1.0f}, rust * 0.7f);
	});
}

CXMaterial Wood() { return SurfaceMaterial({0.95f, 0.85f, 0.75f, 1.0f}, kGlow, "wood.png"); }
CXMaterial Iron() { return SurfaceMaterial(kWhite, 0.3f, "iron.png"); }
CXMaterial Brass(float glow = 0.2f) { return SurfaceMaterial(kWhite, glow, "brass.png"); }
// The zones the game tests rays against and never draws.
CXMaterial Zone() { return SurfaceMaterial(kWhite, 0.0f, "iron.png"); }

// ---- Shapes ---------------------------------------------------------------

// A cylinder lying along x from `from`, placed through the builder's transform.
void AddRod(CMeshBuilder& mesh, const CVector3& from, float length, float radius, int material) {
	mesh.SetTransform(MatrixRotationZ(-kPi * 0.5f) * MatrixTranslation(from.x, from.y, from.z));
	mesh.AddCylinder({0.0f, 0.0f, 0.0f}, radius, length, 14, material, 0.5f);
	mesh.ResetTransform();
}

// ---- Meshes ---------------------------------------------------------------

// An old brass key in the x-y plane, its middle at the origin: the bow at -x, the bit at +x hanging down.
// About 0.8 long, so that a scale of 1 suits the floor and about half of it the hand. Polished: it glows a
// little of its own, so that it reads as brass wherever it lies and however it is held.
void KeyMeshes(const std::string& root) {
	{
		CMeshBuilder mesh;
		const int brass = mesh.AddMaterial(Brass(0.55f));
		mesh.AddTorus({-0.26f, 0.0f, 0.0f}, 0.13f, 0.035f, 24, 10, brass);
		mesh.AddTorus({-0.26f, 0.0f, 0.0f}, 0.05f, 0.02f, 16, 8, brass);  // the inner collar
		AddRod(mesh, {-0.13f, 0.0f, 0.0f}, 0.55f, 0.03f, brass);
		AddRod(mesh, {-0.12f, 0.0f, 0.0f}, 0.05f, 0.05f, brass);                      // the neck's collar
		mesh.AddBox({0.26f, -0.16f, -0.025f}, {0.42f, -0.02f, 0.025f}, brass, 0.5f);  // the bit
		mesh.AddBox({0.29f, -0.2f, -0.025f}, {0.33f, -0.16f, 0.025f}, brass, 0.5f);   // its wards
		mesh.AddBox({0.37f, -0.22f, -0.025f}, {0.42f, -0.16f, 0.025f}, brass, 0.5f);
		WriteMesh(root, "Key.x", mesh);
	}
	{
		// Generous around the key lying on the floor: walking over it is enough.
		CMeshBuilder mesh;
		mesh.AddBox({-0.7f, 0.0f, -0.7f}, {0.7f, 1.2f, 0.7f}, mesh.AddMaterial(Zone()), 2.0f);
		WriteMesh(root, "KeyZone.x", mesh);
	}
}

// The treasure chest, its hinged lid (hinge at the lid's origin, the lid reaching forward to -z) and the
// shapes the game tests rays against.
constexpr float kChestWidth = 1.6f;
constexpr float kChestDepth = 1.1f;
constexpr float kChestHeight = 0.75f;
constexpr float kLidRise = 0.4f;

void ChestMeshes(const std::string& root) {
	const float w = kChestWidth * 0.5f, d = kChestDepth * 0.5f, h = kChestHeight;
	{
		CMeshBuilder mesh;
		const int body = mesh.AddMaterial(Wood());
		const int band = mesh.AddMaterial(Iron());
		const int lock = mesh.AddMaterial(Brass());
		mesh.AddBox({-w, 0.0f, -d}, {w, h, d}, body, 2.0f, 4u);
		for (float x : {-w + 0.25f, w - 0.25f})
			mesh.AddBox({x - 0.07f, 0.0f, -d - 0.03f}, {x + 0.07f, h, d + 0.03f}, band, 2.0f, 4u);
		mesh.AddBox({-w - 0.03f, 0.0f, -d - 0.03f}, {w + 0.03f, 0.1f, d + 0.03f}, band, 2.0f, 4u);
		mesh.AddBox({-0.14f, h - 0.32f, -d - 0.06f}, {0.14f, h - 0.02f, -d}, lock, 2.0f);
		// The treasure inside, seen once the lid is up: a bed of gold, a heap of coins rising from it in the
		// middle (under the lid's rounded top, so the closed lid hides it) and a great water-blue gem on top.
		const int gold = mesh.AddMaterial(Brass(0.6f));
		mesh.AddBox({-w + 0.08f, h - 0.12f, -d + 0.08f}, {w - 0.08f, h - 0.04f, d - 0.08f}, gold, 0.5f, 4u);
		const int coin = mesh.AddMaterial(Brass(0.75f));
		for (int i = 0; i < 46; ++i) {
			const float u = HashUnit(731u, i, 0) * 2.0f - 1.0f, v = HashUnit(732u, i, 0) * 2.0f - 1.0f;
			const float x = u * (w - 0.2f), z = v * (d - 0.2f);
			// Heaped: highest in the middle, no higher than the lid's top.
			const float heap = 0.26f * (1.0f - 0.75f * (u * u + v * v)) * (0.6f + 0.4f * HashUnit(733u, i, 0));
			mesh.AddEllipsoid({x, h - 0.04f + std::max(0.0f, heap), z}, {0.1f, 0.022f, 0.1f}, 3, 10, coin);
		}
		const int gem = mesh.AddMaterial(SurfaceMaterial({0.45f, 0.85f, 1.0f, 1.0f}, 0.7f, "water.png"));
		mesh.AddEllipsoid({0.05f, h + 0.2f, 0.0f}, {0.12f, 0.14f, 0.12f}, 4, 6, gem);
		WriteMesh(root, "Chest.x", mesh);
	}
	{
		CMeshBuilder mesh;
		const int body = mesh.AddMaterial(Wood());
		const int band = mesh.AddMaterial(Iron());
		const int lock = mesh.AddMaterial(Brass());
		const int steps = 10;
		// The rounded top: half a flattened cylinder along x, from the hinge (z = 0) to the front (z = -depth).
		auto arc = [&](int i, float grow) {
			const float a = kPi * static_cast<float>(i) / static_cast<float>(steps);
			return CVector3(0.0f, (kLidRise + grow) * std::sin(a), -d + (d + grow) * std::cos(a));
		};
		for (int i = 0; i < steps; ++i) {
			const CVector3 p0 = arc(i, 0.0f), p1 = arc(i + 1, 0.0f);
			const CVector3 mid = (p0 + p1) * 0.5f;
			const CVector3 n = Vec3Normalize(CVector3(0.0f, mid.y / (kLidRise * kLidRise), (mid.z + d) / (d * d)));
			mesh.AddPolygon({{-w, p0.y, p0.z}, {w, p0.y, p0.z}, {w, p1.y, p1.z}, {-w, p1.y, p1.z}}, n, body, 2.0f);
			for (float x : {-w + 0.25f, w - 0.25f}) {
				const CVector3 q0 = arc(i, 0.03f), q1 = arc(i + 1, 0.03f);
				mesh.AddPolygon({{x - 0.07f, q0.y, q0.z},
				                 {x + 0.07f, q0.y, q0.z},
				                 {x + 0.07f, q1.y, q1.z},
				                 {x - 0.07f, q1.y, q1.z}},
				                n, band, 2.0f);
			}
		}
		for (float side : {-1.0f, 1.0f}) {
			std::vector<CVector3> cap;
			for (int i = 0; i <= steps; ++i) {
				const CVector3 p = arc(i, 0.0f);
				cap.push_back({side * w, p.y, p.z});
			}
			mesh.AddPolygon(cap, {side, 0.0f, 0.0f}, body, 2.0f);
		}
		mesh.AddPolygon({{-w, 0.0f, 0.0f}, {w, 0.0f, 0.0f}, {w, 0.0f, -kChestDepth}, {-w, 0.0f, -kChestDepth}},
		                {0, -1, 0}, body, 2.0f);
		mesh.AddBox({-0.12f, -0.12f, -kChestDepth - 0.07f}, {0.12f, 0.12f, -kChestDepth + 0.01f}, lock, 2.0f);
		WriteMesh(root, "ChestLid.x", mesh);
	}
	{
		CMeshBuilder mesh;
		mesh.AddBox({-w, 0.0f, -d}, {w, h + kLidRise, d}, mesh.AddMaterial(Zone()), 2.0f);
		WriteMesh(root, "ChestHit.x", mesh);
	}
	{
		// Wider than the dais, so walking up to the dais anywhere touches the goal.
		CMeshBuilder mesh;
		mesh.AddBox({-2.2f, 0.0f, -2.2f}, {2.2f, 2.6f, 2.2f}, mesh.AddMaterial(Zone()), 2.0f);
		WriteMesh(root, "GoalZone.x", mesh);
	}
}

// A plank platform on an iron frame, 3 x 3 and 0.4 thick, standing on its origin: a mover that carries the
// player up ("0,1,0") or across.
void SlidePlatformMesh(const std::string& root) {
	CMeshBuilder mesh;
	const int wood = mesh.AddMaterial(Wood());
	const int iron = mesh.AddMaterial(Iron());
	const float half = 1.5f;
	mesh.AddBox({-half + 0.06f, 0.06f, -half + 0.06f}, {half - 0.06f, 0.4f, half - 0.06f}, wood, 2.0f);
	for (float z : {-half, half - 0.12f}) mesh.AddBox({-half, 0.0f, z}, {half, 0.34f, z + 0.12f}, iron, 1.0f);
	for (float x : {-half, half - 0.12f})
		mesh.AddBox({x, 0.0f, -half + 0.12f}, {x + 0.12f, 0.34f, half - 0.12f}, iron, 1.0f);
	WriteMesh(root, "SlidePlatform.x", mesh);
}

// An iron-bound portcullis that fills a 4-wide corridor up to 4.8, standing on its origin, 0.3 deep: it
// opens by sliding up ("0,1,0") into the wall's top.
void SlideGateMesh(const std::string& root) {
	CMeshBuilder mesh;
	const int wood = mesh.AddMaterial(Wood());
	const int iron = mesh.AddMaterial(Iron());
	const float half = 2.0f, top = 4.8f, depth = 0.15f;
	for (int i = 0; i < 7; ++i) {
		const float x = -half + 0.2f + static_cast<float>(i) * (2.0f * half - 0.4f) / 6.0f;
		mesh.AddBox({x - 0.07f, 0.0f, -depth * 0.6f}, {x + 0.07f, top, depth * 0.6f}, wood, 2.0f);
		mesh.AddBox({x - 0.05f, -0.12f, -0.05f}, {x + 0.05f, 0.0f, 0.05f}, iron, 0.5f);  // the spikes' stubs
	}
	for (float y : {0.5f, 2.2f, 3.9f}) mesh.AddBox({-half, y, -depth}, {half, y + 0.22f, depth}, iron, 1.0f);
	WriteMesh(root, "SlideGate.x", mesh);
}

// A turnstile of four wooden arms about an iron post, standing on its origin, 3.8 across: it turns about
// its own vertical axis (a rotation step "0,y,0").
void TurnstileMesh(const std::string& root) {
	CMeshBuilder mesh;
	const int wood = mesh.AddMaterial(Wood());
	const int iron = mesh.AddMaterial(Iron());
	const int brass = mesh.AddMaterial(Brass());
	mesh.AddCylinder({0.0f, 0.0f, 0.0f}, 0.22f, 1.6f, 16, iron, 1.0f);
	mesh.AddCylinder({0.0f, 1.6f, 0.0f}, 0.3f, 0.08f, 16, brass, 1.0f);
	for (int arm = 0; arm < 4; ++arm) {
		mesh.SetTransform(MatrixRotationY(static_cast<float>(arm) * kPi * 0.5f));
		mesh.AddBox({0.2f, 0.75f, -0.06f}, {1.9f, 0.95f, 0.06f}, wood, 2.0f);
		mesh.AddBox({0.2f, 1.25f, -0.06f}, {1.9f, 1.45f, 0.06f}, wood, 2.0f);
		mesh.AddBox({1.75f, 0.6f, -0.08f}, {1.9f, 1.5f, 0.08f}, iron, 1.0f);
	}
	mesh.ResetTransform();
	WriteMesh(root, "Turnstile.x", mesh);
}

// ---- Sounds ---------------------------------------------------------------

std::vector<float> Silence(float seconds) {
	return std::vector<float>(static_cast<size_t>(seconds * kSynthRate), 0.0f);
}

// High-passed, faded to an exact zero at the end and brought to the effects' peak.
std::vector<float> Finish(std::vector<float> out, float fadeSeconds) {
	HighPass(out, 30.0f);
	FadeOut(out, fadeSeconds);
	if (!out.empty()) out.front() = 0.0f;
	ScaleToPeak(out);
	return out;
}

// A bright rising chime: three bell notes of a major triad, a sparkle of higher ones on top.
std::vector<float> MakeKeyGetSound() {
	std::vector<float> out = Silence(0.9f);
	const int notes[] = {79, 83, 86, 91};
	for (int i = 0; i < 4; ++i)
		MixAt(out, RenderBell(SynthMidiToHz(static_cast<float>(notes[i])), 0.5f, 800u + i), 0.07f * i, 0.5f);
	for (int i = 0; i < 5; ++i)
		MixAt(out, RenderKalimba(SynthMidiToHz(98.0f + 2.0f * i), 0.15f), 0.3f + 0.04f * i, 0.15f);
	return Finish(out, 0.2f);
}

// A wooden creak as the lid swings, the thump of it falling back, then a glitter of coins.
std::vector<float> MakeChestOpenSound() {
	std::vector<float> out = Silence(1.3f);
	CSynthNoise noise(811u);
	CBiquad body;
	body.SetBandPass(420.0f, 4.0f);
	float phase = 0.0f;
	for (size_t i = 0; i < static_cast<size_t>(0.55f * kSynthRate); ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		// The creak: a rough, slowly rising stick-slip buzz.
		phase += (38.0f + 30.0f * t + 6.0f * std::sin(2.0f * kSynthPi * 5.0f * t)) / kSynthRate;
		const float slip = std::pow(0.5f + 0.5f * std::sin(2.0f * kSynthPi * phase), 8.0f);
		const float envelope = SmoothStep(0.0f, 0.05f, t) * (1.0f - SmoothStep(0.4f, 0.55f, t));
		out[i] += body.Process(slip + 0.2f * noise.Signed()) * envelope * 9.0f;
	}
	MixAt(out, RenderKick(0.7f), 0.55f, 0.6f);
	for (int i = 0; i < 9; ++i) {
		const float hz = SynthMidiToHz(88.0f + static_cast<float>((i * 5) % 12));
		MixAt(out, RenderBell(hz, 0.25f, 820u + i), 0.62f + 0.045f * i + 0.01f * noise.Unit(), 0.18f);
	}
	return Finish(out, 0.25f);
}

// A short brass-and-bell fanfare in C: a pickup, a held major chord, a shimmer.
std::vector<float> MakeGoalFanfareSound() {
	std::vector<float> out = Silence(2.4f);
	struct SHorn {
		float m_fStart, m_fHold;
		int m_nNote;
	};
	const SHorn horns[] = {{0.0f, 0.12f, 67}, {0.16f, 0.12f, 67}, {0.32f, 0.12f, 67}, {0.48f, 1.0f, 72},
	                       {0.48f, 1.0f, 76}, {0.48f, 1.0f, 79},  {0.48f, 1.0f, 60}};
	uint32_t seed = 830u;
	for (const SHorn& horn : horns) {
		const CStereoBuffer pad =
		    RenderPad(SynthMidiToHz(static_cast<float>(horn.m_nNote)), horn.m_fHold, 0.02f, 0.35f, 0.9f, ++seed);
		std::vector<float> mono(pad.Frames());
		for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (pad.m_L[i] + pad.m_R[i]);
		// A pad is soft by nature; each horn note gets its own level before the chord is summed.
		const float level = 1.0f / std::max(PeakOf(mono), 1e-6f);
		MixAt(out, mono, horn.m_fStart, (horn.m_fHold < 0.5f ? 0.6f : 0.3f) * level);
	}
	for (int i = 0; i < 6; ++i)
		MixAt(out, RenderBell(SynthMidiToHz(84.0f + 3.0f * i), 0.6f, ++seed), 0.5f + 0.08f * i, 0.12f);
	return Finish(out, 0.5f);
}

// A stone slab grinding along its track: low rumble, gritty scrape and the knock of the runners, swelling
// in and dying out so that it also works looped while a slab keeps moving.
std::vector<float> MakeMoverRumbleSound() {
	std::vector<float> out = Silence(1.0f);
	CSynthNoise noise(841u);
	CBiquad low, grit;
	low.SetLowPass(140.0f, 0.9f);
	grit.SetBandPass(900.0f, 1.2f);
	float phase = 0.0f;
	for (size_t i = 0; i < out.size(); ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		phase += 47.0f / kSynthRate;
		const float swell = std::sin(kSynthPi * t);
		const float rumble = low.Process(noise.Signed()) * 4.0f + 0.25f * std::sin(2.0f * kSynthPi * phase);
		const float scrape = grit.Process(noise.Signed()) * (0.5f + 0.5f * TileNoise(842u, t * 24.0f, 0.0f, 24, 1));
		out[i] = (rumble + 0.35f * scrape) * swell * swell;
	}
	for (float knock : {0.18f, 0.52f, 0.8f}) MixAt(out, RenderKick(0.4f), knock, 0.25f);
	return Finish(out, 0.05f);
}

}  // namespace

void GenerateMoverContent(const std::string& root) {
	WritePng(JoinPath(root, "Xfile/brass.png"), MakeBrass());
	WritePng(JoinPath(root, "Xfile/iron.png"), MakeIron());
	KeyMeshes(root);
	ChestMeshes(root);
	SlidePlatformMesh(root);
	SlideGateMesh(root);
	TurnstileMesh(root);
	WriteEffect(root, "KeyGet.wav", MakeKeyGetSound());
	WriteEffect(root, "ChestOpen.wav", MakeChestOpenSound());
	WriteEffect(root, "GoalFanfare.wav", MakeGoalFanfareSound());
	WriteEffect(root, "MoverRumble.wav", MakeMoverRumbleSound());
}
