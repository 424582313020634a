/*
 * Builds small triangle meshes in memory and checks what IntersectMesh reports for rays against
 * them. One test stacks three walls across the z axis and expects the nearest hit's face number
 * and ray parameter. The other probes the border of a single triangle and a mesh with no faces.
 * Both get their geometry from one helper that turns a flat list of corners into faces.
 */
#include <gtest/gtest.h>

#include "resource/MeshIntersect.h"

namespace {

// Every three corners make one face with vertices of its own, so face k is corners 3k to 3k+2. The
// subset is added last because its face count is taken from the finished mesh.
CMeshGeometry Triangles(const std::vector<CVector3>& corners) {
	CMeshGeometry mesh;
	for (const CVector3& corner : corners) {
		CMeshVertex vertex;
		vertex.m_vPos = corner;
		mesh.m_Indices.push_back(static_cast<uint32_t>(mesh.m_Vertices.size()));
		mesh.m_Vertices.push_back(vertex);
	}
	mesh.m_Subsets.push_back({0, mesh.GetNumFaces()});
	return mesh;
}

// A large triangle in the plane z = depth, covering the z axis.
std::vector<CVector3> Wall(float depth, bool flipped) {
	// Swapping the last two corners reverses the winding, so the triangle faces the other way
	// while covering the same area.
	if (flipped) return {{-5, -5, depth}, {0, 5, depth}, {5, -5, depth}};
	return {{-5, -5, depth}, {5, -5, depth}, {0, 5, depth}};
}

TEST(MeshIntersectTest, NearestHitAlongTheRay) {
	std::vector<CVector3> corners;
	// Face numbers follow this order: depth 7 is face 0, depth 3 is face 1, depth 5 is face 2. The
	// nearest wall from the origin is thus neither first nor last.
	for (const auto& wall : {Wall(7, false), Wall(3, true), Wall(5, false)})
		corners.insert(corners.end(), wall.begin(), wall.end());
	const CMeshGeometry mesh = Triangles(corners);
	const struct {
		const char* m_What;
		CVector3 m_vOrigin;
		CVector3 m_vDir;
		bool m_bHit;
		uint32_t m_nFace;
		// Counted in lengths of the direction as given, not in world units: a wall at depth 3 with
		// direction (0, 0, 2) gives 1.5.
		float m_fT;
	} cases[] = {
	    {"front, nearest of three", {0, 0, 0}, {0, 0, 1}, true, 1, 3.0f},
	    {"direction not normalised", {0, 0, 0}, {0, 0, 2}, true, 1, 1.5f},
	    {"short direction", {0, 0, 0}, {0, 0, 0.5f}, true, 1, 6.0f},
	    {"between the walls", {0, 0, 4}, {0, 0, 1}, true, 2, 1.0f},
	    {"back faces count", {0, 0, 10}, {0, 0, -1}, true, 0, 3.0f},
	    {"hits behind the origin are not hits", {0, 0, 8}, {0, 0, 1}, false, 0, 0},
	    {"beside every triangle", {20, 0, 0}, {0, 0, 1}, false, 0, 0},
	    {"parallel to the walls", {0, 0, 0}, {1, 0, 0}, false, 0, 0},
	    {"zero direction", {0, 0, 0}, {0, 0, 0}, false, 0, 0},
	    {"origin on a wall", {0, 0, 3}, {0, 0, 1}, true, 1, 0.0f},
	};
	for (const auto& c : cases) {
		// A value no face has, so a miss can be seen to leave it unwritten.
		uint32_t face = 99;
		float t = -1;
		ASSERT_EQ(IntersectMesh(mesh, c.m_vOrigin, c.m_vDir, &face, &t), c.m_bHit) << c.m_What;
		if (!c.m_bHit) {
			EXPECT_EQ(face, 99u) << c.m_What;
			continue;
		}
		EXPECT_EQ(face, c.m_nFace) << c.m_What;
		EXPECT_FLOAT_EQ(t, c.m_fT) << c.m_What;
	}
}

TEST(MeshIntersectTest, EdgesAndEmptyMeshes) {
	// The triangle covers x >= 0, y >= 0, x + y <= 1. Its border counts as a hit: (0.5, 0.5) sums
	// to 1 and hits, (0.6, 0.6) sums to 1.2 and misses.
	const CMeshGeometry mesh = Triangles({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
	const struct {
		CVector3 m_vOrigin;
		bool m_bHit;
	} cases[] = {
	    {{0.25f, 0.25f, 0}, true}, {{0, 0, 0}, true},          {{0.5f, 0.5f, 0}, true},
	    {{0.6f, 0.6f, 0}, false},  {{-0.01f, 0.5f, 0}, false},
	};
	for (const auto& c : cases) {
		float t = 0;
		EXPECT_EQ(IntersectMesh(mesh, c.m_vOrigin, {0, 0, 1}, nullptr, &t), c.m_bHit)
		    << c.m_vOrigin.x << "," << c.m_vOrigin.y;
	}
	CMeshGeometry empty;
	uint32_t face = 0;
	float t = 0;
	EXPECT_FALSE(IntersectMesh(empty, {0, 0, 0}, {0, 0, 1}, &face, &t));
}

}  // namespace
