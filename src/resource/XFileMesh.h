#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Math.h"
#include "resource/XFile.h"

// What a mesh file holds, as its reader gathers it for either form, and the
// building of the one merged mesh the game draws from it.

constexpr size_t kCornersOfATriangle = 3;

struct SXFrame {
	int m_nParent = -1;
	CMatrix m_matLocal;
};

// One Mesh object as the file gives it.
struct SXMeshPart {
	int m_nFrame = -1;
	std::vector<CVector3> m_Positions;
	std::vector<uint32_t> m_FaceStarts;  // face f has corners [starts[f], starts[f + 1])
	std::vector<uint32_t> m_Corners;
	std::vector<CVector3> m_Normals;
	std::vector<uint32_t> m_NormalCorners;  // parallel to m_Corners when the mesh has normals
	std::vector<float> m_TexCoords;         // u, v per vertex
	std::vector<uint32_t> m_Colors;         // ARGB per vertex when given
	std::vector<uint32_t> m_FaceMaterials;
	std::vector<CXMaterial> m_Materials;
	bool m_bHasMaterialList = false;
};

// The material of faces that name none: white, without specular or emissive colour.
CXMaterial DefaultMaterial();

// Merges the parts into out's one mesh, each moved by its frame and the
// frames around it: corners whose normal differs become vertices of their
// own, only referenced vertices are kept, polygons become fans, and the faces
// are grouped into one subset per material, in material order.
void BuildXFileMesh(const std::vector<SXFrame>& frames, const std::vector<SXMeshPart>& parts, CXFileMesh* out);
