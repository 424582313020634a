/*
 * Assembles a textured triangle mesh from simple solids and writes it as a text X file. The shape
 * methods compute positions, normals and texture coordinates, pass them through AddVertex, which
 * applies the current placement matrix, and connect the returned indices with AddTriangle,
 * directly or by way of AddGrid or AddPolygon. Winding is settled in AddTriangle from the vertex
 * normals, so the shapes need correct normals but not a consistent corner order. Materials are
 * referred to by the index AddMaterial returns. ToText serialises the collected vertices, faces
 * and materials, and WriteMesh stores the result under the content root.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "Procedural.h"
#include "Writers.h"

namespace {

// Fixed six decimals keep the text stable. Values below half of the last decimal would print as
// zero anyway, so clearing them loses only the sign.
void AppendF(std::string& out, float v) {
	char buf[32];
	// Print a clean zero: "-0.000000" would make equal files differ by build.
	if (std::fabs(v) < 0.0000005f) v = 0.0f;
	std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
	out += buf;
}

// Each component ends with its own semicolon and the colour with one more, so opaque white with
// alpha reads 1.000000;1.000000;1.000000;1.000000;; in the file.
void AppendColor(std::string& out, const CColorF& c, bool alpha) {
	AppendF(out, c.r);
	out += ';';
	AppendF(out, c.g);
	out += ';';
	AppendF(out, c.b);
	out += ';';
	if (alpha) {
		AppendF(out, c.a);
		out += ';';
	}
	out += ';';
}

// Texture coordinates projected on the plane that faces the normal most.
void PlanarUV(const CVector3& p, const CVector3& n, float tile, float* u, float* v) {
	const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
	// Ties go to the horizontal plane first, then to the x-facing one. A normal of (0.6, 0.8, 0)
	// therefore maps x and z. On the two upright planes v is -y, so v falls as the surface rises.
	// One texture repeat covers tile units, which must not be zero.
	if (ay >= ax && ay >= az) {
		*u = p.x / tile;
		*v = p.z / tile;
	} else if (ax >= az) {
		*u = p.z / tile;
		*v = -p.y / tile;
	} else {
		*u = p.x / tile;
		*v = -p.y / tile;
	}
}

}  // namespace

// glow scales the diffuse colour into the emissive one: a red of 0.5 with glow 0.2 emits 0.1.
// Power and specular keep the defaults of CXMaterial.
CXMaterial SurfaceMaterial(const CColorF& color, float glow, const std::string& texture) {
	CXMaterial m;
	m.m_Diffuse = color;
	m.m_Emissive = {color.r * glow, color.g * glow, color.b * glow, 1.0f};
	m.m_Texture = texture;
	return m;
}

// The returned index is stored in the faces and written to the file as it is, so the order of the
// materials must not change afterwards.
int CMeshBuilder::AddMaterial(const CXMaterial& material) {
	m_Materials.push_back(material);
	return static_cast<int>(m_Materials.size()) - 1;
}

// The placement in force now is baked into the vertex; changing the matrix later affects only
// vertices added after that. The normal is normalised again because a scaling matrix changes its
// length. Texture coordinates pass through untouched.
int CMeshBuilder::AddVertex(const CXVertex& vertex) {
	CXVertex placed = vertex;
	placed.m_vPos = Vec3TransformCoord(vertex.m_vPos, m_matPlace);
	placed.m_vNormal = Vec3Normalize(Vec3TransformNormal(vertex.m_vNormal, m_matPlace));
	m_Vertices.push_back(placed);
	return static_cast<int>(m_Vertices.size()) - 1;
}

// The indices must come from AddVertex, as they are not range-checked. Dropping a sliver leaves
// its vertices in place, so indices already handed out stay valid.
void CMeshBuilder::AddTriangle(int a, int b, int c, int material) {
	const CXVertex& va = m_Vertices[static_cast<size_t>(a)];
	const CXVertex& vb = m_Vertices[static_cast<size_t>(b)];
	const CXVertex& vc = m_Vertices[static_cast<size_t>(c)];
	const CVector3 cross = Vec3Cross(vb.m_vPos - va.m_vPos, vc.m_vPos - va.m_vPos);
	// A sliver has no facing; its face normal could not be normalised.
	if (Vec3Length(cross) < 1e-7f) return;
	// The summed vertex normals stand for the intended outside. If the geometric normal points the
	// other way, two corners are swapped. Both are measured after placement, so a mirroring matrix
	// does not turn the faces inside out.
	const CVector3 facing = va.m_vNormal + vb.m_vNormal + vc.m_vNormal;
	if (Vec3Dot(cross, facing) < 0.0f) std::swap(b, c);
	m_Faces.push_back({{a, b, c}, material});
}

// grid holds rows * (segments + 1) vertex indices, row after row. The extra column repeats the
// first position with its own texture coordinate, so a texture can end at the seam without running
// backwards. Where a row collapses to a point, as at a pole, one triangle of each quad becomes a
// sliver and AddTriangle drops it.
void CMeshBuilder::AddGrid(const std::vector<int>& grid, int rows, int segments, int material) {
	const int row = segments + 1;
	for (int i = 0; i + 1 < rows; ++i) {
		for (int j = 0; j < segments; ++j) {
			const int a = grid[i * row + j], b = grid[i * row + j + 1];
			const int c = grid[(i + 1) * row + j + 1], d = grid[(i + 1) * row + j];
			AddTriangle(a, b, c, material);
			AddTriangle(a, c, d, material);
		}
	}
}

// Cuts the polygon into a fan around its first corner, so the corners must be flat and convex: a
// quad becomes (0, 1, 2) and (0, 2, 3). They may run in either direction, because the normal
// decides the winding. The vertices are not shared with neighbouring polygons, which keeps the
// edges between them hard in the shading.
void CMeshBuilder::AddPolygon(const std::vector<CVector3>& corners, const CVector3& normal, int material, float tile) {
	if (corners.size() < 3) return;
	std::vector<int> index;
	index.reserve(corners.size());
	for (const CVector3& p : corners) {
		CXVertex v;
		v.m_vPos = p;
		v.m_vNormal = normal;
		// Projected from the unplaced position, so the texture stays fixed to the piece wherever
		// the matrix puts it.
		PlanarUV(p, normal, tile, &v.m_fU, &v.m_fV);
		index.push_back(AddVertex(v));
	}
	for (size_t i = 1; i + 1 < index.size(); ++i) AddTriangle(index[0], index[i], index[i + 1], material);
}

// Each bit of skip leaves out one side, in the order -x, +x, -y, +y, -z, +z. A skip of 12, which
// is 4 + 8, leaves the bottom and top open. lo must not exceed hi on any axis, or the fixed
// normals would point into the box.
void CMeshBuilder::AddBox(const CVector3& lo, const CVector3& hi, int material, float tile, unsigned skip) {
	const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
	if (!(skip & 1u)) AddPolygon({{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}, {-1, 0, 0}, material, tile);
	if (!(skip & 2u)) AddPolygon({{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {1, 0, 0}, material, tile);
	if (!(skip & 4u)) AddPolygon({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0}, material, tile);
	if (!(skip & 8u)) AddPolygon({{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}, {0, 1, 0}, material, tile);
	if (!(skip & 16u)) AddPolygon({{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, {0, 0, -1}, material, tile);
	if (!(skip & 32u)) AddPolygon({{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, 1}, material, tile);
}

// Takes any two opposite corners. The skip bits apply after sorting, so bit 1 means the side with
// the smaller x, whichever corner came first.
void CMeshBuilder::AddBoxBetween(const CVector3& a, const CVector3& b, int material, float tile, unsigned skip) {
	AddBox({std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
	       {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}, material, tile, skip);
}

void CMeshBuilder::AddCylinder(const CVector3& base, float radius, float height, int segments, int material, float tile,
                               bool caps) {
	// Two rings of equal radius make the wall, with normals pointing straight outwards. The caps
	// get vertices of their own, so the rim stays a sharp edge.
	AddLathe(base, {radius, radius}, {0.0f, height}, segments, material, tile, tile);
	if (!caps) return;
	std::vector<CVector3> bottom, top;
	for (int j = 0; j < segments; ++j) {
		const float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
		const CVector3 p = base + CVector3(std::cos(a) * radius, 0.0f, std::sin(a) * radius);
		bottom.push_back(p);
		top.push_back(p + CVector3(0.0f, height, 0.0f));
	}
	AddPolygon(bottom, {0, -1, 0}, material, tile);
	AddPolygon(top, {0, 1, 0}, material, tile);
}

void CMeshBuilder::AddLathe(const CVector3& centre, const std::vector<float>& radii, const std::vector<float>& heights,
                            int segments, int material, float tileU, float tileV) {
	const size_t rings = std::min(radii.size(), heights.size());
	if (rings < 2) return;
	float widest = 0.0f;
	for (float r : radii) widest = std::max(widest, r);
	// The repeats are a whole number, so the texture meets itself at the seam. A widest radius of
	// 1 with tileU 2 gives 6.28 / 2 = 3.14, rounded to 3. Small radii still get one repeat.
	const float repeats = std::max(1.0f, std::round(2.0f * kPi * widest / tileU));
	std::vector<int> grid;
	float along = 0.0f;
	for (size_t i = 0; i < rings; ++i) {
		// The slope at a ring is taken between its two neighbours, or one-sided at the ends, which
		// smooths the shading along the profile. Turning the slope (dr, dh) by a right angle gives
		// the normal (dh, -dr): radii 2 to 1 over heights 0 to 1 give about (0.71, 0.71), outwards
		// and up. The heights must rise along the profile, or the normals point inwards.
		const size_t prev = i > 0 ? i - 1 : i;
		const size_t next = i + 1 < rings ? i + 1 : i;
		const float dr = radii[next] - radii[prev];
		const float dh = heights[next] - heights[prev];
		const float len = std::sqrt(dr * dr + dh * dh);
		const float nr = len > 0.0f ? dh / len : 1.0f;
		const float nh = len > 0.0f ? -dr / len : 0.0f;
		// v follows the length of the profile and not the height, so sloping and flat parts are
		// not stretched.
		if (i > 0) {
			const float sr = radii[i] - radii[i - 1], sh = heights[i] - heights[i - 1];
			along += std::sqrt(sr * sr + sh * sh);
		}
		for (int j = 0; j <= segments; ++j) {
			const float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
			CXVertex v;
			v.m_vPos = centre + CVector3(std::cos(a) * radii[i], heights[i], std::sin(a) * radii[i]);
			v.m_vNormal = Vec3Normalize(CVector3(std::cos(a) * nr, nh, std::sin(a) * nr));
			v.m_fU = static_cast<float>(j) / static_cast<float>(segments) * repeats;
			v.m_fV = -along / tileV;
			grid.push_back(AddVertex(v));
		}
	}
	AddGrid(grid, static_cast<int>(rings), segments, material);
}

void CMeshBuilder::AddEllipsoid(const CVector3& centre, const CVector3& radii, int rings, int segments, int material,
                                float repeatU, float repeatV) {
	std::vector<int> grid;
	for (int i = 0; i <= rings; ++i) {
		const float t = kPi * static_cast<float>(i) / static_cast<float>(rings);
		for (int j = 0; j <= segments; ++j) {
			const float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
			const CVector3 unit(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a));
			CXVertex v;
			v.m_vPos = centre + CVector3(unit.x * radii.x, unit.y * radii.y, unit.z * radii.z);
			// On a stretched sphere the normal is the unit direction divided by the radii, not
			// multiplied. None of the radii may be zero.
			v.m_vNormal = Vec3Normalize(CVector3(unit.x / radii.x, unit.y / radii.y, unit.z / radii.z));
			v.m_fU = static_cast<float>(j) / static_cast<float>(segments) * repeatU;
			v.m_fV = static_cast<float>(i) / static_cast<float>(rings) * repeatV;
			grid.push_back(AddVertex(v));
		}
	}
	AddGrid(grid, rings + 1, segments, material);
}

// The normals point at the centre, so AddTriangle turns the faces to be seen from inside. The rim
// lies at 0.56 of the half circle, about 11 degrees below the horizon.
void CMeshBuilder::AddSkyDome(const CVector3& centre, float radius, int rings, int segments, int material) {
	const float rim = kPi * 0.56f;
	// Below the rim the dome closes at the nadir in the rim's colour, so that no look downwards past the
	// ground's edge finds the void.
	const int closing = 4;
	std::vector<int> grid;
	for (int i = 0; i <= rings + closing; ++i) {
		const float t = i <= rings ? rim * static_cast<float>(i) / static_cast<float>(rings)
		                           : rim + (kPi - rim) * static_cast<float>(i - rings) / static_cast<float>(closing);
		for (int j = 0; j <= segments; ++j) {
			const float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
			const CVector3 unit(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a));
			CXVertex v;
			v.m_vPos = centre + unit * radius;
			v.m_vNormal = -unit;
			v.m_fU = static_cast<float>(j) / static_cast<float>(segments) * 2.0f;
			// v stops at 1 from the rim down, so the closing rows repeat the last texture row.
			v.m_fV = static_cast<float>(std::min(i, rings)) / static_cast<float>(rings);
			grid.push_back(AddVertex(v));
		}
	}
	AddGrid(grid, rings + closing + 1, segments, material);
}

// The ring lies in the xy plane with its hole along z. out points from the centre to the middle of
// the tube and normal from there to the surface; both have length 1, so minor is the exact tube
// radius.
void CMeshBuilder::AddTorus(const CVector3& centre, float major, float minor, int segments, int sides, int material) {
	std::vector<int> grid;
	for (int i = 0; i <= segments; ++i) {
		const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
		const CVector3 out(std::cos(a), std::sin(a), 0.0f);
		for (int j = 0; j <= sides; ++j) {
			const float b = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(sides);
			const CVector3 normal = out * std::cos(b) + CVector3(0.0f, 0.0f, std::sin(b));
			CXVertex vertex;
			vertex.m_vPos = centre + out * major + normal * minor;
			vertex.m_vNormal = normal;
			vertex.m_fU = static_cast<float>(i) / static_cast<float>(segments) * 2.0f;
			vertex.m_fV = static_cast<float>(j) / static_cast<float>(sides);
			grid.push_back(AddVertex(vertex));
		}
	}
	AddGrid(grid, segments + 1, sides, material);
}

void CMeshBuilder::AddCapsule(const CVector3& from, const CVector3& to, float radius, int segments, int material) {
	const CVector3 axis = Vec3Normalize(to - from);
	// An axis close to vertical would be nearly parallel to the y helper and make the cross
	// product vanish, so x takes over there. e1 and e2 then span the plane across the axis.
	const CVector3 helper = std::fabs(axis.y) < 0.9f ? CVector3(0, 1, 0) : CVector3(1, 0, 0);
	const CVector3 e1 = Vec3Normalize(Vec3Cross(helper, axis));
	const CVector3 e2 = Vec3Cross(axis, e1);
	// Each cap gets a quarter of the segments as rows, but at least 2: 16 segments give 4, and 8
	// or fewer give 2.
	const int half = segments / 4 > 2 ? segments / 4 : 2;
	std::vector<int> grid;
	int rows = 0;
	// Both caps include the rim at a quarter turn, once around to and once around from. The quads
	// AddGrid puts between these two rows form the straight wall, so it needs no code of its own.
	// With half = 2 there are 6 rows and v runs from 0 to 1 in steps of 0.2.
	for (int end = 0; end < 2; ++end) {
		for (int i = 0; i <= half; ++i) {
			// The top cap runs from the tip to the rim, the bottom cap from the rim to its tip.
			const float t = end == 0 ? 0.5f * kPi * static_cast<float>(i) / static_cast<float>(half)
			                         : 0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(half);
			const CVector3 centre = end == 0 ? to : from;
			for (int j = 0; j <= segments; ++j) {
				const float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
				const CVector3 dir =
				    e1 * (std::sin(t) * std::cos(a)) + e2 * (std::sin(t) * std::sin(a)) + axis * std::cos(t);
				CXVertex v;
				v.m_vPos = centre + dir * radius;
				v.m_vNormal = dir;
				v.m_fU = static_cast<float>(j) / static_cast<float>(segments);
				v.m_fV = static_cast<float>(rows) / static_cast<float>(2 * half + 1);
				grid.push_back(AddVertex(v));
			}
			++rows;
		}
	}
	AddGrid(grid, static_cast<int>(rows), segments, material);
}

void CMeshBuilder::AddArchWall(float width, float height, float depth, float span, float spring, int material,
                               float tile) {
	// The wall's face as quads of shared 2D corners, wound counter-clockwise;
	// edges used by one quad only are the outline, and get side faces.
	std::vector<std::pair<float, float>> points;
	std::map<std::pair<long, long>, int> lookup;
	auto point = [&](float x, float y) {
		// Corners are matched on a grid of 0.0001 units, so a corner reached by two calculations
		// with slightly different rounding gets one index. The edge search below depends on that.
		const std::pair<long, long> key(std::lround(x * 10000.0f), std::lround(y * 10000.0f));
		const auto found = lookup.find(key);
		if (found != lookup.end()) return found->second;
		points.emplace_back(static_cast<float>(key.first) / 10000.0f, static_cast<float>(key.second) / 10000.0f);
		lookup[key] = static_cast<int>(points.size()) - 1;
		return static_cast<int>(points.size()) - 1;
	};
	const float w = width * 0.5f;
	const float r = span * 0.5f;
	std::vector<std::vector<int>> quads;
	quads.push_back({point(-w, 0), point(-r, 0), point(-r, spring), point(-w, spring)});
	quads.push_back({point(r, 0), point(w, 0), point(w, spring), point(r, spring)});

	std::vector<float> angles;
	const int steps = 16;
	for (int i = 0; i <= steps; ++i) angles.push_back(kPi * static_cast<float>(i) / static_cast<float>(steps));
	// The angle from the arch centre to the wall's upper right corner. Without it and its mirror
	// image, a quad would cut straight across the corner.
	const float corner = std::atan2(height - spring, w);
	angles.push_back(corner);
	angles.push_back(kPi - corner);
	std::sort(angles.begin(), angles.end());
	// The corner can coincide with a regular step: if w equals height - spring it lies at 45
	// degrees, which is step 4 of 16. Keeping both would make a quad of almost no width.
	angles.erase(std::unique(angles.begin(), angles.end(), [](float a, float b) { return std::fabs(a - b) < 1e-4f; }),
	             angles.end());
	// Follows a ray from the arch centre to the wall's outline. The nearer of the side and the top
	// wins, and a direction nearly parallel to one of them leaves that one out.
	auto outer = [&](float a) {
		const float c = std::cos(a), s = std::sin(a);
		float t = 1e9f;
		if (std::fabs(c) > 1e-6f) t = std::min(t, w / std::fabs(c));
		if (s > 1e-6f) t = std::min(t, (height - spring) / s);
		return point(c * t, spring + s * t);
	};
	for (size_t k = 0; k + 1 < angles.size(); ++k) {
		const float a0 = angles[k], a1 = angles[k + 1];
		quads.push_back({point(r * std::cos(a0), spring + r * std::sin(a0)), outer(a0), outer(a1),
		                 point(r * std::cos(a1), spring + r * std::sin(a1))});
	}

	const float z0 = -depth * 0.5f, z1 = depth * 0.5f;
	std::map<std::pair<int, int>, int> edges;
	for (const auto& q : quads) {
		std::vector<CVector3> front, back;
		for (int i : q) {
			front.emplace_back(points[static_cast<size_t>(i)].first, points[static_cast<size_t>(i)].second, z0);
			back.emplace_back(points[static_cast<size_t>(i)].first, points[static_cast<size_t>(i)].second, z1);
		}
		AddPolygon(front, {0, 0, -1}, material, tile);
		AddPolygon(back, {0, 0, 1}, material, tile);
		// Edges are stored with their direction. Neighbouring quads run along a shared edge in
		// opposite directions, so an edge whose reverse is missing lies on the outline. Corners
		// that snapped together are skipped, as they make no edge.
		for (size_t i = 0; i < q.size(); ++i) {
			const int a = q[i], b = q[(i + 1) % q.size()];
			if (a != b) ++edges[{a, b}];
		}
	}
	for (const auto& [edge, count] : edges) {
		(void)count;
		if (edges.count({edge.second, edge.first})) continue;
		const auto& pa = points[static_cast<size_t>(edge.first)];
		const auto& pb = points[static_cast<size_t>(edge.second)];
		// With the quads counter-clockwise, the outside lies to the right of an edge. The bottom
		// edge runs towards +x and gets the normal (0, -1). The same rule points the arch's faces
		// into the opening.
		const CVector3 n = Vec3Normalize(CVector3(pb.second - pa.second, -(pb.first - pa.first), 0.0f));
		AddPolygon({{pa.first, pa.second, z0},
		            {pb.first, pb.second, z0},
		            {pb.first, pb.second, z1},
		            {pa.first, pa.second, z1}},
		           n, material, tile);
	}
}

std::string CMeshBuilder::ToText() const {
	// Faces grouped by material, so each material is one run of faces.
	std::vector<size_t> order(m_Faces.size());
	for (size_t i = 0; i < order.size(); ++i) order[i] = i;
	// The sort is stable, so faces of one material keep the order in which they were added and the
	// same mesh gives the same text.
	std::stable_sort(order.begin(), order.end(),
	                 [&](size_t a, size_t b) { return m_Faces[a].m_nMaterial < m_Faces[b].m_nMaterial; });

	std::string out = "xof 0303txt 0032\n\nHeader {\n 1;\n 0;\n 1;\n}\n\nMesh model {\n";
	out += ' ' + std::to_string(m_Vertices.size()) + ";\n";
	for (size_t i = 0; i < m_Vertices.size(); ++i) {
		const CVector3& p = m_Vertices[i].m_vPos;
		out += ' ';
		AppendF(out, p.x);
		out += ';';
		AppendF(out, p.y);
		out += ';';
		AppendF(out, p.z);
		out += i + 1 < m_Vertices.size() ? ";,\n" : ";;\n";
	}
	// Kept as a string because it is written twice, for the mesh and for its normals. Each vertex
	// has exactly one normal at the same index, so both face lists are identical.
	std::string faces = ' ' + std::to_string(order.size()) + ";\n";
	for (size_t i = 0; i < order.size(); ++i) {
		const CFace& f = m_Faces[order[i]];
		faces += " 3;" + std::to_string(f.m_Index[0]) + ',' + std::to_string(f.m_Index[1]) + ',' +
		         std::to_string(f.m_Index[2]);
		faces += i + 1 < order.size() ? ";,\n" : ";;\n";
	}
	out += faces;

	out += "\n MeshNormals {\n " + std::to_string(m_Vertices.size()) + ";\n";
	for (size_t i = 0; i < m_Vertices.size(); ++i) {
		const CVector3& n = m_Vertices[i].m_vNormal;
		out += "  ";
		AppendF(out, n.x);
		out += ';';
		AppendF(out, n.y);
		out += ';';
		AppendF(out, n.z);
		out += i + 1 < m_Vertices.size() ? ";,\n" : ";;\n";
	}
	out += faces;
	out += " }\n\n MeshTextureCoords {\n " + std::to_string(m_Vertices.size()) + ";\n";
	for (size_t i = 0; i < m_Vertices.size(); ++i) {
		out += "  ";
		AppendF(out, m_Vertices[i].m_fU);
		out += ';';
		AppendF(out, m_Vertices[i].m_fV);
		out += i + 1 < m_Vertices.size() ? ";,\n" : ";;\n";
	}
	out += " }\n\n MeshMaterialList {\n  " + std::to_string(m_Materials.size()) + ";\n  " +
	       std::to_string(order.size()) + ";\n";
	// One material index per face, in the same sorted order as the face list; any other order
	// would give faces the wrong material.
	for (size_t i = 0; i < order.size(); ++i) {
		out += "  " + std::to_string(m_Faces[order[i]].m_nMaterial);
		out += i + 1 < order.size() ? ",\n" : ";;\n";
	}
	for (const CXMaterial& m : m_Materials) {
		out += "  Material {\n   ";
		AppendColor(out, m.m_Diffuse, true);
		out += "\n   ";
		AppendF(out, m.m_fPower);
		out += ";\n   ";
		AppendColor(out, m.m_Specular, false);
		out += "\n   ";
		AppendColor(out, m.m_Emissive, false);
		out += '\n';
		if (!m.m_Texture.empty()) out += "   TextureFilename {\n    \"" + m.m_Texture + "\";\n   }\n";
		out += "  }\n";
	}
	out += " }\n}\n";
	return out;
}

bool WriteMesh(const std::string& root, const std::string& name, const CMeshBuilder& mesh) {
	const std::string path = JoinPath(root, "Xfile/" + name);
	// An empty mesh is reported and refused before anything is written.
	if (mesh.IsEmpty()) {
		std::fprintf(stderr, "contentgen: %s has no faces\n", path.c_str());
		return false;
	}
	return WriteTextFile(path, mesh.ToText());
}
