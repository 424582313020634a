/*
 * Runs the mesh reader over text, binary and compressed input, taken both from files on disk and
 * from bytes built in memory. The helpers at the top build that input: one writes binary tokens,
 * another packs a plain file into compressed blocks, and a third compares two loaded meshes. Many
 * checks follow an index to its vertex and look at the position there, so they hold however the
 * reader numbers its vertices. Tests of bad input ask for a false return with a non-empty reason,
 * and several also ask that no geometry is left in the mesh. The tests share no state.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/Console.h"
#include "resource/ResourceTestUtil.h"
#include "resource/XFile.h"

namespace {

// The size is passed along with the pointer, so binary input with zero bytes inside reaches the
// reader whole.
bool Parse(const std::string& bytes, CXFileMesh* out, std::string* error) {
	return ParseXFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

std::string TestFile(const char* name) { return std::string(MG_TESTDATA_DIR) + "/x/" + name; }

// Binary token stream writer.
struct CBinaryWriter {
	// The file so far, starting with a 16-byte header: "xof 0303", then "bin ", then the float
	// size. floatSize must therefore be exactly four characters, and it has to agree with the
	// lists written later: Doubles needs "0064".
	std::string m_Bytes;
	explicit CBinaryWriter(const char* floatSize) { m_Bytes = std::string("xof 0303bin ") + floatSize; }
	// Copies the value as it lies in memory, so the stream is little-endian only when the machine
	// is.
	void U16(uint16_t v) { m_Bytes.append(reinterpret_cast<const char*>(&v), 2); }
	void U32(uint32_t v) { m_Bytes.append(reinterpret_cast<const char*>(&v), 4); }
	// A name is token 1, a 32-bit length and the bare characters. There is no terminator, so the
	// length is the only thing that tells a reader where the next token starts.
	void Name(const std::string& name) {
		U16(1);
		U32(static_cast<uint32_t>(name.size()));
		m_Bytes += name;
	}
	void Open() { U16(0x0a); }
	void Close() { U16(0x0b); }
	// One token carries the whole list: a count, then that many 32-bit values. Ints({3}) takes 2 +
	// 4 + 4 = 10 bytes.
	void Ints(std::initializer_list<uint32_t> values) {
		U16(6);
		U32(static_cast<uint32_t>(values.size()));
		for (uint32_t v : values) U32(v);
	}
	// Laid out like Ints, but each value takes eight bytes. Under a "0032" header a reader would
	// step through the list with the wrong width.
	void Doubles(std::initializer_list<double> values) {
		U16(7);
		U32(static_cast<uint32_t>(values.size()));
		for (double v : values) m_Bytes.append(reinterpret_cast<const char*>(&v), 8);
	}
};

// Compresses a file body the way compressed mesh files are stored: blocks of
// at most blockSize bytes, each deflated with the previous 32 KiB as dictionary.
std::string Compress(const std::string& plainFile, const char* format, size_t blockSize) {
	// Bytes 8 to 11 hold the format, so only these are replaced; format must be four characters to
	// keep the header at 16 bytes. The version before it and the float size after it are kept.
	std::string out = plainFile.substr(0, 8) + format + plainFile.substr(12, 4);
	// The stored total counts the 16 header bytes too, although only the body after them is
	// compressed.
	const uint32_t total = static_cast<uint32_t>(plainFile.size());
	out.append(reinterpret_cast<const char*>(&total), 4);
	const std::string body = plainFile.substr(16);
	// Each block's plain size is stored in 16 bits, so blockSize must lie between 1 and 65535. The
	// last block takes what remains: a body of 2500 bytes in blocks of 1000 gives 1000, 1000 and
	// 500.
	for (size_t pos = 0; pos < body.size(); pos += blockSize) {
		const size_t n = std::min(blockSize, body.size() - pos);
		z_stream stream{};
		// Negative window bits select raw deflate, without the zlib header and checksum. Every
		// block is a stream of its own, so the history that links it to earlier blocks has to be
		// handed over as a dictionary.
		deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
		// The first block has nothing before it and gets no dictionary. At pos 1000 all 1000
		// earlier bytes serve; at pos 40000 only the last 32768 do, which is as far back as
		// deflate can refer.
		const size_t dictionary = std::min<size_t>(pos, 32768);
		if (dictionary > 0) {
			deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(body.data() + pos - dictionary),
			                     static_cast<uInt>(dictionary));
		}
		// The bound is asked for after the stream is set up, so it fits these settings. The buffer
		// must hold the whole block because deflate is called just once and has to finish.
		std::vector<uint8_t> packed(deflateBound(&stream, static_cast<uLong>(n)) + 16);
		stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + pos));
		stream.avail_in = static_cast<uInt>(n);
		stream.next_out = packed.data();
		stream.avail_out = static_cast<uInt>(packed.size());
		EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
		const size_t packedSize = packed.size() - stream.avail_out;
		deflateEnd(&stream);
		// The packed size includes the two bytes of "CK", so 200 deflated bytes are stored as 202.
		// That sum has to fit in 16 bits as well.
		const uint16_t sizes[2] = {static_cast<uint16_t>(n), static_cast<uint16_t>(packedSize + 2)};
		out.append(reinterpret_cast<const char*>(sizes), 4);
		out += "CK";
		out.append(reinterpret_cast<const char*>(packed.data()), packedSize);
	}
	return out;
}

// Positions, normals and indices must match exactly, while material values may differ slightly.
// Texture coordinates, vertex colours and subsets are not compared. A failed ASSERT leaves only
// this function, not the calling test; it is there to keep the loops from indexing past the
// shorter mesh.
void ExpectSameGeometry(const CXFileMesh& a, const CXFileMesh& b) {
	ASSERT_EQ(a.m_Geometry.GetNumVertices(), b.m_Geometry.GetNumVertices());
	EXPECT_EQ(a.m_Geometry.m_Indices, b.m_Geometry.m_Indices);
	for (uint32_t i = 0; i < a.m_Geometry.GetNumVertices(); ++i) {
		EXPECT_EQ(a.m_Geometry.m_Vertices[i].m_vPos, b.m_Geometry.m_Vertices[i].m_vPos) << i;
		EXPECT_EQ(a.m_Geometry.m_Vertices[i].m_vNormal, b.m_Geometry.m_Vertices[i].m_vNormal) << i;
	}
	ASSERT_EQ(a.m_Materials.size(), b.m_Materials.size());
	for (size_t i = 0; i < a.m_Materials.size(); ++i) {
		EXPECT_NEAR(a.m_Materials[i].m_Material.Diffuse.r, b.m_Materials[i].m_Material.Diffuse.r, 1e-6f);
		EXPECT_NEAR(a.m_Materials[i].m_Material.Power, b.m_Materials[i].m_Material.Power, 1e-4f);
	}
}

TEST(XFileTest, ReadsTheTestFilesOfEveryForm) {
	// A cube has 24 vertices here rather than 8, four for each of its six sides, and two triangles
	// a side make the 12 faces.
	struct {
		const char* m_Name;
		uint32_t m_nVertices;
		uint32_t m_nFaces;
		size_t m_nSubsets;
	} cases[] = {
	    {"test_cube_text.x", 24, 12, 1},
	    {"test_cube_binary.x", 24, 12, 1},
	    {"test_cube_compressed.x", 24, 12, 1},
	    {"kwxport_test_cubewithvcolors.x", 24, 12, 3},
	    {"test.x", 24, 12, 1},
	};
	for (const auto& c : cases) {
		CXFileMesh mesh;
		std::string error;
		ASSERT_TRUE(LoadXFile(TestFile(c.m_Name), &mesh, &error)) << c.m_Name << ": " << error;
		EXPECT_EQ(mesh.m_Geometry.GetNumVertices(), c.m_nVertices) << c.m_Name;
		EXPECT_EQ(mesh.m_Geometry.GetNumFaces(), c.m_nFaces) << c.m_Name;
		EXPECT_EQ(mesh.m_Geometry.m_Subsets.size(), c.m_nSubsets) << c.m_Name;
		EXPECT_EQ(mesh.m_Materials.size(), c.m_nSubsets) << c.m_Name;
	}
}

TEST(XFileTest, TextBinaryAndCompressedCubesAreTheSame) {
	CXFileMesh text, binary, compressed;
	std::string error;
	ASSERT_TRUE(LoadXFile(TestFile("test_cube_text.x"), &text, &error));
	ASSERT_TRUE(LoadXFile(TestFile("test_cube_binary.x"), &binary, &error));
	ASSERT_TRUE(LoadXFile(TestFile("test_cube_compressed.x"), &compressed, &error));
	ExpectSameGeometry(text, binary);
	ExpectSameGeometry(text, compressed);
	// The root frame swaps y and z: the first vertex (-1,-1,1) lands at (-1,1,-1).
	EXPECT_EQ(text.m_Geometry.m_Vertices[0].m_vPos, CVector3(-1, 1, -1));
	EXPECT_NEAR(text.m_Materials[0].m_Material.Diffuse.r, 0.639216f, 1e-6f);
	EXPECT_NEAR(text.m_Materials[0].m_Material.Power, 96.07843f, 1e-4f);
	EXPECT_NEAR(text.m_Materials[0].m_Material.Specular.g, 0.498039f, 1e-6f);
}

TEST(XFileTest, KeepsTexturesAndVertexColours) {
	CXFileMesh mesh;
	std::string error;
	ASSERT_TRUE(LoadXFile(TestFile("test.x"), &mesh, &error));
	// The texture path is expected just as the file spells it, with its folder part and
	// backslashes.
	EXPECT_EQ(mesh.m_Materials[0].m_TextureFile, ".\\test.png");
	EXPECT_FALSE(mesh.m_Geometry.m_bHasVertexColors);
	ASSERT_TRUE(LoadXFile(TestFile("kwxport_test_cubewithvcolors.x"), &mesh, &error));
	EXPECT_TRUE(mesh.m_Geometry.m_bHasVertexColors);
	EXPECT_EQ(mesh.m_Materials[1].m_TextureFile, "C:\\code\\sourceforge\\kwxport\\trunkMerged\\test\\data\\top.tga");
	bool sawRed = false;
	// The colour is packed with alpha in the top byte, then red, green and blue, so this value is
	// opaque red.
	for (const CMeshVertex& v : mesh.m_Geometry.m_Vertices) sawRed |= v.m_nColor == 0xFFFF0000u;
	EXPECT_TRUE(sawRed);
}

TEST(XFileTest, SkinWeightsPointingOutsideTheMeshDoNoHarm) {
	CXFileMesh mesh;
	std::string error;
	// Either outcome is accepted: a refusal must give a reason, and a load must still yield the
	// whole cube with every index inside the vertex array.
	if (LoadXFile(TestFile("malformed_skinweights_oob.x"), &mesh, &error)) {
		EXPECT_EQ(mesh.m_Geometry.GetNumFaces(), 12u);
		for (uint32_t index : mesh.m_Geometry.m_Indices) EXPECT_LT(index, mesh.m_Geometry.GetNumVertices());
	} else {
		EXPECT_FALSE(error.empty());
	}
}

TEST(XFileTest, EveryTestFileLoadsOrIsRefusedWithAReason) {
	for (const auto& entry : std::filesystem::directory_iterator(std::string(MG_TESTDATA_DIR) + "/x")) {
		CXFileMesh mesh;
		std::string error;
		if (LoadXFile(entry.path().string(), &mesh, &error)) {
			for (uint32_t index : mesh.m_Geometry.m_Indices) ASSERT_LT(index, mesh.m_Geometry.GetNumVertices());
		} else {
			EXPECT_FALSE(error.empty()) << entry.path();
			EXPECT_EQ(mesh.m_Geometry.GetNumFaces(), 0u);
		}
	}
}

TEST(XFileTest, PolygonsBecomeFansAndFacesGroupByMaterial) {
	// Red stands outside the mesh and is used by name in the material list, while Blue is defined
	// in place. The list 1,0,1,0 gives one material number per face, so both kinds of entry must
	// take their number from their position in the list.
	const std::string file = XText(R"(
Material Red { 1;0;0;1;; 5; 0;0;0;; 0.2;0;0;; TextureFilename { "red.png"; } }
Mesh {
 6; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 2;0;0;, 2;1;0;;
 4;
 3;0,1,2;, 4;0,1,2,3;, 5;0,1,4,5,2;, 3;1,4,5;;
 MeshMaterialList { 2; 4; 1,0,1,0;; { Red } Material Blue { 0;0;1;1;; 1; 0;0;0;; 0;0;0;; } }
})");
	CXFileMesh mesh;
	std::string error;
	ASSERT_TRUE(Parse(file, &mesh, &error)) << error;
	ASSERT_EQ(mesh.m_Materials.size(), 2u);
	EXPECT_EQ(mesh.m_Materials[0].m_Material.Diffuse.r, 1.0f);
	EXPECT_EQ(mesh.m_Materials[0].m_Material.Emissive.r, 0.2f);
	EXPECT_EQ(mesh.m_Materials[0].m_TextureFile, "red.png");
	EXPECT_EQ(mesh.m_Materials[1].m_Material.Diffuse.b, 1.0f);
	ASSERT_EQ(mesh.m_Geometry.m_Subsets.size(), 2u);
	// Faces 1 (2 triangles) and 3 (1) use Red; faces 0 (1) and 2 (3) use Blue.
	EXPECT_EQ(mesh.m_Geometry.m_Subsets[0].m_nFaceStart, 0u);
	EXPECT_EQ(mesh.m_Geometry.m_Subsets[0].m_nFaceCount, 3u);
	EXPECT_EQ(mesh.m_Geometry.m_Subsets[1].m_nFaceStart, 3u);
	EXPECT_EQ(mesh.m_Geometry.m_Subsets[1].m_nFaceCount, 4u);
	// A polygon of n corners becomes n - 2 triangles around its first corner. Face 2, with corners
	// 0,1,4,5,2, gives (0,1,4), (0,4,5) and (0,5,2). Triangles are ordered by material first and
	// by file order within a material, hence faces 1, 3, 0, 2.
	std::vector<CVector3> corners;
	for (uint32_t index : mesh.m_Geometry.m_Indices) corners.push_back(mesh.m_Geometry.m_Vertices[index].m_vPos);
	const std::vector<CVector3> expected = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0},  // face 1
	                                        {1, 0, 0}, {2, 0, 0}, {2, 1, 0},                                   // face 3
	                                        {0, 0, 0}, {1, 0, 0}, {1, 1, 0},                                   // face 0
	                                        {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0},  // face 2
	                                        {0, 0, 0}, {2, 1, 0}, {1, 1, 0}};
	EXPECT_EQ(corners, expected);
}

TEST(XFileTest, CornersWithDifferentNormalsBecomeSeparateVertices) {
	const std::string file = XText(R"(
Mesh {
 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
 2; 3;0,1,2;, 3;0,2,3;;
 MeshNormals { 2; 0;0;-1;, 0;0;2;; 2; 3;0,0,0;, 3;1,1,1;; }
 MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; }
})");
	CXFileMesh mesh;
	std::string error;
	ASSERT_TRUE(Parse(file, &mesh, &error)) << error;
	// Vertices 0 and 2 appear with both normals.
	EXPECT_EQ(mesh.m_Geometry.GetNumVertices(), 6u);
	// The mesh names no material, yet one is expected, with an opaque diffuse colour.
	ASSERT_EQ(mesh.m_Materials.size(), 1u);
	EXPECT_EQ(mesh.m_Materials[0].m_Material.Diffuse.a, 1.0f);
	const CMeshGeometry& g = mesh.m_Geometry;
	// Index 3 is the first corner of the second triangle. It shares position 0 with the first
	// triangle but uses normal 1, written as (0,0,2) and expected at unit length.
	const CMeshVertex& second = g.m_Vertices[g.m_Indices[3]];
	EXPECT_EQ(second.m_vPos, CVector3(0, 0, 0));
	EXPECT_EQ(second.m_vNormal, CVector3(0, 0, 1));
	EXPECT_EQ(g.m_Vertices[g.m_Indices[0]].m_vNormal, CVector3(0, 0, -1));
	EXPECT_EQ(g.m_Vertices[g.m_Indices[5]].m_fU, 0.0f);
	EXPECT_EQ(g.m_Vertices[g.m_Indices[5]].m_fV, 1.0f);
}

TEST(XFileTest, NestedFrameTransformsApplyInnerFirst) {
	const std::string file = XText(R"(
Frame Outer {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
 Frame Inner {
  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }
  Mesh { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;; }
 }
 Mesh { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } } }
})");
	CXFileMesh mesh;
	std::string error;
	ASSERT_TRUE(Parse(file, &mesh, &error)) << error;
	ASSERT_EQ(mesh.m_Geometry.GetNumFaces(), 2u);
	ASSERT_EQ(mesh.m_Materials.size(), 2u);
	EXPECT_EQ(mesh.m_Materials[1].m_Material.Diffuse.g, 1.0f);
	const CMeshGeometry& g = mesh.m_Geometry;
	// The inner frame doubles and the outer one moves by 10, so x = 1 becomes 2 and then 12. The
	// other order would give (1 + 10) * 2 = 22.
	EXPECT_EQ(g.m_Vertices[g.m_Indices[0]].m_vPos, CVector3(12, 0, 0));
	EXPECT_EQ(g.m_Vertices[g.m_Indices[1]].m_vPos, CVector3(10, 2, 0));
	// The mesh directly under Outer is only moved, so its x = 1 gives 11. Its corners start at
	// index 3 because the inner mesh comes first in the file.
	EXPECT_EQ(g.m_Vertices[g.m_Indices[3]].m_vPos, CVector3(11, 0, 0));
	EXPECT_EQ(g.m_Subsets[1].m_nFaceStart, 1u);
}

TEST(XFileTest, ReadsBinaryWithDoublePrecisionFloats) {
	CBinaryWriter w("0064");
	w.Name("Mesh");
	w.Open();
	w.Ints({3});
	w.Doubles({0.5, 0, 0, 0, 0.25, 0, 0, 0, 1e-3});
	// One list spans several fields: one face, three corners, then the corners 0, 1 and 2. The
	// reader has to carry on inside a list when it moves to the next field.
	w.Ints({1, 3, 0, 1, 2});
	w.Close();
	CXFileMesh mesh;
	std::string error;
	ASSERT_TRUE(Parse(w.m_Bytes, &mesh, &error)) << error;
	ASSERT_EQ(mesh.m_Geometry.GetNumFaces(), 1u);
	EXPECT_EQ(mesh.m_Geometry.m_Vertices[1].m_vPos, CVector3(0, 0.25f, 0));
	EXPECT_EQ(mesh.m_Geometry.m_Vertices[2].m_vPos, CVector3(0, 0, 1e-3f));
}

TEST(XFileTest, CompressedBlocksUseThePreviousOutputAsDictionary) {
	std::string body;
	body += "Mesh {\n 300;\n";
	// A comma separates vertices and a second semicolon ends the list. With at least 17 characters
	// a line the 300 vertices alone exceed 5000 bytes, so blocks of 1000 bytes make several blocks
	// that need a dictionary.
	for (int i = 0; i < 300; ++i) body += " " + std::to_string(i) + ".5;0.25;-1.0;" + (i + 1 < 300 ? "," : ";") + "\n";
	body += " 100;\n";
	for (int i = 0; i < 100; ++i)
		body += " 3;" + std::to_string(i * 3) + "," + std::to_string(i * 3 + 1) + "," + std::to_string(i * 3 + 2) +
		        ";" + (i + 1 < 100 ? "," : ";") + "\n";
	body += "}\n";
	const std::string plain = XText(body);
	CXFileMesh expected, actual;
	std::string error;
	ASSERT_TRUE(Parse(plain, &expected, &error)) << error;
	ASSERT_TRUE(Parse(Compress(plain, "tzip", 1000), &actual, &error)) << error;
	ExpectSameGeometry(expected, actual);
	EXPECT_EQ(actual.m_Geometry.GetNumFaces(), 100u);

	std::string damaged = Compress(plain, "tzip", 1000);
	// XOR with a non-zero value is sure to change the byte, and the middle of the file lies well
	// past the headers at its start.
	damaged[damaged.size() / 2] ^= 0x55;
	EXPECT_FALSE(Parse(damaged, &actual, &error));
	EXPECT_FALSE(error.empty());
}

TEST(XFileTest, IndicesAreNotLimitedTo16Bits) {
	// 23000 triangles with corners of their own need 69000 vertices, more than the 65536 that 16
	// bits can number. Cut to 16 bits, the last index 68999 would become 3463.
	const int triangles = 23000;
	std::string body = "Mesh {\n" + std::to_string(triangles * 3) + ";\n";
	for (int i = 0; i < triangles * 3; ++i) body += std::to_string(i) + ";0;" + std::to_string(i % 3) + ";,";
	// Every entry was written with a trailing comma; turning the last one into a semicolon closes
	// the list.
	body.back() = ';';
	body += "\n" + std::to_string(triangles) + ";\n";
	for (int i = 0; i < triangles; ++i)
		body += "3;" + std::to_string(i * 3) + "," + std::to_string(i * 3 + 1) + "," + std::to_string(i * 3 + 2) + ";,";
	body.back() = ';';
	body += "}\n";
	CXFileMesh mesh;
	std::string error;
	ASSERT_TRUE(Parse(XText(body), &mesh, &error)) << error;
	EXPECT_EQ(mesh.m_Geometry.GetNumVertices(), static_cast<uint32_t>(triangles * 3));
	const uint32_t last = mesh.m_Geometry.m_Indices.back();
	EXPECT_EQ(last, static_cast<uint32_t>(triangles * 3 - 1));
	EXPECT_EQ(mesh.m_Geometry.m_Vertices[last].m_vPos, CVector3(static_cast<float>(triangles * 3 - 1), 0, 2));
}

TEST(XFileTest, RefusesBrokenFilesWithAReason) {
	std::string deep;
	for (int i = 0; i < 200; ++i) deep += "Frame {";
	// The first 17 characters are the 16-byte header and the separator after it. They are dropped
	// because the header belongs once at the very start, before the outermost frame.
	deep += CubeXText().substr(17);
	for (int i = 0; i < 200; ++i) deep += "}";
	CBinaryWriter badToken("0032");
	badToken.U16(0x99);
	CBinaryWriter hugeList("0032");
	hugeList.U16(7);
	// The list claims 0x40000000 floats and holds none. At four bytes each that is 4 GiB, a size
	// that wraps to 0 in 32 bits, so a check of count times size in that width would let it pass.
	hugeList.U32(0x40000000u);
	const struct {
		const char* m_What;
		// A std::string rather than a C string, since the binary and compressed cases contain zero
		// bytes that would end a C string early.
		std::string m_Bytes;
	} cases[] = {
	    {"empty", ""},
	    {"not a mesh file", "hello world, this is not a mesh"},
	    {"unknown format", "xof 0303abcd0032 Mesh { }"},
	    {"unknown float size", "xof 0303txt 0016 Mesh { }"},
	    {"no mesh", XText("Header { 1; 0; 1; }")},
	    {"vertex count beyond the file", XText("Mesh { 1000000; 0;0;0;; 0;; }")},
	    {"face count beyond the file", XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 4000000000; 3;0,1,2;; }")},
	    {"corner count beyond the file", XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 99999999;0,1,2;; }")},
	    {"vertex index out of range", XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }")},
	    {"negative index", XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,-1,2;; }")},
	    {"normal index out of range",
	     XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }")},
	    {"normal faces differ",
	     XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }")},
	    {"material index out of range",
	     XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; } }")},
	    {"colour index out of range",
	     XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshVertexColors { 1; 7;1;0;0;1;; } }")},
	    {"word where a number belongs", XText("Mesh { 3; 0;zero;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }")},
	    {"unterminated string", XText("Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.png }}")},
	    {"deep nesting", XText(deep)},
	    {"unknown binary token", badToken.m_Bytes},
	    {"float list beyond the file", hugeList.m_Bytes},
	    {"compressed without blocks", "xof 0303tzip0032"},
	    {"compressed block beyond the file", std::string("xof 0303tzip0032\x10\0\0\0\xff\x00\xff\x7f"
	                                                     "CK",
	                                                     24)},
	};
	for (const auto& c : cases) {
		CXFileMesh mesh;
		std::string error;
		EXPECT_FALSE(Parse(c.m_Bytes, &mesh, &error)) << c.m_What;
		EXPECT_FALSE(error.empty()) << c.m_What;
		// The mesh must be empty even when the fault comes late: with a bad material index the
		// vertices and faces have already been read by then.
		EXPECT_EQ(mesh.m_Geometry.GetNumFaces(), 0u) << c.m_What;
		EXPECT_TRUE(mesh.m_Materials.empty()) << c.m_What;
	}
}

TEST(XFileTest, EveryTruncationOfAFileIsRefusedOrSafe) {
	std::vector<std::string> files = {CubeXText()};
	for (const char* name : {"test_cube_binary.x", "test_cube_compressed.x"}) {
		std::vector<uint8_t> bytes;
		// Binary mode keeps the bytes as stored; text mode may translate line ends on some
		// platforms and spoil the tokens and compressed blocks.
		std::ifstream in(TestFile(name), std::ios::binary);
		files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	for (const std::string& file : files) {
		// Tries every length from 0 to one byte short of the whole file. A prefix may still load
		// if the cut removes nothing essential, so success is allowed as long as the indices stay
		// in range.
		for (size_t length = 0; length < file.size(); ++length) {
			CXFileMesh mesh;
			std::string error;
			if (!Parse(file.substr(0, length), &mesh, &error)) {
				ASSERT_FALSE(error.empty()) << length;
				continue;
			}
			for (uint32_t index : mesh.m_Geometry.m_Indices) ASSERT_LT(index, mesh.m_Geometry.GetNumVertices());
		}
	}
}

}  // namespace
