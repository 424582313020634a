#include "Meshes.h"

#include <cmath>
#include <string>

#include "Labyrinth.h"
#include "Textures.h"
#include "kit/MeshBuilder.h"
#include "kit/Procedural.h"

namespace {

// A straight wall along x, centred on its footprint, standing on y = 0, with a cap along its top.
void WallMesh(const std::string& root, const CLook& look, int cells) {
	CMeshBuilder mesh;
	const int wall = mesh.AddMaterial(look.m_Wall);
	const int cap = mesh.AddMaterial(look.m_Cap);
	const float half = static_cast<float>(cells) * kCell * 0.5f;
	const float h = look.m_fWallHeight;
	mesh.AddBox({-half, 0.0f, -kWallDepth * 0.5f}, {half, h - 0.2f, kWallDepth * 0.5f}, wall, 2.0f, 4u);
	mesh.AddBox({-half, h - 0.2f, -kWallDepth * 0.5f - 0.08f}, {half, h, kWallDepth * 0.5f + 0.08f}, cap, 2.0f);
	WriteMesh(root, look.m_Prefix + "Wall" + std::to_string(cells * 5) + ".x", mesh);
}

// The square post that stands where walls meet; it hides the joints.
void PostMesh(const std::string& root, const CLook& look) {
	CMeshBuilder mesh;
	const int wall = mesh.AddMaterial(look.m_Wall);
	const int cap = mesh.AddMaterial(look.m_Cap);
	const float h = look.m_fWallHeight;
	// Barely wider than the walls: a player sliding along a wall must not catch on it.
	mesh.AddBox({-0.52f, 0.0f, -0.52f}, {0.52f, h + 0.1f, 0.52f}, wall, 2.0f, 4u);
	mesh.AddBox({-0.7f, h + 0.1f, -0.7f}, {0.7f, h + 0.35f, 0.7f}, cap, 2.0f);
	mesh.AddBox({-0.45f, h + 0.35f, -0.45f}, {0.45f, h + 0.5f, 0.45f}, cap, 2.0f, 4u);
	WriteMesh(root, look.m_Prefix + "Post.x", mesh);
}

// A floor slab whose top is y = 0 and whose footprint is centred on the origin.
void FloorMesh(const std::string& root, const CLook& look, const std::string& name, float width, float depth) {
	CMeshBuilder mesh;
	const int floor = mesh.AddMaterial(look.m_Floor);
	mesh.AddBox({-width * 0.5f, -1.0f, -depth * 0.5f}, {width * 0.5f, 0.0f, depth * 0.5f}, floor, look.m_fFloorTile);
	WriteMesh(root, name, mesh);
}

// The ground beyond the stage's walls, all the way out to the sky: one level sheet a little below the floors'
// tops, so that nothing seen over a wall is ever the void. Inside the stage the floors hide it.
void GroundMesh(const std::string& root, const CLook& look, const std::string& name) {
	constexpr float kReach = 280.0f;  // inside the sky's dome
	constexpr float kDepth = -0.3f;
	CMeshBuilder mesh;
	// A little darker than the floors: the way out there is nobody's.
	const int m = mesh.AddMaterial(SurfaceMaterial({0.8f, 0.8f, 0.8f, 1.0f}, kGlow, look.m_Floor.m_Texture));
	mesh.AddPolygon(
	    {{-kReach, kDepth, -kReach}, {kReach, kDepth, -kReach}, {kReach, kDepth, kReach}, {-kReach, kDepth, kReach}},
	    {0.0f, 1.0f, 0.0f}, m, look.m_fFloorTile);
	WriteMesh(root, name, mesh);
}

// A raised block filling `cx` x `cz` cells, height h, standing on y = 0.
void PlatformMesh(const std::string& root, const CLook& look, const std::string& name, float cx, float cz, float h) {
	CMeshBuilder mesh;
	const int side = mesh.AddMaterial(look.m_Wall);
	const int top = mesh.AddMaterial(look.m_Deck);
	const float w = cx * kCell * 0.5f, d = cz * kCell * 0.5f;
	mesh.AddBox({-w, 0.0f, -d}, {w, h - 0.12f, d}, side, 2.0f, 4u | 8u);
	mesh.AddBox({-w - 0.05f, h - 0.12f, -d - 0.05f}, {w + 0.05f, h, d + 0.05f}, top,
	            look.m_Prefix == "S1" ? 4.0f : 2.0f, 4u);
	WriteMesh(root, name, mesh);
}

// A flight of steps across a corridor, climbing towards +z: `count` steps of
// `rise` each over the cell's depth. Origin at the centre of the footprint.
void StairsMesh(const std::string& root, const CLook& look, const std::string& name, int count, float rise, float run) {
	CMeshBuilder mesh;
	const int step = mesh.AddMaterial(look.m_Step);
	const float w = (kCell - kWallDepth) * 0.5f;
	const float depth = run * static_cast<float>(count);
	for (int i = 0; i < count; ++i) {
		const float z0 = -depth * 0.5f + run * static_cast<float>(i);
		mesh.AddBox({-w, 0.0f, z0}, {w, rise * static_cast<float>(i + 1), depth * 0.5f}, step, 2.0f, 4u);
	}
	WriteMesh(root, name, mesh);
}

// A low barrier across a corridor that has to be jumped.
void BarrierMesh(const std::string& root, const CLook& look, const std::string& name, float h) {
	CMeshBuilder mesh;
	const int side = mesh.AddMaterial(look.m_Step);
	const int top = mesh.AddMaterial(look.m_Cap);
	const float w = (kCell - kWallDepth) * 0.5f;
	mesh.AddBox({-w, 0.0f, -0.75f}, {w, h - 0.08f, 0.75f}, side, 2.0f, 4u);
	mesh.AddBox({-w, h - 0.08f, -0.8f}, {w, h, 0.8f}, top, 2.0f, 4u);
	WriteMesh(root, name, mesh);
}

// A gateway in a wall line: a wall piece one cell long with an arched opening.
void ArchMesh(const std::string& root, const CLook& look, const std::string& name, float width, float height,
              float span, float spring) {
	CMeshBuilder mesh;
	const int wall = mesh.AddMaterial(look.m_Wall);
	const int cap = mesh.AddMaterial(look.m_Cap);
	mesh.AddArchWall(width, height - 0.25f, kWallDepth * 1.2f, span, spring, wall, 2.0f);
	mesh.AddBox({-width * 0.5f, height - 0.25f, -kWallDepth * 0.7f}, {width * 0.5f, height, kWallDepth * 0.7f}, cap,
	            2.0f);
	// The keystone stands out of the arch's crown.
	mesh.AddBox({-0.3f, spring + span * 0.5f - 0.15f, -kWallDepth * 0.7f},
	            {0.3f, spring + span * 0.5f + 0.55f, kWallDepth * 0.7f}, cap, 2.0f);
	WriteMesh(root, name, mesh);
}

// A round column with a square base and capital.
void PillarMesh(const std::string& root, const CXMaterial& shaftMaterial, const CXMaterial& trimMaterial,
                const std::string& name, float height, float radius) {
	CMeshBuilder mesh;
	const int shaft = mesh.AddMaterial(shaftMaterial);
	const int trim = mesh.AddMaterial(trimMaterial);
	const float b = radius * 1.45f;
	mesh.AddBox({-b, 0.0f, -b}, {b, 0.35f, b}, trim, 2.0f, 4u);
	mesh.AddLathe(
	    {0, 0.35f, 0},
	    {radius * 1.2f, radius * 1.05f, radius, radius * 0.92f, radius * 0.92f, radius * 1.05f, radius * 1.2f},
	    {0.0f, 0.12f, 0.3f, height * 0.5f, height - 0.95f, height - 0.8f, height - 0.7f}, 20, shaft, 2.0f, 2.0f);
	mesh.AddBox({-b, height - 0.35f, -b}, {b, height, b}, trim, 2.0f);
	WriteMesh(root, name, mesh);
}

// A square brick pier with a wooden cap, for the sandstone stage.
void PierMesh(const std::string& root, const CLook& look, const std::string& name, float height) {
	CMeshBuilder mesh;
	const int wall = mesh.AddMaterial(look.m_Wall);
	const int cap = mesh.AddMaterial(look.m_Cap);
	mesh.AddBox({-0.7f, 0.0f, -0.7f}, {0.7f, height - 0.3f, 0.7f}, wall, 2.0f, 4u);
	mesh.AddBox({-0.85f, height - 0.3f, -0.85f}, {0.85f, height, 0.85f}, cap, 2.0f);
	WriteMesh(root, name, mesh);
}

// Open wooden beams over a cell: shade without hiding the player from the camera.
void PergolaMesh(const std::string& root, const CLook& look, const std::string& name) {
	CMeshBuilder mesh;
	const int wood = mesh.AddMaterial(look.m_Deck);
	const float half = kCell * 0.5f + 0.3f;
	for (int i = 0; i < 2; ++i) {
		const float x = i == 0 ? -kCell * 0.5f : kCell * 0.5f;
		mesh.AddBox({x - 0.25f, 0.0f, -half}, {x + 0.25f, 0.45f, half}, wood, 2.0f);
	}
	for (int i = 0; i < 6; ++i) {
		const float z = -kCell * 0.5f + 0.2f + static_cast<float>(i) * (kCell - 0.4f) / 5.0f;
		mesh.AddBox({-half, 0.45f, z - 0.12f}, {half, 0.7f, z + 0.12f}, wood, 2.0f);
	}
	WriteMesh(root, name, mesh);
}

// The goal's stage: a two-tier round dais with a glowing water-blue ring.
void GoalDaisMesh(const std::string& root, const CXMaterial& stone, const std::string& name) {
	CMeshBuilder mesh;
	const int body = mesh.AddMaterial(stone);
	CXMaterial glow = SurfaceMaterial({0.45f, 0.8f, 1.0f, 1.0f}, 0.9f);
	const int ring = mesh.AddMaterial(glow);
	mesh.AddCylinder({0, 0, 0}, 2.0f, 0.3f, 32, body, 2.0f);
	mesh.AddCylinder({0, 0.3f, 0}, 1.45f, 0.3f, 32, body, 2.0f);
	mesh.AddLathe({0, 0.6f, 0}, {1.15f, 1.3f, 1.3f, 1.15f}, {0.0f, 0.0f, 0.04f, 0.04f}, 32, ring, 1.0f, 1.0f);
	WriteMesh(root, name, mesh);
}

// A lamp post: a stone shaft holding a glowing crystal, where the stage's point lights hang.
void LampMesh(const std::string& root, const CXMaterial& stone, const CColorF& crystalColor, const std::string& name) {
	CMeshBuilder mesh;
	const int body = mesh.AddMaterial(stone);
	CXMaterial glowing = SurfaceMaterial(crystalColor, 0.55f);
	glowing.m_Diffuse.a = 0.9f;
	const int crystal = mesh.AddMaterial(glowing);
	mesh.AddBox({-0.35f, 0.0f, -0.35f}, {0.35f, 0.2f, 0.35f}, body, 2.0f, 4u);
	mesh.AddCylinder({0, 0.2f, 0}, 0.18f, 1.5f, 10, body, 2.0f, false);
	mesh.AddLathe({0, 1.7f, 0}, {0.18f, 0.34f, 0.34f, 0.24f}, {0.0f, 0.08f, 0.18f, 0.22f}, 10, body, 2.0f, 2.0f);
	// An octahedron, stretched upright.
	const CVector3 c(0.0f, 2.25f, 0.0f);
	const CVector3 top = c + CVector3(0, 0.38f, 0), bottom = c + CVector3(0, -0.3f, 0);
	for (int i = 0; i < 4; ++i) {
		const float a0 = kPi * 0.5f * static_cast<float>(i) + kPi * 0.25f;
		const float a1 = a0 + kPi * 0.5f;
		const CVector3 p0 = c + CVector3(std::cos(a0) * 0.2f, 0, std::sin(a0) * 0.2f);
		const CVector3 p1 = c + CVector3(std::cos(a1) * 0.2f, 0, std::sin(a1) * 0.2f);
		const CVector3 out = Vec3Normalize(CVector3(std::cos((a0 + a1) * 0.5f), 0.0f, std::sin((a0 + a1) * 0.5f)));
		mesh.AddPolygon({top, p0, p1}, Vec3Normalize(out + CVector3(0, 0.5f, 0)), crystal, 1.0f);
		mesh.AddPolygon({bottom, p0, p1}, Vec3Normalize(out + CVector3(0, -0.6f, 0)), crystal, 1.0f);
	}
	WriteMesh(root, name, mesh);
}

void CrateMesh(const std::string& root, const std::string& name, float size) {
	CMeshBuilder mesh;
	const int wood = mesh.AddMaterial(SurfaceMaterial({0.95f, 0.88f, 0.78f, 1.0f}, kGlow, "wood.png"));
	const int frame = mesh.AddMaterial(SurfaceMaterial({0.7f, 0.6f, 0.5f, 1.0f}, kGlow, "wood.png"));
	const float s = size * 0.5f, f = 0.12f, o = 0.03f;
	mesh.AddBox({-s, 0.0f, -s}, {s, size, s}, wood, 1.0f, 4u);
	// Framing battens along every edge of the crate.
	for (float a : {-1.0f, 1.0f}) {
		for (float b : {-1.0f, 1.0f}) {
			const float x0 = a > 0 ? s - f : -s - o, x1 = a > 0 ? s + o : -s + f;
			const float z0 = b > 0 ? s - f : -s - o, z1 = b > 0 ? s + o : -s + f;
			mesh.AddBox({x0, 0.0f, z0}, {x1, size, z1}, frame, 1.0f, 4u);
		}
	}
	for (float y : {0.0f, size - f}) {
		mesh.AddBox({-s - o, y, -s - o}, {s + o, y + f, -s + f}, frame, 1.0f);
		mesh.AddBox({-s - o, y, s - f}, {s + o, y + f, s + o}, frame, 1.0f);
		mesh.AddBox({-s - o, y, -s - o}, {-s + f, y + f, s + o}, frame, 1.0f);
		mesh.AddBox({s - f, y, -s - o}, {s + o, y + f, s + o}, frame, 1.0f);
	}
	WriteMesh(root, name, mesh);
}

void BarrelMesh(const std::string& root) {
	CMeshBuilder mesh;
	const int wood = mesh.AddMaterial(SurfaceMaterial({0.9f, 0.8f, 0.7f, 1.0f}, kGlow, "wood.png"));
	const int hoop = mesh.AddMaterial(IronMaterial());
	mesh.AddLathe({0, 0, 0}, {0.45f, 0.53f, 0.58f, 0.53f, 0.45f}, {0.0f, 0.35f, 0.7f, 1.05f, 1.4f}, 16, wood, 1.0f,
	              1.4f);
	mesh.AddPolygon(
	    [] {
		    std::vector<CVector3> top;
		    for (int i = 0; i < 16; ++i) {
			    const float a = 2.0f * kPi * static_cast<float>(i) / 16.0f;
			    top.push_back({std::cos(a) * 0.45f, 1.38f, std::sin(a) * 0.45f});
		    }
		    return top;
	    }(),
	    {0, 1, 0}, wood, 1.0f);
	for (float y : {0.18f, 1.15f})
		mesh.AddLathe({0, y, 0}, {0.52f, 0.55f, 0.55f, 0.52f}, {0.0f, 0.01f, 0.08f, 0.09f}, 16, hoop, 1.0f, 1.0f);
	mesh.AddLathe({0, 0.66f, 0}, {0.6f, 0.6f}, {0.0f, 0.08f}, 16, hoop, 1.0f, 1.0f);
	WriteMesh(root, "Barrel.x", mesh);
}

// A leafy shrub in a stone planter.
void ShrubMesh(const std::string& root, const CXMaterial& stone, const std::string& name) {
	CMeshBuilder mesh;
	const int pot = mesh.AddMaterial(stone);
	const int leaves = mesh.AddMaterial(SurfaceMaterial({0.8f, 1.0f, 0.75f, 1.0f}, 0.3f, "grass.png"));
	const int soil = mesh.AddMaterial(SurfaceMaterial({0.25f, 0.18f, 0.12f, 1.0f}, 0.2f));
	mesh.AddBox({-0.8f, 0.0f, -0.8f}, {0.8f, 0.7f, 0.8f}, pot, 2.0f, 4u | 8u);
	mesh.AddBox({-0.9f, 0.7f, -0.9f}, {0.9f, 0.85f, 0.9f}, pot, 2.0f, 8u);
	mesh.AddPolygon({{-0.7f, 0.82f, -0.7f}, {0.7f, 0.82f, -0.7f}, {0.7f, 0.82f, 0.7f}, {-0.7f, 0.82f, 0.7f}}, {0, 1, 0},
	                soil, 1.0f);
	mesh.AddPolygon({{-0.9f, 0.85f, -0.9f}, {0.9f, 0.85f, -0.9f}, {0.9f, 0.85f, -0.7f}, {-0.9f, 0.85f, -0.7f}},
	                {0, 1, 0}, pot, 2.0f);
	mesh.AddPolygon({{-0.9f, 0.85f, 0.7f}, {0.9f, 0.85f, 0.7f}, {0.9f, 0.85f, 0.9f}, {-0.9f, 0.85f, 0.9f}}, {0, 1, 0},
	                pot, 2.0f);
	mesh.AddPolygon({{-0.9f, 0.85f, -0.7f}, {-0.7f, 0.85f, -0.7f}, {-0.7f, 0.85f, 0.7f}, {-0.9f, 0.85f, 0.7f}},
	                {0, 1, 0}, pot, 2.0f);
	mesh.AddPolygon({{0.7f, 0.85f, -0.7f}, {0.9f, 0.85f, -0.7f}, {0.9f, 0.85f, 0.7f}, {0.7f, 0.85f, 0.7f}}, {0, 1, 0},
	                pot, 2.0f);
	mesh.AddEllipsoid({0.0f, 1.45f, 0.0f}, {0.75f, 0.7f, 0.75f}, 8, 12, leaves, 2.0f, 1.0f);
	mesh.AddEllipsoid({0.35f, 1.2f, 0.25f}, {0.5f, 0.45f, 0.5f}, 6, 10, leaves, 1.0f, 1.0f);
	mesh.AddEllipsoid({-0.3f, 1.25f, -0.3f}, {0.5f, 0.5f, 0.5f}, 6, 10, leaves, 1.0f, 1.0f);
	mesh.AddEllipsoid({-0.1f, 1.95f, 0.1f}, {0.45f, 0.4f, 0.45f}, 6, 10, leaves, 1.0f, 1.0f);
	WriteMesh(root, name, mesh);
}

// ---- the player and its water -------------------------------------------------

void PlayerMeshes(const std::string& root) {
	{
		CMeshBuilder mesh;
		// Opaque parts first: the shell drawn after them lets them show through the water.
		const int eye = mesh.AddMaterial(SurfaceMaterial({0.95f, 0.98f, 1.0f, 1.0f}, 0.6f));
		const int pupil = mesh.AddMaterial(SurfaceMaterial({0.05f, 0.12f, 0.3f, 1.0f}, 0.2f));
		const int core = mesh.AddMaterial(SurfaceMaterial({0.15f, 0.38f, 0.75f, 1.0f}, 0.45f, "water.png"));
		const int shell = mesh.AddMaterial(WaterMaterial(0.62f, 0.35f));
		// A drop of water: wide and round below, drawn up to a soft point on top.
		const std::vector<float> radii = {0.0f,  0.2f,  0.31f, 0.38f, 0.41f, 0.405f, 0.38f,
		                                  0.33f, 0.26f, 0.18f, 0.1f,  0.04f, 0.0f};
		const std::vector<float> heights = {-0.5f, -0.485f, -0.44f, -0.36f, -0.24f, -0.12f, 0.0f,
		                                    0.12f, 0.24f,   0.34f,  0.42f,  0.475f, 0.5f};
		mesh.AddEllipsoid({0.0f, -0.16f, 0.0f}, {0.24f, 0.24f, 0.24f}, 10, 14, core, 1.0f, 1.0f);
		for (float side : {-1.0f, 1.0f}) {
			mesh.AddEllipsoid({side * 0.13f, 0.08f, 0.3f}, {0.075f, 0.09f, 0.06f}, 8, 12, eye, 1.0f, 1.0f);
			mesh.AddEllipsoid({side * 0.13f, 0.08f, 0.35f}, {0.038f, 0.05f, 0.025f}, 6, 10, pupil, 1.0f, 1.0f);
		}
		mesh.AddLathe({0, 0, 0}, radii, heights, 24, shell, 1.0f, 1.0f);
		WriteMesh(root, "PlayerBase.x", mesh);
	}
	{
		CMeshBuilder mesh;
		const int water = mesh.AddMaterial(WaterMaterial(0.72f, 0.35f));
		mesh.AddCapsule({0.25f, 0.0f, 0.02f}, {0.25f, 0.0f, 0.47f}, 0.08f, 12, water);
		WriteMesh(root, "PlayerArm.x", mesh);
	}
	{
		CMeshBuilder mesh;
		const int water = mesh.AddMaterial(WaterMaterial(0.72f, 0.35f));
		mesh.AddCapsule({0.0f, -0.42f, 0.0f}, {0.0f, -0.22f, 0.0f}, 0.1f, 10, water);
		WriteMesh(root, "PlayerLeg.x", mesh);
	}
	{
		CMeshBuilder mesh;
		const int water = mesh.AddMaterial(WaterMaterial(0.5f, 0.45f));
		mesh.AddEllipsoid({0, 0, 0}, {1, 1, 1}, 10, 16, water, 1.0f, 1.0f);
		WriteMesh(root, "Water.x", mesh);
	}
	{
		CMeshBuilder mesh;
		const int water = mesh.AddMaterial(WaterMaterial(0.55f, 0.38f));
		mesh.AddEllipsoid({0, 0, 0}, {1, 1, 1}, 28, 40, water, 2.0f, 1.0f);
		WriteMesh(root, "Water2.x", mesh);
	}
	{
		// Light objects name a marker mesh; it is never drawn.
		CMeshBuilder mesh;
		const int m = mesh.AddMaterial(SurfaceMaterial({1.0f, 1.0f, 0.8f, 1.0f}, 1.0f));
		mesh.AddBox({-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}, m, 1.0f);
		WriteMesh(root, "LightMarker.x", mesh);
	}
}

// A sky around the scene; it glows by itself, whatever the lights.
void SkyMesh(const std::string& root, const std::string& name, const std::string& texture) {
	CMeshBuilder mesh;
	CXMaterial sky;
	sky.m_Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
	sky.m_Emissive = {1.0f, 1.0f, 1.0f, 1.0f};
	sky.m_Texture = texture;
	const int m = mesh.AddMaterial(sky);
	mesh.AddSkyDome({0, 0, 0}, 300.0f, 12, 32, m);
	WriteMesh(root, name, mesh);
}

// ---- the stages' building blocks ------------------------------------------------

void StageKit(const std::string& root, const CLook& look, float floorWidth, float floorDepth) {
	for (int cells = 1; cells <= 5; ++cells) WallMesh(root, look, cells);
	PostMesh(root, look);
	FloorMesh(root, look, look.m_Prefix + "Floor.x", floorWidth, floorDepth);
	FloorMesh(root, look, look.m_Prefix + "Floor5.x", kCell, kCell);
	GroundMesh(root, look, look.m_Prefix + "Ground.x");
	// The player stops at anything its feet meet and jumps onto it from where it
	// stands only when the top is below its middle (0.5 above the feet): steps
	// rise 0.4 at most, higher ledges take a running jump.
	PlatformMesh(root, look, look.m_Prefix + "Platform.x", 1.0f, 1.0f, 1.2f);
	PlatformMesh(root, look, look.m_Prefix + "Ledge.x", 1.0f, 1.0f, 1.6f);
	PlatformMesh(root, look, look.m_Prefix + "Block.x", 0.3f, 0.3f, 0.4f);
	StairsMesh(root, look, look.m_Prefix + "Stairs.x", 3, 0.4f, kCell / 3.0f);
	StairsMesh(root, look, look.m_Prefix + "Stairs4.x", 4, 0.375f, kCell / 4.0f);
	BarrierMesh(root, look, look.m_Prefix + "Barrier.x", 0.45f);
	ArchMesh(root, look, look.m_Prefix + "Arch.x", kCell, look.m_fWallHeight + 1.0f, 3.4f, 2.6f);
	FloorMesh(root, look, look.m_Prefix + "Ceiling.x", kCell + 1.0f, kCell + 1.0f);
}

// The courtyard's flagstones.
void TitleFloorMesh(const std::string& root) {
	CMeshBuilder mesh;
	const int floor = mesh.AddMaterial(SurfaceMaterial(kWhite, kGlow, "flagstone.png"));
	const int grass = mesh.AddMaterial(SurfaceMaterial({0.85f, 1.0f, 0.8f, 1.0f}, kGlow, "grass.png"));
	mesh.AddBox({-14.0f, -1.0f, -6.0f}, {14.0f, 0.0f, 22.0f}, floor, 4.0f);
	// Grass borders along the courtyard's side walls.
	mesh.AddBox({-14.0f, 0.0f, -6.0f}, {-11.0f, 0.08f, 18.0f}, grass, 2.0f, 4u);
	mesh.AddBox({11.0f, 0.0f, -6.0f}, {14.0f, 0.08f, 18.0f}, grass, 2.0f, 4u);
	WriteMesh(root, "TitleFloor.x", mesh);
}

// The labyrinth's outer rampart with battlements; the gate stands in its middle.
void TitleRampartMesh(const std::string& root, const CLook& look) {
	const CXMaterial moss = SurfaceMaterial(kWhite, kGlow, "mossstone.png");
	CMeshBuilder mesh;
	const int wall = mesh.AddMaterial(moss);
	const int cap = mesh.AddMaterial(look.m_Cap);
	const float h = 6.0f;
	mesh.AddBox({-8.0f, 0.0f, -1.0f}, {8.0f, h, 1.0f}, wall, 2.0f, 4u);
	mesh.AddBox({-8.0f, h, -1.2f}, {8.0f, h + 0.3f, 1.2f}, cap, 2.0f);
	for (int i = 0; i < 8; ++i) {
		const float x = -7.5f + static_cast<float>(i) * 2.0f;
		mesh.AddBox({x - 0.5f, h + 0.3f, -1.2f}, {x + 0.5f, h + 1.1f, -0.6f}, wall, 2.0f, 4u);
	}
	WriteMesh(root, "TitleRampart.x", mesh);
}

// The gatehouse: a tall arch, flanking towers, and a wooden double door inside.
void TitleGateMesh(const std::string& root, const CLook& look) {
	CMeshBuilder mesh;
	const int wall = mesh.AddMaterial(look.m_Wall);
	const int cap = mesh.AddMaterial(look.m_Cap);
	mesh.AddArchWall(8.0f, 8.0f, 2.6f, 4.4f, 3.6f, wall, 2.0f);
	mesh.AddBox({-4.3f, 8.0f, -1.5f}, {4.3f, 8.4f, 1.5f}, cap, 2.0f);
	for (int i = 0; i < 5; ++i) {
		const float x = -3.6f + static_cast<float>(i) * 1.8f;
		mesh.AddBox({x - 0.45f, 8.4f, -1.5f}, {x + 0.45f, 9.3f, -0.8f}, wall, 2.0f, 4u);
	}
	mesh.AddBox({-0.4f, 5.6f, -1.45f}, {0.4f, 6.5f, 1.45f}, cap, 2.0f);
	for (float side : {-1.0f, 1.0f}) {
		const float x = side * 4.6f;
		mesh.AddBox({x - 1.1f, 0.0f, -1.9f}, {x + 1.1f, 9.5f, 1.6f}, wall, 2.0f, 4u);
		mesh.AddBox({x - 1.3f, 9.5f, -2.1f}, {x + 1.3f, 9.9f, 1.8f}, cap, 2.0f);
		mesh.AddBox({x - 0.9f, 9.9f, -1.9f}, {x + 0.9f, 10.6f, -1.3f}, wall, 2.0f, 4u);
	}
	WriteMesh(root, "TitleGate.x", mesh);
}

// The door leaves fill the arch: two planked halves with iron straps, studs and ring handles.
void TitleDoorMesh(const std::string& root) {
	const CXMaterial wood = SurfaceMaterial({0.9f, 0.78f, 0.65f, 1.0f}, kGlow, "wood.png");
	const CXMaterial iron = IronMaterial();
	CMeshBuilder mesh;
	const int planks = mesh.AddMaterial(wood);
	const int strap = mesh.AddMaterial(iron);
	const float r = 2.2f, spring = 3.6f;
	std::vector<CVector3> outline;
	for (int i = 0; i <= 16; ++i) {
		const float a = kPi * static_cast<float>(i) / 16.0f;
		outline.push_back({r * std::cos(a), spring + r * std::sin(a), 0.0f});
	}
	outline.push_back({-r, 0.0f, 0.0f});
	outline.push_back({r, 0.0f, 0.0f});
	mesh.AddPolygon(outline, {0, 0, -1}, planks, 2.0f);
	mesh.AddBox({-0.04f, 0.0f, -0.08f}, {0.04f, spring + r - 0.02f, 0.0f}, strap, 2.0f);
	for (float y : {0.8f, 2.4f, 4.0f}) mesh.AddBox({-r + 0.1f, y, -0.1f}, {r - 0.1f, y + 0.22f, 0.0f}, strap, 2.0f);
	for (float side : {-1.0f, 1.0f}) {
		mesh.AddLathe({side * 0.45f, 2.0f, -0.16f}, {0.2f, 0.24f, 0.24f, 0.2f}, {-0.04f, -0.04f, 0.04f, 0.04f}, 12,
		              strap, 1.0f, 1.0f);
		for (float y : {0.91f, 2.51f, 4.11f})
			for (float x : {0.6f, 1.3f, 1.9f})
				mesh.AddEllipsoid({side * x, y, -0.1f}, {0.05f, 0.05f, 0.04f}, 4, 6, strap);
	}
	WriteMesh(root, "TitleDoor.x", mesh);
}

// The courtyard's low side walls.
void TitleSideWallMesh(const std::string& root, const CLook& look) {
	CMeshBuilder mesh;
	const int wall = mesh.AddMaterial(look.m_Wall);
	const int cap = mesh.AddMaterial(look.m_Cap);
	mesh.AddBox({-0.6f, 0.0f, -12.0f}, {0.6f, 3.2f, 12.0f}, wall, 2.0f, 4u);
	mesh.AddBox({-0.75f, 3.2f, -12.0f}, {0.75f, 3.45f, 12.0f}, cap, 2.0f);
	WriteMesh(root, "TitleSideWall.x", mesh);
}

// Three steps up to the gate.
void TitleStepsMesh(const std::string& root, const CLook& look) {
	CMeshBuilder mesh;
	const int step = mesh.AddMaterial(look.m_Wall);
	for (int i = 0; i < 3; ++i) {
		const float inset = static_cast<float>(i) * 0.6f;
		mesh.AddBox({-4.0f + inset * 0.5f, 0.0f, -3.0f + inset},
		            {4.0f - inset * 0.5f, 0.3f * static_cast<float>(i + 1), 0.0f}, step, 2.0f, 4u);
	}
	WriteMesh(root, "TitleSteps.x", mesh);
}

// A round fountain basin with still water and a spout column.
void FountainMesh(const std::string& root, const CLook& look) {
	CMeshBuilder mesh;
	const int rim = mesh.AddMaterial(look.m_Wall);
	const int water = mesh.AddMaterial(WaterMaterial(0.8f, 0.35f));
	mesh.AddLathe({0, 0, 0}, {2.6f, 2.6f, 2.75f, 2.75f, 2.3f, 2.3f}, {0.0f, 0.6f, 0.62f, 0.85f, 0.85f, 0.3f}, 32, rim,
	              2.0f, 2.0f);
	mesh.AddLathe({0, 0.55f, 0}, {2.3f, 0.0f}, {0.0f, 0.0f}, 32, water, 4.0f, 4.0f);
	mesh.AddCylinder({0, 0.3f, 0}, 0.35f, 1.4f, 12, rim, 2.0f, false);
	mesh.AddLathe({0, 1.7f, 0}, {0.35f, 0.9f, 0.95f, 0.7f, 0.0f}, {0.0f, 0.15f, 0.3f, 0.35f, 0.35f}, 20, rim, 2.0f,
	              2.0f);
	mesh.AddLathe({0, 1.99f, 0}, {0.7f, 0.0f}, {0.0f, 0.0f}, 20, water, 2.0f, 2.0f);
	WriteMesh(root, "Fountain.x", mesh);
}

// The title's courtyard before the labyrinth's gate.
void TitleMeshes(const std::string& root) {
	const CLook look = StoneLook();
	TitleFloorMesh(root);
	TitleRampartMesh(root, look);
	TitleGateMesh(root, look);
	TitleDoorMesh(root);
	TitleSideWallMesh(root, look);
	TitleStepsMesh(root, look);
	FountainMesh(root, look);
	PillarMesh(root, look.m_Wall, look.m_Cap, "TitlePillar.x", 6.5f, 0.55f);
}

}  // namespace

void GenerateMeshes(const std::string& root) {
	GenerateMaterialTextures(root);
	PlayerMeshes(root);

	const CLook stone = StoneLook();
	const CLook sand = SandLook();
	const CLook marble = MarbleLook();
	StageKit(root, stone, 25.0f, 40.0f);
	StageKit(root, sand, 25.0f, 35.0f);
	StageKit(root, marble, 15.0f, 40.0f);
	PillarMesh(root, stone.m_Wall, stone.m_Cap, "S1Pillar.x", 4.6f, 0.45f);
	PierMesh(root, sand, "S2Pier.x", 4.0f);
	PergolaMesh(root, sand, "S2Pergola.x");
	PlatformMesh(root, sand, "S2Terrace.x", 4.0f, 3.0f, 1.5f);
	GoalDaisMesh(root, stone.m_Step, "S1GoalDais.x");
	GoalDaisMesh(root, SurfaceMaterial(kWhite, kGlow, "sandbrick.png"), "S2GoalDais.x");
	GoalDaisMesh(root, marble.m_Wall, "S3GoalDais.x");
	PillarMesh(root, marble.m_Wall, marble.m_Cap, "S3Pillar.x", 4.6f, 0.45f);
	LampMesh(root, marble.m_Cap, {0.7f, 1.0f, 0.85f, 1.0f}, "S3Lamp.x");
	ShrubMesh(root, marble.m_Wall, "S3Shrub.x");
	LampMesh(root, stone.m_Wall, {0.55f, 0.85f, 1.0f, 1.0f}, "Lamp.x");
	LampMesh(root, sand.m_Wall, {1.0f, 0.78f, 0.45f, 1.0f}, "S2Lamp.x");
	CrateMesh(root, "Crate.x", 1.2f);
	CrateMesh(root, "BigCrate.x", 1.6f);
	BarrelMesh(root);
	ShrubMesh(root, stone.m_Wall, "Shrub.x");
	ShrubMesh(root, sand.m_Wall, "S2Shrub.x");
	TitleMeshes(root);
	SkyMesh(root, "SkyDusk.x", "skydusk.png");
	SkyMesh(root, "SkyDay.x", "skyday.png");
	SkyMesh(root, "SkyWarm.x", "skywarm.png");
	SkyMesh(root, "SkyMist.x", "skymist.png");
}
