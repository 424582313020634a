#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

// A fresh directory per test that is also the working directory (the content
// root), removed afterwards.
class CContentDirTest : public ::testing::Test {
protected:
	void SetUp() override {
		m_Dir = std::filesystem::temp_directory_path() /
		        ("mg_res_" + std::to_string(::getpid()) + "_" +
		         ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
		         ::testing::UnitTest::GetInstance()->current_test_info()->name());
		std::filesystem::remove_all(m_Dir);
		std::filesystem::create_directories(m_Dir / "Xfile");
		m_OldDir = std::filesystem::current_path();
		std::filesystem::current_path(m_Dir);
	}
	void TearDown() override {
		std::filesystem::current_path(m_OldDir);
		std::filesystem::remove_all(m_Dir);
	}
	static void WriteFile(const std::string& path, const std::string& bytes) {
		const std::filesystem::path p(path);
		if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
		std::ofstream(p, std::ios::binary) << bytes;
	}

	std::filesystem::path m_Dir;
	std::filesystem::path m_OldDir;
};

// A text mesh file: the given body after the header line.
inline std::string XText(const std::string& body) { return "xof 0303txt 0032\n" + body; }

// A cube of side 2 centred on the origin, one material, as a text mesh file.
inline std::string CubeXText() {
	return XText(R"(Mesh Cube {
 8;
 -1;-1;-1;, 1;-1;-1;, 1;1;-1;, -1;1;-1;,
 -1;-1;1;, 1;-1;1;, 1;1;1;, -1;1;1;;
 6;
 4;0,3,2,1;, 4;4,5,6,7;, 4;0,1,5,4;, 4;2,3,7,6;, 4;0,4,7,3;, 4;1,2,6,5;;
 MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }
}
)");
}
