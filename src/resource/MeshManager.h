#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/MeshGeometry.h"

class CConsole;
class CTextureManager;

// One loaded mesh file. A file that is missing or broken gives a record with
// no geometry and no materials: radius 0, never hit, drawn as nothing.
struct CMeshData {
	std::string m_Name;
	std::unique_ptr<CMeshGeometry> m_pXMesh;
	uint32_t m_dwNumMaterials = 0;
	std::vector<CMaterial> m_pMaterials;        // ambient equals diffuse
	std::vector<const CTexture*> m_ppTextures;  // one per material, may be null; owned by the texture cache
	std::vector<CVector3> m_pFaceNormals;       // unit face normals in local space, in face order
	// No face comes nearer the mesh's origin than this (the least distance to a face's plane): a sky's
	// dome keeps its whole inside free.
	float m_fInnerRadius = 0.0f;
};

// Loads each mesh file once; the records live as long as the cache. Loading
// needs no device: a device uploads a mesh the first time it draws it.
class CMeshManager {
public:
	// The textures the meshes' materials name come from the texture cache; a
	// mesh that does not load is told on the console.
	CMeshManager(CTextureManager* textures, CConsole* console) : m_pTextures(textures), m_pConsole(console) {}
	CMeshManager(const CMeshManager&) = delete;
	CMeshManager& operator=(const CMeshManager&) = delete;

	// The record for the name, loading it on first request. Never null.
	CMeshData* GetMesh(std::string name);
	// Reads a loaded mesh's file again into the same record (it changed on disk), so whoever holds the record
	// draws and collides with the new one; false when no record of the name was loaded. Its geometry is
	// replaced: nothing may hold the old geometry itself across the call.
	bool Reload(const std::string& name);

private:
	CTextureManager* m_pTextures;
	CConsole* m_pConsole;
	std::map<std::string, std::unique_ptr<CMeshData>> m_Meshes;
};

// Draws every subset with its material and texture; nothing without a device or geometry.
void DrawMesh(const CMeshData* mesh, CDevice* device);
// Like DrawMesh in one colour: every material's diffuse and ambient colour replaced by `colour`, its emissive
// colour by `glow`, and no texture (a pressed button lit up).
void DrawMeshRecoloured(const CMeshData* mesh, CDevice* device, const CColorValue& colour, const CColorValue& glow);
// Like DrawMesh with every material's diffuse alpha replaced by alpha clamped to [0, 1].
void DrawMeshAlpha(const CMeshData* mesh, CDevice* device, float alpha);
// The largest distance of a vertex from the mesh's origin.
float MeshRadius(const CMeshData* mesh);
