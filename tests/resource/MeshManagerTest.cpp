/*
 * Writes text mesh files and pictures into a temporary content directory, loads them through the
 * mesh manager and checks the records it hands out. The tests cover caching by name, reloading in
 * place, the pairing of subsets with materials and textures, radius and face normals, and files
 * that fail to load. Drawing goes to a recording device, so the tests read back the state each
 * draw call was made with. Console output is captured in a string, which lets them count the
 * messages.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Console.h"
#include "platform/Image.h"
#include "resource/MeshIntersect.h"
#include "resource/MeshManager.h"
#include "resource/ResourceTestUtil.h"
#include "resource/TextureManager.h"
#include "support/RecordingDevice.h"

namespace {

class MeshManagerTest : public CContentDirTest {
protected:
	void SetUp() override {
		// The base goes first: it makes the fresh directory current, and relative names such as
		// "Xfile/cube.x" resolve against it.
		CContentDirTest::SetUp();
		m_Out.SetCapture(&m_Console);
	}
	void TearDown() override {
		// Detached here because m_Console is declared after m_Out and so is destroyed before it.
		m_Out.SetCapture(nullptr);
		CContentDirTest::TearDown();
	}
	static void WritePng(const std::string& path, uint8_t red) {
		CImage image;
		image.Resize(2, 2);
		// Four pixels of four bytes each; only the red and alpha bytes are set here.
		for (int i = 0; i < 4; ++i) image.m_Pixels[i * 4] = red, image.m_Pixels[i * 4 + 3] = 255;
		ASSERT_TRUE(SaveImagePNG(path, image));
	}

	// Declared before the two managers, which are constructed with its address and are destroyed
	// before it.
	CConsole m_Out;
	CTextureManager m_Textures{&m_Out};
	CMeshManager m_Manager{&m_Textures, &m_Out};
	CRecordingDevice m_Device;
	std::string m_Console;
};

// A tetrahedron's corner with three faces. The list 2,0,1 gives face 0 material 2, face 1 material
// 0 and face 2 material 1, so drawing by material visits the faces in another order than the file
// does. Only materials 0 and 2 have a texture.
const char* const kThreeMaterials = R"(
Mesh {
 4; 0;0;0;, 1;0;0;, 0;1;0;, 0;0;1;;
 3; 3;0,1,2;, 3;0,1,3;, 3;0,2,3;;
 MeshMaterialList { 3; 3; 2,0,1;;
  Material { 1;0;0;0.5;; 1; 0;0;0;; 0;0;0;; TextureFilename { "red.png"; } }
  Material { 0;1;0;1;; 1; 0;0;0;; 0;0;0;; }
  Material { 0;0;1;0.25;; 1; 0;0;0;; 0;0;0;; TextureFilename { "sub\\blue.png"; } }
 }
})";

TEST_F(MeshManagerTest, SameNameGivesTheSameRecordLoadedOnce) {
	WriteFile("Xfile/cube.x", CubeXText());
	CMeshData* first = m_Manager.GetMesh("Xfile/cube.x");
	ASSERT_NE(first->m_pXMesh, nullptr);
	EXPECT_EQ(first->m_Name, "Xfile/cube.x");
	// With the file now unreadable as a mesh, the next request can only succeed if it is answered
	// from memory.
	WriteFile("Xfile/cube.x", "broken");
	EXPECT_EQ(m_Manager.GetMesh("Xfile/cube.x"), first);
	ASSERT_NE(first->m_pXMesh, nullptr);
	// Another spelling of the same file is another entry, read again (now broken).
	CMeshData* other = m_Manager.GetMesh("./Xfile/cube.x");
	EXPECT_NE(other, first);
	EXPECT_EQ(other->m_pXMesh, nullptr);
}

TEST_F(MeshManagerTest, ReloadReadsTheFileAgainIntoTheSameRecord) {
	WriteFile("Xfile/cube.x", CubeXText());
	CMeshData* record = m_Manager.GetMesh("Xfile/cube.x");
	const float radius = MeshRadius(record);
	ASSERT_GT(radius, 0.0f);
	WriteFile("Xfile/cube.x", XText(kThreeMaterials));
	// The new content differs in every value checked below: three materials instead of one, three
	// faces instead of twelve, and radius 1 instead of the square root of 3.
	EXPECT_TRUE(m_Manager.Reload("Xfile/cube.x"));
	// Whoever holds the record now draws and collides with the file as it is.
	EXPECT_EQ(m_Manager.GetMesh("Xfile/cube.x"), record);
	EXPECT_EQ(record->m_Name, "Xfile/cube.x");
	EXPECT_EQ(record->m_dwNumMaterials, 3u);
	EXPECT_FLOAT_EQ(MeshRadius(record), 1.0f);
	EXPECT_EQ(record->m_pFaceNormals.size(), 3u);
	// A file broken since gives the empty record a missing file gives.
	WriteFile("Xfile/cube.x", "broken");
	// True says the name was known, not that the file could be read; a name never requested gives
	// false.
	EXPECT_TRUE(m_Manager.Reload("Xfile/cube.x"));
	EXPECT_EQ(record->m_pXMesh, nullptr);
	EXPECT_EQ(record->m_dwNumMaterials, 0u);
	EXPECT_FALSE(m_Manager.Reload("Xfile/never-loaded.x"));
}

TEST_F(MeshManagerTest, EachSubsetDrawsAfterItsOwnMaterialAndTexture) {
	WriteFile("Xfile/three.x", XText(kThreeMaterials));
	WritePng("Xfile/red.png", 255);
	// WritePng, unlike WriteFile, makes no parent directories.
	std::filesystem::create_directories("Xfile/sub");
	WritePng("Xfile/sub/blue.png", 0);
	CMeshData* mesh = m_Manager.GetMesh("Xfile/three.x");
	ASSERT_EQ(mesh->m_dwNumMaterials, 3u);
	// Texture names in a mesh file are relative to the mesh's own directory, and the loader asks
	// for them with a leading "./". The pointers can be compared because the same name gives the
	// same texture.
	const CTexture* red = m_Textures.GetTexture("./Xfile/red.png");
	const CTexture* blue = m_Textures.GetTexture("./Xfile/sub\\blue.png");
	ASSERT_NE(red, nullptr);
	ASSERT_NE(blue, nullptr);
	EXPECT_EQ(mesh->m_ppTextures, (std::vector<const CTexture*>{red, nullptr, blue}));
	// The Material blocks carry no ambient colour; the record has the diffuse one in its place,
	// alpha included.
	for (const CMaterial& m : mesh->m_pMaterials) {
		EXPECT_EQ(m.Ambient.r, m.Diffuse.r);
		EXPECT_EQ(m.Ambient.g, m.Diffuse.g);
		EXPECT_EQ(m.Ambient.b, m.Diffuse.b);
		EXPECT_EQ(m.Ambient.a, m.Diffuse.a);
	}

	m_Device.ClearRecords();
	DrawMesh(mesh, &m_Device);
	const std::vector<const SDeviceRecord*> draws = m_Device.GetDraws();
	ASSERT_EQ(draws.size(), 3u);
	// Red and alpha of the three materials in file order, since subset i is drawn with material i.
	const float diffuseRed[] = {1, 0, 0};
	const float diffuseAlpha[] = {0.5f, 1.0f, 0.25f};
	const CTexture* textures[] = {red, nullptr, blue};
	for (uint32_t i = 0; i < 3; ++i) {
		EXPECT_EQ(draws[i]->m_nCall, CALL_DRAW_SUBSET);
		EXPECT_EQ(draws[i]->m_nSubset, i);
		EXPECT_EQ(draws[i]->m_pMesh, mesh->m_pXMesh.get());
		EXPECT_EQ(draws[i]->m_State.m_Material.Diffuse.r, diffuseRed[i]);
		EXPECT_EQ(draws[i]->m_State.m_Material.Diffuse.a, diffuseAlpha[i]);
		// The middle subset has no texture, so null must be set explicitly; otherwise the red one
		// would still be bound from the draw before.
		EXPECT_EQ(draws[i]->m_State.m_pTexture, textures[i]);
	}
	// Each subset holds the one face of its material.
	EXPECT_EQ(mesh->m_pXMesh->m_Subsets[0].m_nFaceCount, 1u);
	// The first triangle is now face 1 of the file, (0,1,3), whose third corner is (0,0,1). In
	// file order it would be face 0, ending at (0,1,0).
	EXPECT_EQ(mesh->m_pXMesh->m_Vertices[mesh->m_pXMesh->m_Indices[2]].m_vPos, CVector3(0, 0, 1));
}

TEST_F(MeshManagerTest, DrawMeshAlphaClampsAndKeepsTheStoredMaterials) {
	WriteFile("Xfile/three.x", XText(kThreeMaterials));
	CMeshData* mesh = m_Manager.GetMesh("Xfile/three.x");
	// The given alpha replaces the material's own and is not multiplied with it: 0.3 is drawn as
	// 0.3 for all three subsets, though they store 0.5, 1 and 0.25. NaN is drawn as 0, a case that
	// a clamp made of plain comparisons can let through.
	const struct {
		float m_fAlpha;
		float m_fDrawn;
	} cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {NAN, 0.0f}};
	for (const auto& c : cases) {
		m_Device.ClearRecords();
		DrawMeshAlpha(mesh, &m_Device, c.m_fAlpha);
		const std::vector<const SDeviceRecord*> draws = m_Device.GetDraws();
		ASSERT_EQ(draws.size(), 3u);
		for (const SDeviceRecord* draw : draws) EXPECT_EQ(draw->m_State.m_Material.Diffuse.a, c.m_fDrawn) << c.m_fAlpha;
	}
	EXPECT_EQ(mesh->m_pMaterials[0].Diffuse.a, 0.5f);
	EXPECT_EQ(mesh->m_pMaterials[2].Diffuse.a, 0.25f);
}

TEST_F(MeshManagerTest, RadiusAndFaceNormals) {
	WriteFile("Xfile/cube.x", CubeXText());
	WriteFile("Xfile/tri.x", XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"));
	CMeshData* cube = m_Manager.GetMesh("Xfile/cube.x");
	// The distance from the origin to a corner such as (1, 1, 1).
	EXPECT_FLOAT_EQ(MeshRadius(cube), std::sqrt(3.0f));
	// Six four-sided faces, each split into two triangles, so normals 0 and 1 belong to the first
	// side and 2 and 3 to the second.
	ASSERT_EQ(cube->m_pFaceNormals.size(), 12u);
	// Each face normal is the unit outward normal of its side (-z side first).
	EXPECT_EQ(cube->m_pFaceNormals[0], CVector3(0, 0, -1));
	EXPECT_EQ(cube->m_pFaceNormals[2], CVector3(0, 0, 1));
	CMeshData* tri = m_Manager.GetMesh("Xfile/tri.x");
	ASSERT_EQ(tri->m_pFaceNormals.size(), 1u);
	EXPECT_EQ(tri->m_pFaceNormals[0], CVector3(0, 0, 1));
	// Measured from the mesh's origin, not its middle: the farthest corners lie 1 away from
	// (0,0,0), but only about 0.71 from the middle of the long edge.
	EXPECT_FLOAT_EQ(MeshRadius(tri), 1.0f);
}

TEST_F(MeshManagerTest, MissingOrBrokenFileGivesAnEmptyRecordAndOneLine) {
	// The face names vertex 9 of a mesh that has three, which makes the whole mesh fail to load.
	WriteFile("Xfile/bad.x", XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,9;; }"));
	for (const char* name : {"Xfile/none.x", "Xfile/bad.x"}) {
		m_Console.clear();
		CMeshData* mesh = m_Manager.GetMesh(name);
		ASSERT_NE(mesh, nullptr);
		EXPECT_EQ(mesh->m_Name, name);
		EXPECT_EQ(mesh->m_pXMesh, nullptr);
		EXPECT_EQ(mesh->m_dwNumMaterials, 0u);
		EXPECT_TRUE(mesh->m_pFaceNormals.empty());
		EXPECT_EQ(MeshRadius(mesh), 0.0f);
		m_Device.ClearRecords();
		DrawMesh(mesh, &m_Device);
		DrawMeshAlpha(mesh, &m_Device, 0.5f);
		// Drawing an empty record must not touch the device at all, not even to set a material or
		// texture.
		EXPECT_TRUE(m_Device.m_Records.empty());
		EXPECT_EQ(std::count(m_Console.begin(), m_Console.end(), '\n'), 1) << m_Console;
		EXPECT_NE(m_Console.find(name), std::string::npos) << m_Console;
		m_Console.clear();
		// A failure is remembered like a success: the second request returns the same empty record
		// and prints nothing, so a mesh asked for every frame does not flood the console.
		EXPECT_EQ(m_Manager.GetMesh(name), mesh);
		EXPECT_EQ(m_Console, "");
	}
}

TEST_F(MeshManagerTest, LoadsTheTexturedTestMeshWithItsPicture) {
	// The picture is copied beside the mesh, where its texture name is looked up.
	std::filesystem::copy_file(std::string(MG_TESTDATA_DIR) + "/x/test.x", "Xfile/test.x");
	std::filesystem::copy_file(std::string(MG_TESTDATA_DIR) + "/x/test.png", "Xfile/test.png");
	CMeshData* mesh = m_Manager.GetMesh("Xfile/test.x");
	ASSERT_EQ(mesh->m_dwNumMaterials, 1u);
	ASSERT_NE(mesh->m_ppTextures[0], nullptr);
	EXPECT_GT(mesh->m_ppTextures[0]->GetWidth(), 0);
	EXPECT_EQ(m_Console, "");
}

}  // namespace
