#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/Math.h"
#include "data/TextReader.h"
#include "object/Collision.h"
#include "platform/Image.h"
#include "resource/XFile.h"
#include "scene/StageBase.h"
#include "support/RecordingDevice.h"
#include "support/TestServices.h"
#include "view/Camera.h"

// The generated meshes and the hand-written stage files, read the way the game
// reads them: every mesh a data file names must load with faces and find its
// textures, every face must be wound towards its own normals (the device culls
// the others, and collision takes the face normal as the surface's outside),
// and each stage must stand the player on a floor with room ahead.

namespace {

const std::string kRoot = MG_CONTENT_DIR;
const char* const kDataFiles[] = {"Data/Title.txt", "Data/Stage1.txt", "Data/Stage2.txt"};
// Named by the game's own code rather than by a data file.
const char* const kFixedMeshes[] = {"Xfile/PlayerBase.x", "Xfile/PlayerArm.x", "Xfile/PlayerLeg.x", "Xfile/Water.x",
                                    "Xfile/Water2.x"};

std::vector<std::string> Tokens(const std::string& relative) {
	std::ifstream in(kRoot + "/" + relative);
	EXPECT_TRUE(in.good()) << relative;
	std::vector<std::string> tokens;
	std::string token;
	while (in >> token) tokens.push_back(token);
	return tokens;
}

std::vector<std::string> MeshesNamedByData() {
	std::set<std::string> names(std::begin(kFixedMeshes), std::end(kFixedMeshes));
	for (const char* file : kDataFiles)
		for (const std::string& token : Tokens(file))
			if (token.find(".x") != std::string::npos && token.find("//") == std::string::npos) names.insert(token);
	return {names.begin(), names.end()};
}

CXFileMesh LoadMesh(const std::string& relative) {
	CXFileMesh mesh;
	std::string error;
	EXPECT_TRUE(LoadXFile(kRoot + "/" + relative, &mesh, &error)) << relative << ": " << error;
	return mesh;
}

TEST(GeneratedMeshTest, EveryMeshTheGameNamesLoadsWithFacesAndTextures) {
	const std::vector<std::string> names = MeshesNamedByData();
	ASSERT_GT(names.size(), 20u);
	for (const std::string& name : names) {
		SCOPED_TRACE(name);
		const CXFileMesh mesh = LoadMesh(name);
		EXPECT_GT(mesh.m_Geometry.GetNumFaces(), 0u);
		EXPECT_FALSE(mesh.m_Materials.empty());
		for (const CXMaterial& material : mesh.m_Materials) {
			if (material.m_TextureFile.empty()) continue;
			EXPECT_TRUE(std::filesystem::exists(kRoot + "/Xfile/" + material.m_TextureFile)) << material.m_TextureFile;
		}
	}
}

TEST(GeneratedMeshTest, EveryFaceIsWoundTowardsItsNormals) {
	size_t checked = 0;
	for (const auto& entry : std::filesystem::directory_iterator(kRoot + "/Xfile")) {
		if (entry.path().extension() != ".x") continue;
		const std::string name = "Xfile/" + entry.path().filename().string();
		SCOPED_TRACE(name);
		const CXFileMesh mesh = LoadMesh(name);
		const CMeshGeometry& g = mesh.m_Geometry;
		int wrong = 0, slivers = 0;
		for (uint32_t f = 0; f < g.GetNumFaces(); ++f) {
			const CMeshVertex& a = g.m_Vertices[g.m_Indices[f * 3]];
			const CMeshVertex& b = g.m_Vertices[g.m_Indices[f * 3 + 1]];
			const CMeshVertex& c = g.m_Vertices[g.m_Indices[f * 3 + 2]];
			const CVector3 cross = Vec3Cross(b.m_vPos - a.m_vPos, c.m_vPos - a.m_vPos);
			if (Vec3Length(cross) < 1e-7f) ++slivers;
			if (Vec3Dot(cross, a.m_vNormal + b.m_vNormal + c.m_vNormal) <= 0.0f) ++wrong;
		}
		EXPECT_EQ(wrong, 0) << "faces wound against their normals";
		EXPECT_EQ(slivers, 0) << "faces without area have no normal to collide with";
		++checked;
	}
	EXPECT_GT(checked, 40u);
}

// A board asks the texture cache for its picture at the size in its block; a picture of another size
// would be stretched, its lettering blurred. Every board of the shipped stages shows a made picture.
TEST(GeneratedMeshTest, EveryBoardShowsAPictureOfTheSizeItsBlockAsksFor) {
	int boards = 0;
	for (const char* file : kDataFiles) {
		std::vector<std::string> tokens;
		for (const std::string& token : Tokens(file))
			if (token.rfind("//", 0) != 0) tokens.push_back(token);
		for (size_t i = 0; i + 3 < tokens.size(); ++i) {
			if (tokens[i] != "CBoard{") continue;
			SCOPED_TRACE(std::string(file) + ": " + tokens[i + 1]);
			CImage picture;
			std::string error;
			ASSERT_TRUE(LoadImageFile(kRoot + "/" + tokens[i + 1], &picture, &error)) << error;
			EXPECT_EQ(picture.m_nWidth, std::atoi(tokens[i + 2].c_str()));
			EXPECT_EQ(picture.m_nHeight, std::atoi(tokens[i + 3].c_str()));
			++boards;
		}
	}
	EXPECT_GT(boards, 3);
}

// Closed boxes: every face must look away from the middle, or the solid is inside out.
TEST(GeneratedMeshTest, PlainBoxesFaceOutwards) {
	for (const char* name : {"Xfile/S1Floor.x", "Xfile/S2Floor.x", "Xfile/GoalZone.x", "Xfile/ChestHit.x",
	                         "Xfile/KeyZone.x", "Xfile/LightMarker.x"}) {
		SCOPED_TRACE(name);
		const CXFileMesh mesh = LoadMesh(name);
		const CMeshGeometry& g = mesh.m_Geometry;
		ASSERT_EQ(g.GetNumFaces(), 12u);
		CVector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
		for (const CMeshVertex& v : g.m_Vertices) {
			lo = {std::fmin(lo.x, v.m_vPos.x), std::fmin(lo.y, v.m_vPos.y), std::fmin(lo.z, v.m_vPos.z)};
			hi = {std::fmax(hi.x, v.m_vPos.x), std::fmax(hi.y, v.m_vPos.y), std::fmax(hi.z, v.m_vPos.z)};
		}
		const CVector3 middle = (lo + hi) * 0.5f;
		for (uint32_t f = 0; f < g.GetNumFaces(); ++f) {
			const CVector3& a = g.m_Vertices[g.m_Indices[f * 3]].m_vPos;
			const CVector3& b = g.m_Vertices[g.m_Indices[f * 3 + 1]].m_vPos;
			const CVector3& c = g.m_Vertices[g.m_Indices[f * 3 + 2]].m_vPos;
			const CVector3 centre = (a + b + c) / 3.0f;
			EXPECT_GT(Vec3Dot(Vec3Cross(b - a, c - a), centre - middle), 0.0f) << "face " << f;
		}
	}
}

// Loads a stage through the game's own loader, from the content root.
class CStageFixture : public ::testing::Test {
protected:
	void SetUp() override {
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(kRoot);
		m_Services = m_World.m_Services;
		m_Services.m_pDevice = &m_Device;
		m_Services.m_pCamera = &m_Camera;
	}
	void TearDown() override { std::filesystem::current_path(m_Previous); }

	float Cast(const CVector3& from, const CVector3& dir) {
		int index = -1, face = -1;
		CVector3 normal;
		return RayNearestHit(m_Stage.GetObjects(), &from, &dir, &index, &face, &normal);
	}

	std::filesystem::path m_Previous;
	CRecordingDevice m_Device;
	CCamera m_Camera;
	CTestServices m_World;
	CServices m_Services;
	CTextReader m_Reader{&m_World.m_Console};
	StageBase m_Stage;
};

TEST_F(CStageFixture, EachStageStandsThePlayerOnAFloorFacingOpenGround) {
	for (const char* name : {"Stage1", "Stage2"}) {
		SCOPED_TRACE(name);
		ASSERT_EQ(m_Stage.Init(m_Services, name), 1);
		ASSERT_GT(m_Stage.GetObjects()->size(), 40u);
		// The player file starts every stage at (0, 1, 0) looking along +z.
		const CVector3 start(0.0f, 1.0f, 0.0f);
		EXPECT_NEAR(Cast(start, {0, -1, 0}), 1.0f, 0.01f) << "the floor's top must be at y = 0";
		const float ahead = Cast(start, {0, 0, 1});
		EXPECT_TRUE(ahead == 0.0f || ahead > 3.0f) << "open ground ahead, found something at " << ahead;
		// The start is a corridor's end: walls close by at the sides and behind.
		for (const CVector3& dir : {CVector3(1, 0, 0), CVector3(-1, 0, 0), CVector3(0, 0, -1)}) {
			const float wall = Cast(start, dir);
			EXPECT_GT(wall, 1.0f);
			EXPECT_LT(wall, 4.0f);
		}
	}
}

TEST_F(CStageFixture, TheGoalBlockGivesTheSceneAPositionOnTheGround) {
	for (const char* name : {"Stage1", "Stage2"}) {
		SCOPED_TRACE(name);
		const std::string file = std::string("Data/") + name + ".txt";
		// The game scene skips four values after "CGoal{" and reads position and rotation.
		ASSERT_EQ(m_Reader.Find(file, "CGoal{"), 1);
		EXPECT_EQ(m_Reader.GetString(), "SubGimmick{");
		EXPECT_EQ(m_Reader.GetString(), "CTreasureBox");
		m_Reader.GetString();
		EXPECT_NE(m_Reader.GetString().find(".x"), std::string::npos) << "the goal's zone mesh";
		const CVector3 position = m_Reader.ReadVector();
		m_Reader.ReadVector();
		m_Reader.Close();

		ASSERT_EQ(m_Stage.Init(m_Services, name), 1);
		const float below = Cast(position + CVector3(0.0f, 0.05f, 0.0f), {0, -1, 0});
		EXPECT_GT(below, 0.0f);
		EXPECT_LT(below, 0.2f) << "the goal must stand on the ground";
		EXPECT_GT(Vec3Length(position), 20.0f) << "the goal lies at the far end of the labyrinth";
	}
}

TEST(TitleLayoutTest, TheWaterBallIsSeenOnTheRightAndSinksInView) {
	CTextReader reader(nullptr);
	ASSERT_EQ(reader.Find(kRoot + "/Data/Title.txt", "Camera{"), 1);
	const CVector3 target = reader.ReadVector();
	const CVector3 angles = reader.ReadVector();
	const float distance = static_cast<float>(std::atof(reader.GetString().c_str()));
	reader.Close();
	ASSERT_EQ(reader.Find(kRoot + "/Data/Title.txt", "WaterBall{"), 1);
	const CVector3 ball = reader.ReadVector();
	reader.ReadVector();  // its turn
	const CVector3 scale = reader.ReadVector();
	const float sink = static_cast<float>(std::atof(reader.GetString().c_str()));
	reader.Close();

	CCamera camera;
	camera.m_vTarget = target;
	camera.m_fPitch = angles.x;
	camera.m_fYaw = angles.y;
	camera.m_fRoll = angles.z;
	camera.m_fDistance = distance;
	camera.UpdateView(nullptr);
	const CMatrix project = camera.m_matView * MatrixPerspectiveFovLH(0.7853982f, 4.0f / 3.0f, 1.0f, 1000.0f);
	const CVector3 eyeSpace = Vec3TransformCoord(ball, camera.m_matView);
	EXPECT_GT(eyeSpace.z - scale.y, 1.0f) << "the ball must lie beyond the near plane";
	const CVector3 up = Vec3TransformCoord(ball, project);
	const CVector3 down = Vec3TransformCoord(ball - CVector3(0.0f, sink, 0.0f), project);
	EXPECT_GT(up.x, 0.1f);
	EXPECT_LT(up.x, 0.9f);
	EXPECT_GT(up.y, -0.9f);
	EXPECT_LT(up.y, 0.9f);
	EXPECT_GT(sink, 0.5f);
	EXPECT_LT(down.y, up.y - 0.1f) << "sinking must show";
	EXPECT_GT(down.y, -1.0f) << "the sunk ball stays on screen";
}

}  // namespace
