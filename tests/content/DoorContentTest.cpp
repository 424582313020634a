#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "object/Object.h"
#include "platform/Image.h"
#include "resource/XFile.h"

// The generated doors and torch as the game uses them: each leaf turns about its own origin, so the leaf must
// start there and, swung open, lie inside the corridor beyond; the flame quad shows one cell of its sheet, and
// every cell holds a frame of its own inside a clear margin.

namespace {

const std::string kRoot = MG_CONTENT_DIR;
constexpr float kCorridorHalf = 2.0f;  // corridors are 4 units between wall faces

CXFileMesh LoadMesh(const std::string& relative) {
	CXFileMesh mesh;
	std::string error;
	EXPECT_TRUE(LoadXFile(kRoot + "/" + relative, &mesh, &error)) << relative << ": " << error;
	return mesh;
}

TEST(DoorContent, LeavesTurnAboutTheirHingeAndOpenInsideTheCorridor) {
	struct SCase {
		const char* m_pMesh;
		float m_fHinge;  // the leaf offset a door block gives it (the first leaf's, or the mirror for the second)
		float m_fAngle;  // its sense of opening
		float m_fReach;  // from the hinge towards the opening's middle
	};
	const SCase cases[] = {
	    {"Xfile/DoorLeafR.x", 1.7f, 90.0f, -1.0f},
	    {"Xfile/DoorLeafL.x", -1.7f, -90.0f, 1.0f},
	    {"Xfile/KeyDoor.x", 1.1f, 90.0f, -1.0f},
	    {"Xfile/KeyDoorOpen.x", 1.1f, 90.0f, -1.0f},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pMesh);
		const CXFileMesh mesh = LoadMesh(c.m_pMesh);
		ASSERT_FALSE(mesh.m_Geometry.m_Vertices.empty());
		float nearest = 1e9f, farthest = 0.0f;
		for (const CMeshVertex& v : mesh.m_Geometry.m_Vertices) {
			nearest = std::min(nearest, v.m_vPos.x * c.m_fReach);
			farthest = std::max(farthest, v.m_vPos.x * c.m_fReach);
		}
		EXPECT_GT(nearest, -0.1f) << "the leaf reaches one way from its hinge";
		EXPECT_GT(farthest, 1.0f);
		CMatrix open;
		BuildWorldMatrix(&open, CVector3(c.m_fHinge, 0, 0), CVector3(0, c.m_fAngle, 0), CVector3(1, 1, 1));
		for (const CMeshVertex& v : mesh.m_Geometry.m_Vertices) {
			const CVector3 p = Vec3TransformCoord(v.m_vPos, open);
			ASSERT_LE(std::fabs(p.x), kCorridorHalf) << "open, the leaf stays clear of the corridor's walls";
			ASSERT_GT(p.z, -0.2f) << "and it opened away from the side it is seen from first";
		}
	}
}

TEST(DoorContent, TheFlameQuadShowsOneCellOfItsSheet) {
	const CXFileMesh mesh = LoadMesh("Xfile/TorchFlame.x");
	ASSERT_EQ(mesh.m_Materials.size(), 1u);
	EXPECT_EQ(mesh.m_Materials[0].m_TextureFile, "torchflame.png");
	float maxU = 0.0f, maxV = 0.0f;
	for (const CMeshVertex& v : mesh.m_Geometry.m_Vertices) {
		EXPECT_GE(v.m_fU, 0.0f);
		EXPECT_GE(v.m_fV, 0.0f);
		maxU = std::max(maxU, v.m_fU);
		maxV = std::max(maxV, v.m_fV);
	}
	EXPECT_FLOAT_EQ(maxU, 0.25f);
	EXPECT_FLOAT_EQ(maxV, 0.25f);
}

TEST(DoorContent, EveryCellOfTheFlameSheetHoldsItsOwnFrame) {
	CImage sheet;
	std::string error;
	ASSERT_TRUE(LoadImageFile(kRoot + "/Xfile/torchflame.png", &sheet, &error)) << error;
	ASSERT_EQ(sheet.m_nWidth, 512);
	ASSERT_EQ(sheet.m_nHeight, 512);
	constexpr int kCell = 128, kMargin = 4;
	std::vector<std::vector<uint8_t>> alphas;
	for (int cell = 0; cell < 16; ++cell) {
		SCOPED_TRACE(cell);
		const int x0 = (cell % 4) * kCell, y0 = (cell / 4) * kCell;
		int solid = 0, edge = 0;
		std::vector<uint8_t> alpha;
		for (int y = 0; y < kCell; ++y) {
			for (int x = 0; x < kCell; ++x) {
				const uint8_t a = sheet.At(x0 + x, y0 + y)[3];
				alpha.push_back(a);
				const bool inMargin = x < kMargin || y < kMargin || x >= kCell - kMargin || y >= kCell - kMargin;
				if (inMargin && a > 0) ++edge;
				if (a > 200) ++solid;
			}
		}
		EXPECT_EQ(edge, 0) << "the margin stays clear, so that filtering never reads a neighbour";
		EXPECT_GT(solid, kCell * kCell / 10) << "a flame of some body";
		EXPECT_LT(solid, kCell * kCell / 2) << "a flame, not a block";
		alphas.push_back(alpha);
	}
	// It flickers: every frame's outline differs from the next one's, the last's from the first's too.
	for (int cell = 0; cell < 16; ++cell) {
		const auto& a = alphas[static_cast<size_t>(cell)];
		const auto& b = alphas[static_cast<size_t>((cell + 1) % 16)];
		int changed = 0;
		for (size_t i = 0; i < a.size(); ++i) changed += std::abs(a[i] - b[i]) > 64;
		EXPECT_GT(changed, 100) << "cells " << cell << " and " << (cell + 1) % 16;
		EXPECT_LT(changed, kCell * kCell / 4)
		    << "cells " << cell << " and " << (cell + 1) % 16 << " flow into each other";
	}
}

}  // namespace
