#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/MeshGeometry.h"

// A material as a mesh file gives it: face colour (diffuse), power, specular
// and emissive colours (ambient is left zero), and the texture file name as
// written in the file (empty when none).
struct CXMaterial {
	CMaterial m_Material;
	std::string m_TextureFile;
};

// Every mesh of a file merged into one, frame transforms applied: one subset
// per material, in material order.
struct CXFileMesh {
	CMeshGeometry m_Geometry;
	std::vector<CXMaterial> m_Materials;
};

// Largest mesh file accepted, compressed or not.
constexpr size_t kMaxXFileBytes = 64u << 20;

// Reads a DirectX mesh file held in memory: text, binary or MSZIP-compressed,
// 32- or 64-bit floats. On failure returns false with a short reason and
// leaves *out empty.
bool ParseXFile(const uint8_t* data, size_t size, CXFileMesh* out, std::string* error);
// Reads the file at path (through ResolvePath). Prints nothing.
bool LoadXFile(const std::string& path, CXFileMesh* out, std::string* error);
