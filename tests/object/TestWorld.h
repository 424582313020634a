#pragma once

// Small worlds for the object, collision, stage and title tests: a temporary content root that the test
// works in, tiny text meshes written on the spot, and a device that records what is drawn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/TextReader.h"
#include "platform/Device.h"

namespace testworld {

// A text mesh file with the given vertices and triangles (three indices each) and one white material.
inline std::string MeshText(const std::vector<CVector3>& vertices, const std::vector<int>& indices) {
	std::string s = "xof 0303txt 0032\nMesh {\n" + std::to_string(vertices.size()) + ";\n";
	for (size_t i = 0; i < vertices.size(); ++i) {
		const CVector3& v = vertices[i];
		s += std::to_string(v.x) + ";" + std::to_string(v.y) + ";" + std::to_string(v.z) + ";";
		s += i + 1 < vertices.size() ? ",\n" : ";\n";
	}
	const size_t faces = indices.size() / 3;
	s += std::to_string(faces) + ";\n";
	for (size_t f = 0; f < faces; ++f) {
		s += "3;" + std::to_string(indices[f * 3]) + "," + std::to_string(indices[f * 3 + 1]) + "," +
		     std::to_string(indices[f * 3 + 2]) + ";";
		s += f + 1 < faces ? ",\n" : ";\n";
	}
	s += "MeshMaterialList {\n1;\n" + std::to_string(faces) + ";\n";
	for (size_t f = 0; f < faces; ++f) s += f + 1 < faces ? "0,\n" : "0;\n";
	s += "Material {\n1.0;1.0;1.0;1.0;;\n0.0;\n0.0;0.0;0.0;;\n0.3;0.3;0.3;;\n}\n}\n";
	s += "}\n";
	return s;
}

// A cube of the given side centred on its origin, faces wound clockwise seen from outside.
inline std::string CubeText(float side) {
	const float h = side * 0.5f;
	const std::vector<CVector3> v = {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h},
	                                 {-h, -h, h},  {-h, h, h},  {h, h, h},  {h, -h, h}};
	const std::vector<int> i = {
		0, 1, 2, 0, 2, 3,  // -z
		7, 6, 5, 7, 5, 4,  // +z
		4, 5, 1, 4, 1, 0,  // -x
		3, 2, 6, 3, 6, 7,  // +x
		1, 5, 6, 1, 6, 2,  // +y
		4, 0, 3, 4, 3, 7,  // -y
	};
	return MeshText(v, i);
}

// A square of the given side in the z = 0 plane, facing -z (clockwise seen from -z).
inline std::string SquareText(float side) {
	const float h = side * 0.5f;
	return MeshText({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}}, {0, 1, 2, 0, 2, 3});
}

// A working directory of its own with Data/ and Xfile/; gone after the test.
class CContentRoot {
public:
	CContentRoot() {
		const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
		std::string name = std::string(info->test_suite_name()) + "_" + info->name();
		for (char& c : name) {
			if (c == '/') c = '_';
		}
		m_Root = std::filesystem::temp_directory_path() / ("mg_world_" + std::to_string(getpid()) + "_" + name);
		std::filesystem::remove_all(m_Root);
		std::filesystem::create_directories(m_Root / "Data");
		std::filesystem::create_directories(m_Root / "Xfile");
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(m_Root);
	}
	~CContentRoot() {
		CTextReader::Close();
		std::filesystem::current_path(m_Previous);
		std::error_code ignored;
		std::filesystem::remove_all(m_Root, ignored);
	}

	void Write(const std::string& relative, const std::string& text) const {
		const std::filesystem::path path = m_Root / relative;
		std::filesystem::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << text;
	}
	const std::filesystem::path& Root() const { return m_Root; }

private:
	std::filesystem::path m_Root;
	std::filesystem::path m_Previous;
};

// Opens `text` as the block being read, standing just after its first token "Block{".
inline void OpenBlock(const CContentRoot& root, const std::string& text) {
	root.Write("Data/Block.txt", "Block{ " + text + "\n");
	CTextReader::Close();
	ASSERT_EQ(CTextReader::Find("Data/Block.txt", "Block{"), 1);
}

// Records the draws; keeps the state of the base device.
class CTestDevice : public CDevice {
public:
	struct SSubsetDraw {
		const CMeshGeometry* m_pMesh;
		CMatrix m_matWorld;
	};
	struct SScreenDraw {
		const CTexture* m_pTexture;
		CScreenVertex m_Vertices[4];
	};
	enum EEvent { EVENT_CLEAR, EVENT_SUBSET, EVENT_SCREEN, EVENT_QUAD };

	void Clear(uint32_t flags, uint32_t argb, float z) override {
		(void)argb;
		(void)z;
		m_ClearFlags.push_back(flags);
		m_Events.push_back(EVENT_CLEAR);
	}
	bool Present() override { return true; }
	void DrawQuadFan(const CVertex vertices[4]) override {
		(void)vertices;
		m_Events.push_back(EVENT_QUAD);
	}
	void DrawSubset(const CMeshGeometry& mesh, uint32_t subset) override {
		(void)subset;
		m_Subsets.push_back({&mesh, GetTransform(TS_WORLD)});
		m_Events.push_back(EVENT_SUBSET);
	}
	void DrawScreenQuad(const CTexture* texture, const CScreenVertex vertices[4]) override {
		SScreenDraw draw{texture, {}};
		for (int i = 0; i < 4; ++i) draw.m_Vertices[i] = vertices[i];
		m_Screens.push_back(draw);
		m_Events.push_back(EVENT_SCREEN);
	}

	std::vector<uint32_t> m_ClearFlags;
	std::vector<SSubsetDraw> m_Subsets;
	std::vector<SScreenDraw> m_Screens;
	std::vector<EEvent> m_Events;
};

inline void ExpectNear(const CVector3& actual, const CVector3& expected, float tolerance = 1e-4f) {
	EXPECT_NEAR(actual.x, expected.x, tolerance);
	EXPECT_NEAR(actual.y, expected.y, tolerance);
	EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace testworld
