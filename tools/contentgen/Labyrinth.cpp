#include "Labyrinth.h"

CLook StoneLook() {
	CLook look;
	look.m_Prefix = "S1";
	look.m_Wall = SurfaceMaterial(kWhite, kGlow, "stone.png");
	look.m_Cap = SurfaceMaterial({0.85f, 0.87f, 0.92f, 1.0f}, kGlow, "slate.png");
	look.m_Floor = SurfaceMaterial(kWhite, kGlow, "flagstone.png");
	look.m_Deck = SurfaceMaterial({0.92f, 0.92f, 0.95f, 1.0f}, kGlow, "flagstone.png");
	look.m_Step = SurfaceMaterial({0.95f, 0.95f, 0.95f, 1.0f}, kGlow, "stone.png");
	// A jump that meets a wall's top from beside it counts as landing, and the
	// next jump starts from there: walls stand about 3.2 above anything the
	// player can stand on next to them, or the player climbs out.
	look.m_fWallHeight = 4.8f;
	return look;
}

CLook SandLook() {
	CLook look;
	look.m_Prefix = "S2";
	look.m_Wall = SurfaceMaterial(kWhite, kGlow, "sandbrick.png");
	look.m_Cap = SurfaceMaterial({0.95f, 0.86f, 0.70f, 1.0f}, kGlow, "wood.png");
	look.m_Floor = SurfaceMaterial(kWhite, kGlow, "sandtile.png");
	look.m_Deck = SurfaceMaterial(kWhite, kGlow, "wood.png");
	look.m_Step = SurfaceMaterial(kWhite, kGlow, "wood.png");
	look.m_fWallHeight = 5.2f;
	return look;
}

CLook MarbleLook() {
	CLook look;
	look.m_Prefix = "S3";
	// Pale marble takes the light softly: it glows a little more than the other stages' stone, so that the
	// faces the sun does not reach stay pale, and reflects a little less, so that sunlit ones keep their veins.
	const float glow = 0.36f;
	const CColorF marble = {0.86f, 0.88f, 0.86f, 1.0f};
	look.m_Wall = SurfaceMaterial(marble, glow, "marble.png");
	look.m_Cap = SurfaceMaterial(marble, glow, "verdigris.png");
	look.m_Floor = SurfaceMaterial(kWhite, kGlow, "marbletile.png");
	look.m_Deck = SurfaceMaterial({0.92f, 0.95f, 0.92f, 1.0f}, kGlow, "marbletile.png");
	look.m_Step = SurfaceMaterial({0.84f, 0.86f, 0.84f, 1.0f}, glow, "marble.png");
	look.m_fWallHeight = 5.0f;
	return look;
}

CXMaterial IronMaterial() { return SurfaceMaterial(kIron, 0.3f); }

CXMaterial WaterMaterial(float alpha, float glow) {
	return SurfaceMaterial({0.55f, 0.80f, 1.0f, alpha}, glow, "water.png");
}

int AddWallWithOpening(CMeshBuilder& mesh, const CLook& look, float openingWidth, float openingHeight) {
	const int wall = mesh.AddMaterial(look.m_Wall);
	const int cap = mesh.AddMaterial(look.m_Cap);
	const float half = kCell * 0.5f, d = kWallDepth * 0.5f, o = openingWidth * 0.5f;
	const float top = look.m_fWallHeight - 0.2f;
	mesh.AddBox({-half, 0.0f, -d}, {-o, top, d}, wall, 2.0f, 4u);
	mesh.AddBox({o, 0.0f, -d}, {half, top, d}, wall, 2.0f, 4u);
	mesh.AddBox({-o, openingHeight, -d}, {o, top, d}, wall, 2.0f);
	mesh.AddBox({-half, top, -d - 0.08f}, {half, look.m_fWallHeight, d + 0.08f}, cap, 2.0f);
	return cap;
}
