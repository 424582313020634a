#pragma once

#include <string>

// The content's meshes as a designer places them: for every mesh file of the content root (the current
// directory), its size and where its origin stands in its own axes, read with the game's mesh reader.

// The box a mesh's vertices fill, in its own axes.
struct SMeshBounds {
	bool m_bRead = false;  // false: the reader refused the file (m_Error says why)
	std::string m_Error;
	float m_fMin[3] = {0, 0, 0};
	float m_fMax[3] = {0, 0, 0};
	unsigned m_nFaces = 0;
	std::string m_Textures;  // the textures its materials name, comma-separated
};

SMeshBounds ReadMeshBounds(const std::string& path);
// One line a mesh, sorted by name, after a line that says how to read them.
std::string DescribeMeshes();
