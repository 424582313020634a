// How the mesh reader takes the numbers of a text mesh: the usual spellings
// (plain decimals and whole numbers) are read in place, every other spelling
// through the general number reader, and both must give what the general
// reader gives, down to the last bit of the float.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "resource/XFile.h"
#include "resource/XFileTokens.h"

namespace {

bool ParseText(const std::string& body, CXFileMesh* out, std::string* error) {
	const std::string bytes = "xof 0303txt 0032\n" + body;
	return ParseXFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

// One triangle whose first vertex has x written as given.
std::string TriangleWithX(const std::string& x) {
	return "Mesh {\n3;\n" + x + ";0.0;0.0;,\n1.0;0.0;0.0;,\n0.0;1.0;0.0;;\n1;\n3;0,1,2;;\n}\n";
}

uint32_t Bits(float value) {
	uint32_t bits;
	std::memcpy(&bits, &value, sizeof(bits));
	return bits;
}

TEST(XFileNumberTest, EverySpellingOfACoordinateGivesTheNearestFloat) {
	const struct {
		const char* m_Spelling;
		float m_fValue;
	} cases[] = {
	    {"1.5", 1.5f},
	    {"-2.250000", -2.25f},
	    {"7", 7.0f},
	    {"007", 7.0f},
	    {"1.", 1.0f},
	    {"0.1", 0.1f},
	    {"0.333333", 0.333333f},
	    {"-0.000001", -0.000001f},
	    {"1.0000000000000000000001", 1.0f},  // more fraction digits than a double holds
	    {"0.30000000000000004441", 0.3f},    // more digits than a 64-bit integer holds
	    {"12345678901234567890", 1.2345678901234567e19f},
	    {"9007199254740993", 9007199254740992.0f},  // beyond the exact doubles
	    {"0.0000000000000000000000001", 1e-25f},    // a power of ten no double holds exactly
	    {"+3.5", 3.5f},
	    {".5", 0.5f},
	    {"-.5", -0.5f},
	    {"1.5e2", 150.0f},
	    {"2E-3", 0.002f},
	    {"1.5#note", 1.5f},  // the number is read as far as it goes
	    {"4x", 4.0f},
	};
	for (const auto& c : cases) {
		CXFileMesh mesh;
		std::string error;
		ASSERT_TRUE(ParseText(TriangleWithX(c.m_Spelling), &mesh, &error)) << c.m_Spelling << ": " << error;
		ASSERT_EQ(mesh.m_Geometry.GetNumVertices(), 3u) << c.m_Spelling;
		EXPECT_EQ(Bits(mesh.m_Geometry.m_Vertices[0].m_vPos.x), Bits(c.m_fValue))
		    << c.m_Spelling << " gave " << mesh.m_Geometry.m_Vertices[0].m_vPos.x;
	}
}

TEST(XFileNumberTest, CountsAndIndicesInEverySpellingAreTakenOrRefusedAlike) {
	const struct {
		const char* m_Faces;     // the face list of a three-vertex mesh
		const char* m_Refusal;   // empty when the mesh loads
		uint32_t m_nLastCorner;  // the position the third corner of the first face takes
	} cases[] = {
	    {"1;3;0,1,2;;", "", 2},
	    {"01;003;0,01,002;;", "", 2},
	    {"1.0;3.0;0.0,1.0,2.0;;", "", 2},
	    {"+1;+3;+0,+1,+2;;", "", 2},
	    {"1;3;0,1,2.9;;", "", 2},  // an index with a fraction counts as its whole part
	    {"1;3;0,1,0;;", "", 0},
	    {"1;3;0,1,3;;", "vertex index out of range", 0},
	    {"1;3;0,1,-1;;", "vertex index out of range", 0},
	    {"1;3;0,1,4294967296;;", "vertex index out of range", 0},
	    {"1;3;0,1,9999999999;;", "vertex index out of range", 0},
	    {"1.5;3;0,1,2;;", "the count of faces is larger than the file holds", 0},
	    {"-1;3;0,1,2;;", "the count of faces is larger than the file holds", 0},
	    {"4000000000;3;0,1,2;;", "the count of faces is larger than the file holds", 0},
	    {"999999999;3;0,1,2;;", "the count of faces is larger than the file holds", 0},
	    {"1;999999999;0,1,2;;", "the count of face corners is larger than the file holds", 0},
	    {"1;3;0,1,x;;", "a number was expected", 0},
	    {"1;3;0,1;;", "a number was expected", 0},
	};
	for (const auto& c : cases) {
		const std::string body =
		    std::string("Mesh {\n3;\n0.0;0.0;0.0;,\n1.0;0.0;0.0;,\n0.0;1.0;0.0;;\n") + c.m_Faces + "\n}\n";
		CXFileMesh mesh;
		std::string error;
		const bool loaded = ParseText(body, &mesh, &error);
		if (*c.m_Refusal) {
			EXPECT_FALSE(loaded) << c.m_Faces;
			EXPECT_EQ(error, c.m_Refusal) << c.m_Faces;
			continue;
		}
		ASSERT_TRUE(loaded) << c.m_Faces << ": " << error;
		ASSERT_EQ(mesh.m_Geometry.GetNumFaces(), 1u) << c.m_Faces;
		const CVector3 corner = mesh.m_Geometry.m_Vertices[mesh.m_Geometry.m_Indices[2]].m_vPos;
		const CVector3 expected[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
		EXPECT_EQ(corner.x, expected[c.m_nLastCorner].x) << c.m_Faces;
		EXPECT_EQ(corner.y, expected[c.m_nLastCorner].y) << c.m_Faces;
	}
}

// Where the standard library has no from_chars for doubles the C library reads
// the numbers: it must take the same spellings as far and to the same bits.
TEST(XFileNumberTest, TheCLibraryReadsEverySpellingAsTheGeneralReaderDoes) {
	const char* const spellings[] = {
	    "1.5",
	    "-2.250000",
	    "007",
	    "1.",
	    ".5",
	    "-.5",
	    "1.5e2",
	    "2E-3",
	    "1e",
	    "1e+",
	    "1.5#note",
	    "4x",
	    "0.1",
	    "1e400",
	    "-1e400",
	    "1e-400",
	    "1e-310",
	    "inf",
	    "-Infinity",
	    "nan",
	    "0x10",
	    "-0x1p3",
	    "0X",
	    "-",
	    ".",
	    "-.",
	    "e5",
	    "x",
	    "12345678901234567890",
	    "0.30000000000000004441",
	};
	for (const char* spelling : spellings) {
		const char* last = spelling + std::strlen(spelling);
		double expected = 0.0;
		const auto result = std::from_chars(spelling, last, expected);
		const bool taken = result.ec == std::errc() || result.ec == std::errc::result_out_of_range;
		if (result.ec == std::errc::result_out_of_range) expected = HUGE_VAL;
		double got = 0.0;
		ASSERT_EQ(ReadGeneralNumberByCLibrary(spelling, last, &got), taken) << spelling;
		if (!taken) continue;
		if (std::isnan(expected)) {
			EXPECT_TRUE(std::isnan(got)) << spelling;
		} else {
			// Bitwise, so that -0 and 0 differ.
			// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
			EXPECT_EQ(std::memcmp(&got, &expected, sizeof(got)), 0)
			    << spelling << " gave " << got << ", not " << expected;
		}
	}
}

}  // namespace
