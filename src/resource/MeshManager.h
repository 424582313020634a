#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/MeshGeometry.h"

// One loaded mesh file. A file that is missing or broken gives a record with
// no geometry and no materials: radius 0, never hit, drawn as nothing.
struct CMeshData {
	std::string m_Name;
	std::unique_ptr<CMeshGeometry> m_pXMesh;
	uint32_t m_dwNumMaterials = 0;
	std::vector<CMaterial> m_pMaterials;        // ambient equals diffuse
	std::vector<const CTexture*> m_ppTextures;  // one per material, may be null; owned by the texture cache
	std::vector<CVector3> m_pFaceNormals;       // unit face normals in local space, in face order
};

// Loads each mesh file once per process; records live until the process ends.
class CMeshManager {
public:
	// The record for the name, loading it on first request. Never null. The
	// device may be null (loading needs none).
	CMeshData* GetMesh(CDevice* device, std::string name);
	void DrawMesh(const CMeshData* mesh, CDevice* device);
	// Like DrawMesh with every material's diffuse alpha replaced by alpha clamped to [0, 1].
	void DrawMeshAlpha(const CMeshData* mesh, CDevice* device, float alpha);
	// The largest distance of a vertex from the mesh's origin.
	float GetMeshRadius(const CMeshData* mesh, CDevice* device);

private:
	std::map<std::string, std::unique_ptr<CMeshData>> m_Meshes;
};

CMeshManager* GetMeshManager();
