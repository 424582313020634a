#pragma once

#include <string>
#include <vector>

#include "Color.h"
#include "base/Math.h"

// A material as a text .x file stores it. The game has no global ambient, so
// stage materials glow a little (emissive) to keep their unlit sides visible.
struct CXMaterial {
	CColorF m_Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
	float m_fPower = 0.0f;
	CColorF m_Specular = {0.0f, 0.0f, 0.0f, 1.0f};
	CColorF m_Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
	std::string m_Texture;  // relative to the mesh folder; empty: none
};

// A surface material: the colour and a glow of `glow` times the colour.
CXMaterial SurfaceMaterial(const CColorF& color, float glow, const std::string& texture = "");

struct CXVertex {
	CVector3 m_vPos;
	CVector3 m_vNormal;
	float m_fU = 0.0f;
	float m_fV = 0.0f;
};

// Collects triangles for one mesh file. Every triangle is wound clockwise as
// seen from the side its vertex normals face (the side the device draws), so
// callers give corners in either order. Shapes are placed through the current
// transform; texture coordinates come from the shape's own size, so a texture
// keeps one density (`tile` world units per repeat) on every piece.
class CMeshBuilder {
public:
	int AddMaterial(const CXMaterial& material);
	void SetTransform(const CMatrix& matrix) { m_matPlace = matrix; }
	void ResetTransform() { m_matPlace = MatrixIdentity(); }

	// Vertices are given in shape space and placed by the current transform.
	int AddVertex(const CXVertex& vertex);
	void AddTriangle(int a, int b, int c, int material);
	// Two triangles for every cell of a grid of vertex indices laid out in
	// `rows` rows of segments + 1.
	void AddGrid(const std::vector<int>& grid, int rows, int segments, int material);
	// A convex polygon in one plane; its corners share the face normal.
	void AddPolygon(const std::vector<CVector3>& corners, const CVector3& normal, int material, float tile);

	// Boxes with flat faces; `skip` leaves out faces nobody can see (bit 0..5: -x, +x, -y, +y, -z, +z).
	void AddBox(const CVector3& lo, const CVector3& hi, int material, float tile, unsigned skip = 0);
	// The same box given by any two opposite corners.
	void AddBoxBetween(const CVector3& a, const CVector3& b, int material, float tile, unsigned skip = 0);
	// An upright cylinder standing on `base`, with caps when asked.
	void AddCylinder(const CVector3& base, float radius, float height, int segments, int material, float tile,
	                 bool caps = true);
	// A surface of revolution about the y axis through `centre`: profile points
	// (radius, height) from bottom to top, smooth normals.
	void AddLathe(const CVector3& centre, const std::vector<float>& radii, const std::vector<float>& heights,
	              int segments, int material, float tileU, float tileV);
	// An ellipsoid (a sphere when the radii are equal), smooth, texture wrapped once around.
	void AddEllipsoid(const CVector3& centre, const CVector3& radii, int rings, int segments, int material,
	                  float repeatU = 1.0f, float repeatV = 1.0f);
	// The inside of a sky: a dome around `centre` seen from within; v runs from the zenith (0) to a rim a
	// little below the horizon (1), and below the rim the sphere closes in the rim's colour.
	void AddSkyDome(const CVector3& centre, float radius, int rings, int segments, int material);
	// A ring about the z axis (a torus), smooth: `major` to the tube's centre, `minor` its radius.
	void AddTorus(const CVector3& centre, float major, float minor, int segments, int sides, int material);
	// A capsule between two points: a tube with round ends.
	void AddCapsule(const CVector3& from, const CVector3& to, float radius, int segments, int material);
	// A wall of thickness along z with an arched opening: outer size width x height,
	// opening `span` wide whose round top springs at `spring` above the ground.
	void AddArchWall(float width, float height, float depth, float span, float spring, int material, float tile);

	bool IsEmpty() const { return m_Faces.empty(); }
	size_t GetFaceCount() const { return m_Faces.size(); }
	// The text form: header, mesh, normals, texture coordinates, materials.
	std::string ToText() const;

private:
	struct CFace {
		int m_Index[3];
		int m_nMaterial;
	};
	std::vector<CXVertex> m_Vertices;
	std::vector<CFace> m_Faces;
	std::vector<CXMaterial> m_Materials;
	CMatrix m_matPlace = MatrixIdentity();
};

// Writes the mesh as root/Xfile/name, where the game reads its meshes; false (with a line on standard
// error) when it has no faces or the file cannot be written.
bool WriteMesh(const std::string& root, const std::string& name, const CMeshBuilder& mesh);
