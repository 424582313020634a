#pragma once

// Small worlds for the object, collision, stage and title tests: a temporary content root that the test
// works in, tiny text meshes written on the spot, services of the test's own, and a device that records what
// is drawn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/TextReader.h"
#include "platform/Device.h"
#include "support/ContentRoot.h"
#include "support/TestDevice.h"
#include "support/TestServices.h"

namespace testworld {

using ::CTestDevice;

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

using CContentRoot = ::CTestContentRoot;

// Opens `text` in the reader as the block being read, standing just after its first token "Block{".
inline void OpenBlock(const CContentRoot& root, CTextReader& reader, const std::string& text) {
	root.Write("Data/Block.txt", "Block{ " + text + "\n");
	reader.Close();
	ASSERT_EQ(reader.Find("Data/Block.txt", "Block{"), 1);
}

inline void ExpectNear(const CVector3& actual, const CVector3& expected, float tolerance = 1e-4f) {
	EXPECT_NEAR(actual.x, expected.x, tolerance);
	EXPECT_NEAR(actual.y, expected.y, tolerance);
	EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace testworld
