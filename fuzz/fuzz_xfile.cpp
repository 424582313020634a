// The mesh reader on arbitrary bytes: it must refuse or give a mesh whose
// indices, subsets and materials are consistent.
#include <cstddef>
#include <cstdint>
#include <string>

#include "resource/MeshIntersect.h"
#include "resource/XFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	CXFileMesh mesh;
	std::string error;
	if (!ParseXFile(data, size, &mesh, &error)) {
		if (error.empty()) __builtin_trap();
		return 0;
	}
	const CMeshGeometry& geometry = mesh.m_Geometry;
	for (uint32_t index : geometry.m_Indices) {
		if (index >= geometry.GetNumVertices()) __builtin_trap();
	}
	if (geometry.m_Subsets.size() != mesh.m_Materials.size()) __builtin_trap();
	uint32_t next = 0;
	for (const CMeshSubset& subset : geometry.m_Subsets) {
		if (subset.m_nFaceStart != next) __builtin_trap();
		next += subset.m_nFaceCount;
	}
	if (next != geometry.GetNumFaces()) __builtin_trap();
	uint32_t face;
	float t;
	IntersectMesh(geometry, CVector3(0, 0, -10), CVector3(0, 0, 1), &face, &t);
	return 0;
}
