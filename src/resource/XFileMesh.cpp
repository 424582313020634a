#include "resource/XFileMesh.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

CMatrix NormalMatrix(const CMatrix& world) {
	CMatrix inverse;
	if (!MatrixInverse(&inverse, world)) return world;
	return MatrixTranspose(inverse);
}

// Room for `more` elements, growing at least twofold so that many small
// parts do not copy the merged mesh once each.
template <typename T>
void ReserveMore(std::vector<T>* values, size_t more) {
	const size_t needed = values->size() + more;
	if (needed > values->capacity()) values->reserve(std::max(needed, values->capacity() * 2));
}

// The normals of a part that has none: at each position, the sum of its faces' normals (larger faces weigh more).
std::vector<CVector3> SmoothNormals(const SXMeshPart& part) {
	std::vector<CVector3> normals(part.m_Positions.size(), CVector3());
	for (size_t f = 0; f + 1 < part.m_FaceStarts.size(); ++f) {
		const uint32_t start = part.m_FaceStarts[f];
		const uint32_t end = part.m_FaceStarts[f + 1];
		for (uint32_t c = start + 1; c + 1 < end; ++c) {
			const CVector3& v0 = part.m_Positions[part.m_Corners[start]];
			const CVector3 n =
			    Vec3Cross(part.m_Positions[part.m_Corners[c]] - v0, part.m_Positions[part.m_Corners[c + 1]] - v0);
			normals[part.m_Corners[start]] += n;
			normals[part.m_Corners[c]] += n;
			normals[part.m_Corners[c + 1]] += n;
		}
	}
	return normals;
}

// The triangles of the part's fans: a face of n corners makes n - 2; a face of fewer than three, none.
size_t CountTriangles(const SXMeshPart& part) {
	size_t triangles = 0;
	for (size_t f = 0; f + 1 < part.m_FaceStarts.size(); ++f) {
		const uint32_t corners = part.m_FaceStarts[f + 1] - part.m_FaceStarts[f];
		if (corners >= kCornersOfATriangle) triangles += corners - 2;
	}
	return triangles;
}

// Appends one part to the merged mesh: corners whose normal differs become
// vertices of their own, only referenced vertices are kept, polygons become fans.
void AppendPart(const SXMeshPart& part, const CMatrix& world, uint32_t materialBase, CMeshGeometry* geometry,
                std::vector<uint32_t>* triangleMaterials) {
	const bool hasNormals = !part.m_NormalCorners.empty();
	const CMatrix normalMatrix = NormalMatrix(world);
	const uint32_t positionCount = static_cast<uint32_t>(part.m_Positions.size());
	std::vector<uint32_t> firstSlot(positionCount, UINT32_MAX);
	std::vector<uint32_t> firstNormal(positionCount, UINT32_MAX);
	std::unordered_map<uint64_t, uint32_t> extraSlots;
	const std::vector<CVector3> smoothNormals = hasNormals ? std::vector<CVector3>() : SmoothNormals(part);

	auto vertexFor = [&](uint32_t corner) -> uint32_t {
		const uint32_t position = part.m_Corners[corner];
		const uint32_t normal = hasNormals ? part.m_NormalCorners[corner] : 0;
		if (firstSlot[position] != UINT32_MAX && firstNormal[position] == normal) return firstSlot[position];
		const uint64_t key = (static_cast<uint64_t>(position) << 32) | normal;
		if (firstSlot[position] != UINT32_MAX) {
			const auto found = extraSlots.find(key);
			if (found != extraSlots.end()) return found->second;
		}
		CMeshVertex vertex;
		vertex.m_vPos = Vec3TransformCoord(part.m_Positions[position], world);
		const CVector3 localNormal = hasNormals ? part.m_Normals[normal] : smoothNormals[position];
		vertex.m_vNormal = Vec3Normalize(Vec3TransformNormal(localNormal, normalMatrix));
		if (static_cast<size_t>(position) * 2 + 1 < part.m_TexCoords.size()) {
			vertex.m_fU = part.m_TexCoords[static_cast<size_t>(position) * 2];
			vertex.m_fV = part.m_TexCoords[static_cast<size_t>(position) * 2 + 1];
		}
		if (!part.m_Colors.empty()) vertex.m_nColor = part.m_Colors[position];
		const uint32_t slot = static_cast<uint32_t>(geometry->m_Vertices.size());
		geometry->m_Vertices.push_back(vertex);
		if (firstSlot[position] == UINT32_MAX) {
			firstSlot[position] = slot;
			firstNormal[position] = normal;
		} else {
			extraSlots.emplace(key, slot);
		}
		return slot;
	};

	const size_t faceCount = part.m_FaceStarts.size() - 1;
	const size_t triangles = CountTriangles(part);
	ReserveMore(&geometry->m_Vertices, positionCount);
	ReserveMore(&geometry->m_Indices, triangles * kCornersOfATriangle);
	ReserveMore(triangleMaterials, triangles);
	for (size_t f = 0; f < faceCount; ++f) {
		uint32_t material = 0;
		if (!part.m_FaceMaterials.empty()) {
			material = part.m_FaceMaterials[f < part.m_FaceMaterials.size() ? f : part.m_FaceMaterials.size() - 1];
		}
		const uint32_t start = part.m_FaceStarts[f];
		const uint32_t end = part.m_FaceStarts[f + 1];
		if (end - start < 3) continue;
		const uint32_t first = vertexFor(start);
		uint32_t previous = vertexFor(start + 1);
		for (uint32_t c = start + 2; c < end; ++c) {
			const uint32_t current = vertexFor(c);
			geometry->m_Indices.push_back(first);
			geometry->m_Indices.push_back(previous);
			geometry->m_Indices.push_back(current);
			triangleMaterials->push_back(materialBase + material);
			previous = current;
		}
	}
}

}  // namespace

CXMaterial DefaultMaterial() {
	CXMaterial material;
	material.m_Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
	material.m_Material.Specular = {0.0f, 0.0f, 0.0f, 1.0f};
	material.m_Material.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
	return material;
}

void BuildXFileMesh(const std::vector<SXFrame>& frames, const std::vector<SXMeshPart>& parts, CXFileMesh* out) {
	std::vector<CMatrix> worlds(frames.size());
	for (size_t i = 0; i < frames.size(); ++i) {
		const SXFrame& frame = frames[i];
		worlds[i] = frame.m_nParent < 0 ? frame.m_matLocal : frame.m_matLocal * worlds[frame.m_nParent];
	}
	CMeshGeometry merged;
	std::vector<uint32_t> triangleMaterials;
	for (const SXMeshPart& part : parts) {
		const uint32_t base = static_cast<uint32_t>(out->m_Materials.size());
		if (part.m_bHasMaterialList) {
			out->m_Materials.insert(out->m_Materials.end(), part.m_Materials.begin(), part.m_Materials.end());
		} else {
			out->m_Materials.push_back(DefaultMaterial());
		}
		if (!part.m_Colors.empty()) merged.m_bHasVertexColors = true;
		AppendPart(part, part.m_nFrame < 0 ? CMatrix() : worlds[part.m_nFrame], base, &merged, &triangleMaterials);
	}

	// Faces grouped by material, keeping their order within each group.
	const size_t materialCount = out->m_Materials.size();
	std::vector<uint32_t> firstFace(materialCount + 1, 0);
	for (uint32_t material : triangleMaterials) ++firstFace[material + 1];
	for (size_t m = 0; m < materialCount; ++m) firstFace[m + 1] += firstFace[m];
	CMeshGeometry& geometry = out->m_Geometry;
	geometry.m_Vertices = static_cast<std::vector<CMeshVertex>&&>(merged.m_Vertices);
	geometry.m_bHasVertexColors = merged.m_bHasVertexColors;
	geometry.m_Indices.resize(merged.m_Indices.size());
	std::vector<uint32_t> next(firstFace.begin(), firstFace.end() - 1);
	for (size_t t = 0; t < triangleMaterials.size(); ++t) {
		const uint32_t slot = next[triangleMaterials[t]]++;
		std::memcpy(&geometry.m_Indices[static_cast<size_t>(slot) * 3], &merged.m_Indices[t * 3], 3 * sizeof(uint32_t));
	}
	geometry.m_Subsets.resize(materialCount);
	for (size_t m = 0; m < materialCount; ++m) {
		geometry.m_Subsets[m].m_nFaceStart = firstFace[m];
		geometry.m_Subsets[m].m_nFaceCount = firstFace[m + 1] - firstFace[m];
	}
}
