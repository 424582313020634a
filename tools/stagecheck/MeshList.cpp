/*
 * Lists the .x meshes below the current directory with their size, box, origin, face count and
 * textures. DescribeMeshes collects and sorts the paths, then calls ReadMeshBounds on each one and
 * formats the result with Number and OriginAlong. The paths are relative, so the working directory
 * must stay the same between the search and the reading. A mesh that can't be read gets a line
 * with the loader's error, and the list goes on.
 */
#include "MeshList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "resource/XFile.h"

namespace {

const char* const kAxisNames[3] = {"x", "y", "z"};
// Values nearer to 0 than this are written as 0.
constexpr float kAtOrigin = 0.005f;
// An end of the box within this share of its size from the origin is where the origin stands (a hinge a little
// inside a leaf's edge is at its edge).
constexpr float kAtEndShare = 0.05f;

std::string Number(float value) {
	char text[32];
	// Without the cut to zero, a value such as -0.004 would print as "-0.00".
	std::snprintf(text, sizeof(text), "%.2f", std::fabs(value) < kAtOrigin ? 0.0f : value);
	return text;
}

// Where the origin stands along one axis of the box, when that is worth saying: at an end (a hinge, a foot).
std::string OriginAlong(int axis, float low, float high) {
	// An axis on which the mesh is flat has no two ends to tell apart, so nothing is said about
	// it.
	if (high - low < kAtOrigin) return std::string();
	const std::string name = kAxisNames[axis];
	// For a box from -0.04 to 1.00 the margin is 0.05 * 1.04 = 0.052, so the origin counts as at
	// the low end. kAtOrigin keeps the margin from shrinking to almost nothing on small boxes. The
	// low end is tested first and wins when both are near.
	const float near = std::max(kAtOrigin, kAtEndShare * (high - low));
	if (std::fabs(low) < near) return axis == 1 ? "at its bottom" : "at its -" + name + " end";
	if (std::fabs(high) < near) return axis == 1 ? "at its top" : "at its +" + name + " end";
	if (low > 0.0f || high < 0.0f) return "outside it along " + name;
	return std::string();
}

}  // namespace

SMeshBounds ReadMeshBounds(const std::string& path) {
	SMeshBounds bounds;
	CXFileMesh mesh;
	// On failure m_bRead is not set here and m_Error holds the loader's reason, so callers check
	// m_bRead before using the numbers.
	if (!LoadXFile(path, &mesh, &bounds.m_Error)) return bounds;
	bounds.m_bRead = true;
	const std::vector<CMeshVertex>& vertices = mesh.m_Geometry.m_Vertices;
	for (size_t i = 0; i < vertices.size(); ++i) {
		const float p[3] = {vertices[i].m_vPos.x, vertices[i].m_vPos.y, vertices[i].m_vPos.z};
		for (int axis = 0; axis < 3; ++axis) {
			// The first vertex sets both ends. Starting from 0 instead would stretch the box to
			// the origin for a mesh that lies wholly to one side of it.
			bounds.m_fMin[axis] = i == 0 ? p[axis] : std::min(bounds.m_fMin[axis], p[axis]);
			bounds.m_fMax[axis] = i == 0 ? p[axis] : std::max(bounds.m_fMax[axis], p[axis]);
		}
	}
	bounds.m_nFaces = mesh.m_Geometry.GetNumFaces();
	for (const CXMaterial& material : mesh.m_Materials) {
		if (material.m_TextureFile.empty() || bounds.m_Textures.find(material.m_TextureFile) != std::string::npos)
			continue;
		bounds.m_Textures += (bounds.m_Textures.empty() ? "" : ", ") + material.m_TextureFile;
	}
	return bounds;
}

std::string DescribeMeshes() {
	std::vector<std::string> paths;
	std::error_code error;
	// The error_code overloads report a failure through error instead of throwing. A failure to
	// open or advance ends the walk, and the paths found so far are still listed.
	for (auto it = std::filesystem::recursive_directory_iterator(".", error);
	     !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
		std::string extension = it->path().extension().string();
		// The cast to unsigned char is needed because tolower is undefined for negative values
		// other than EOF. Lowering the case lets ".X" match as well.
		for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		if (extension == ".x" && it->is_regular_file(error))
			paths.push_back(it->path().lexically_relative(".").generic_string());
	}
	// Directory order is unspecified, so sorting keeps the output the same from run to run.
	std::sort(paths.begin(), paths.end());
	std::string out =
	    "Each mesh in its own axes (x across, y up, z ahead), in units, before a block turns and scales it: its "
	    "size x by y by z, the box it fills, where its origin (the point a block's position places) stands "
	    "when that is at an end of it, its faces and the textures it names (from Xfile/).\n";
	for (const std::string& path : paths) {
		const SMeshBounds bounds = ReadMeshBounds(path);
		if (!bounds.m_bRead) {
			out += path + ": the game's mesh reader refuses it: " + bounds.m_Error + "\n";
			continue;
		}
		std::string size, box, origin;
		for (int axis = 0; axis < 3; ++axis) {
			const float low = bounds.m_fMin[axis], high = bounds.m_fMax[axis];
			size += (axis ? " x " : "") + Number(high - low);
			box += std::string(axis ? ", " : "") + kAxisNames[axis] + " " + Number(low) + ".." + Number(high);
			// Empty when the origin has no notable place on this axis; if all three are empty, the
			// origin part is left out of the line.
			const std::string along = OriginAlong(axis, low, high);
			if (!along.empty()) origin += (origin.empty() ? "" : ", ") + along;
		}
		out += path + ": " + size + " (" + box + ")";
		if (!origin.empty()) out += "; origin " + origin;
		out += "; " + std::to_string(bounds.m_nFaces) + (bounds.m_nFaces == 1 ? " face" : " faces");
		if (!bounds.m_Textures.empty()) out += "; " + bounds.m_Textures;
		out += "\n";
	}
	return out;
}
