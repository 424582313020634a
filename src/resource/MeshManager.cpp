/*
 * Loads mesh files into shared records and draws them with their materials. GetMesh looks a name
 * up in the cache and on a miss has LoadRecord read the file, fetch the textures and derive the
 * face normals and inner radius. The public draw functions all end in DrawWithMaterials, which
 * applies an optional alpha or recolour to a copy of each material it draws. Callers keep plain
 * pointers to records, so a record must stay at its address while the manager lives.
 */
#include "resource/MeshManager.h"

#include <cmath>
#include <limits>

#include "platform/Console.h"
#include "resource/TextureManager.h"
#include "resource/XFile.h"

namespace {

// Material texture names inside mesh files are relative to this folder.
const char* const kTextureFolder = "./Xfile/";
constexpr size_t kMaxTexturePath = 1023;

void ComputeFaceNormals(CMeshData* record) {
	const CMeshGeometry& geometry = *record->m_pXMesh;
	const uint32_t faceCount = geometry.GetNumFaces();
	record->m_pFaceNormals.resize(faceCount);
	// Starts at the largest float so that the first face with area replaces it; a mesh without
	// faces gets 0.
	float inner = faceCount > 0 ? std::numeric_limits<float>::max() : 0.0f;
	for (uint32_t f = 0; f < faceCount; ++f) {
		const CVector3& v0 = geometry.m_Vertices[geometry.m_Indices[f * 3 + 0]].m_vPos;
		const CVector3& v1 = geometry.m_Vertices[geometry.m_Indices[f * 3 + 1]].m_vPos;
		const CVector3& v2 = geometry.m_Vertices[geometry.m_Indices[f * 3 + 2]].m_vPos;
		const CVector3 cross = Vec3Cross(v1 - v0, v2 - v0);
		record->m_pFaceNormals[f] = Vec3Normalize(cross);
		// A face with no area is never hit, wherever it lies.
		const float length = Vec3Length(cross);
		// The cross product is an unnormalised plane normal, so its dot product with a corner,
		// divided by its length, is the plane's distance from the origin: a cross of (0, 0, 2) and
		// a corner at z = 5 give 10 / 2 = 5.
		if (length > 1e-12f) inner = std::fmin(inner, std::fabs(Vec3Dot(cross, v0)) / length);
	}
	record->m_fInnerRadius = inner;
}

void LoadRecord(CMeshData* record, CTextureManager* textures, CConsole* console) {
	CXFileMesh file;
	std::string error;
	// A failed load leaves just the name in the record. GetMesh caches it all the same, so the
	// file is not tried again until Reload.
	if (!LoadXFile(record->m_Name, &file, &error)) {
		if (console) console->Printf("Mesh \"%s\" was not loaded: %s\n", record->m_Name.c_str(), error.c_str());
		return;
	}
	record->m_pXMesh = std::make_unique<CMeshGeometry>(static_cast<CMeshGeometry&&>(file.m_Geometry));
	record->m_dwNumMaterials = static_cast<uint32_t>(file.m_Materials.size());
	record->m_pMaterials.resize(record->m_dwNumMaterials);
	record->m_ppTextures.assign(record->m_dwNumMaterials, nullptr);
	for (uint32_t i = 0; i < record->m_dwNumMaterials; ++i) {
		CMaterial& material = record->m_pMaterials[i];
		material = file.m_Materials[i].m_Material;
		material.Ambient = material.Diffuse;
		const std::string& texture = file.m_Materials[i].m_TextureFile;
		if (texture.empty()) continue;
		std::string path = kTextureFolder + texture;
		if (path.size() > kMaxTexturePath) path.resize(kMaxTexturePath);
		if (textures) record->m_ppTextures[i] = textures->GetTexture(path);
	}
	ComputeFaceNormals(record);
}

// A colour every material of a draw takes instead of its own, without its texture.
struct SRecolour {
	CColorValue m_Colour;
	CColorValue m_Glow;
};

void DrawWithMaterials(const CMeshData* mesh, CDevice* device, const float* alpha, const SRecolour* recolour) {
	if (!mesh || !device || !mesh->m_pXMesh) return;
	const uint32_t subsets = static_cast<uint32_t>(mesh->m_pXMesh->m_Subsets.size());
	// Both counts bound the loop: a material without a subset, or a subset without a material, is
	// not drawn.
	for (uint32_t i = 0; i < mesh->m_dwNumMaterials && i < subsets; ++i) {
		// A copy, because the record is shared and a changed alpha or colour would otherwise stay
		// for later draws.
		CMaterial material = mesh->m_pMaterials[i];
		if (alpha) material.Diffuse.a = *alpha;
		const CTexture* texture = mesh->m_ppTextures[i];
		if (recolour) {
			material.Diffuse = material.Ambient = recolour->m_Colour;
			material.Emissive = recolour->m_Glow;
			texture = nullptr;
		}
		device->SetMaterial(material);
		device->SetTexture(0, texture);
		device->DrawSubset(*mesh->m_pXMesh, i);
	}
}

}  // namespace

CMeshData* CMeshManager::GetMesh(std::string name) {
	const auto found = m_Meshes.find(name);
	if (found != m_Meshes.end()) return found->second.get();
	auto record = std::make_unique<CMeshData>();
	record->m_Name = name;
	LoadRecord(record.get(), m_pTextures, m_pConsole);
	// Taken before the move empties the local pointer. The record itself stays where it is on the
	// heap.
	CMeshData* handle = record.get();
	m_Meshes.emplace(static_cast<std::string&&>(name), static_cast<std::unique_ptr<CMeshData>&&>(record));
	return handle;
}

bool CMeshManager::Reload(const std::string& name) {
	const auto found = m_Meshes.find(name);
	if (found == m_Meshes.end()) return false;
	// The new content is built aside and then moved into the existing record, which keeps the
	// pointers handed out by GetMesh valid. If the file no longer loads, the record becomes an
	// empty one and the answer is still true.
	CMeshData fresh;
	fresh.m_Name = name;
	LoadRecord(&fresh, m_pTextures, m_pConsole);
	*found->second = static_cast<CMeshData&&>(fresh);
	return true;
}

void DrawMesh(const CMeshData* mesh, CDevice* device) { DrawWithMaterials(mesh, device, nullptr, nullptr); }

void DrawMeshRecoloured(const CMeshData* mesh, CDevice* device, const CColorValue& colour, const CColorValue& glow) {
	const SRecolour recolour{colour, glow};
	DrawWithMaterials(mesh, device, nullptr, &recolour);
}

void DrawMeshAlpha(const CMeshData* mesh, CDevice* device, float alpha) {
	float clamped = alpha;
	if (clamped > 1.0f) clamped = 1.0f;
	// The negated test also turns NaN into 0, which a plain comparison with less than zero would
	// let through.
	if (!(clamped >= 0.0f)) clamped = 0.0f;
	DrawWithMaterials(mesh, device, &clamped, nullptr);
}

float MeshRadius(const CMeshData* mesh) {
	if (!mesh || !mesh->m_pXMesh) return 0.0f;
	float radius = 0.0f;
	for (const CMeshVertex& vertex : mesh->m_pXMesh->m_Vertices) {
		// Measured from the local origin, not from the middle of the mesh: a small mesh whose
		// farthest vertex lies at x = 6 has radius 6.
		const float d = Vec3Length(vertex.m_vPos);
		if (d > radius) radius = d;
	}
	return radius;
}
