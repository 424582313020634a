/*
 * Loads pictures, meshes and sounds from the content directory through the game's own readers and
 * holds their pixels, materials and samples against fixed bounds. Two helpers fetch a picture or a
 * sound's samples and record any failure themselves, so the tests deal only with decoded data. The
 * tests share nothing but the content root and may run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "resource/WavReader.h"
#include "resource/XFile.h"

// The fire family's content as the game reads it: the flame sheet's cells, the boards' sizes, the
// meshes' materials, and sounds that start and end without a click (the crackle runs on round its loop).

namespace {

const std::string kRoot = MG_CONTENT_DIR;

// A failed load is recorded with EXPECT, since gtest's ASSERT macros need a void function; the
// caller then gets the image as the loader left it.
CImage LoadPicture(const std::string& relative) {
	CImage image;
	std::string error;
	EXPECT_TRUE(LoadImageFile(kRoot + "/" + relative, &image, &error)) << relative << ": " << error;
	return image;
}

// Returns no samples if the file does not open. A wrong format is recorded but does not stop the
// decoding, which takes the data as 16-bit either way.
std::vector<int> LoadMono(const std::string& relative) {
	WavReader reader;
	std::vector<int> samples;
	if (reader.Open(kRoot + "/" + relative) != WavReader::kOk) {
		ADD_FAILURE() << relative << " does not open";
		return samples;
	}
	const CWaveFormat format = *reader.GetFormat();
	EXPECT_EQ(format.m_nChannels, 1) << relative << ": a sound placed in the world is mono";
	EXPECT_EQ(format.m_nBitsPerSample, 16);
	EXPECT_EQ(format.m_nSamplesPerSec, 44100u);
	std::vector<uint8_t> bytes(reader.GetDataSize());
	uint32_t got = 0;
	reader.Read(static_cast<uint32_t>(bytes.size()), bytes.data(), &got);
	// Joins little-endian byte pairs; the cast restores the sign, so FF FF becomes 65535 and then
	// -1. Testing i + 1 against got leaves out an odd last byte and anything that was not read.
	for (uint32_t i = 0; i + 1 < got; i += 2) samples.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
	return samples;
}

TEST(FireContent, TheFlameSheetHoldsSixteenDifferentCellsWithClearRims) {
	const CImage sheet = LoadPicture("Texture/CampFire.png");
	ASSERT_EQ(sheet.m_nWidth, 512);
	ASSERT_EQ(sheet.m_nHeight, 512);
	std::vector<std::vector<int>> alphas(16);
	for (int cell = 0; cell < 16; ++cell) {
		SCOPED_TRACE(cell);
		// Cells run row by row, four to a row: cell 6 starts at left 256, top 128.
		const int left = (cell % 4) * 128, top = (cell / 4) * 128;
		int solid = 0, rim = 0, clearAbove = 0;
		for (int y = 0; y < 128; ++y) {
			for (int x = 0; x < 128; ++x) {
				const int a = sheet.At(left + x, top + y)[3];
				alphas[static_cast<size_t>(cell)].push_back(a);
				if (a > 200) ++solid;
				if ((x < 2 || y < 2 || x >= 126 || y >= 126) && a != 0) ++rim;
				// The top eight rows hold 1024 pixels, so the bound of 900 below lets the tips
				// touch at most 123 of them.
				if (y < 8 && a == 0) ++clearAbove;
			}
		}
		EXPECT_GT(solid, 3000) << "a broad flame fills the cell";
		EXPECT_EQ(rim, 0) << "no cell may bleed into its neighbour";
		EXPECT_GT(clearAbove, 900) << "the flame's tips stay inside the cell";
		// The flame stands on the cell's bottom: the hearth row is lit across the middle.
		EXPECT_GT(sheet.At(left + 64, top + 124)[3], 150);
	}
	for (int cell = 0; cell < 16; ++cell) {
		const std::vector<int>& a = alphas[static_cast<size_t>(cell)];
		// The modulo pairs cell 15 with cell 0, so the step that restarts the animation is held to
		// the same bounds.
		const std::vector<int>& b = alphas[static_cast<size_t>((cell + 1) % 16)];
		int differ = 0;
		for (size_t i = 0; i < a.size(); ++i) differ += std::abs(a[i] - b[i]) > 40 ? 1 : 0;
		EXPECT_GT(differ, 300) << "cells " << cell << " and " << (cell + 1) % 16
		                       << " look alike: the flame would not move";
		EXPECT_LT(differ, 6000) << "cells " << cell << " and " << (cell + 1) % 16
		                        << " jump: the flame would flicker apart";
	}
}

TEST(FireContent, HintBoardsAreTheSizeTheirBlocksAskFor) {
	for (const char* name :
	     {"Texture/BoardFire.png", "Texture/BoardButton.png", "Texture/BoardLever.png", "Texture/BoardPool.png"}) {
		SCOPED_TRACE(name);
		const CImage board = LoadPicture(name);
		EXPECT_EQ(board.m_nWidth, 512);
		EXPECT_EQ(board.m_nHeight, 256);
		EXPECT_EQ(board.At(256, 128)[3], 255) << "the paper is opaque";
		EXPECT_EQ(board.At(0, 0)[3], 0) << "the corners are rounded off";
	}
}

TEST(FireContent, EveryMeshHasTexturedMaterials) {
	for (const char* name : {"FireHearth.x", "FireHit.x", "ButtonBase.x", "ButtonTop.x", "ButtonHit.x", "LeverBase.x",
	                         "LeverArm.x", "LeverHit.x", "BoardStand.x", "BoardHit.x"}) {
		SCOPED_TRACE(name);
		CXFileMesh mesh;
		std::string error;
		// A mesh that fails to load ends the whole test, leaving the names after it unchecked.
		ASSERT_TRUE(LoadXFile(kRoot + "/Xfile/" + name, &mesh, &error)) << error;
		EXPECT_GT(mesh.m_Geometry.GetNumFaces(), 0u);
		ASSERT_FALSE(mesh.m_Materials.empty());
		for (const CXMaterial& material : mesh.m_Materials) {
			// Checked apart from the path: an empty name would leave just the Xfile directory,
			// which exists, and the next check would pass.
			EXPECT_FALSE(material.m_TextureFile.empty());
			EXPECT_TRUE(std::filesystem::exists(kRoot + "/Xfile/" + material.m_TextureFile)) << material.m_TextureFile;
		}
	}
}

TEST(FireContent, TheCrackleRunsFromItsEndIntoItsStartWithoutAClick) {
	const std::vector<int> loop = LoadMono("Sound/FireCrackle.wav");
	ASSERT_GT(loop.size(), 44100u * 2);
	std::vector<int> steps;
	for (size_t i = 1; i < loop.size(); ++i) steps.push_back(std::abs(loop[i] - loop[i - 1]));
	std::sort(steps.begin(), steps.end());
	// The step that 99 percent of the sorted steps do not exceed: 88200 steps give index 87318.
	// The few sharpest crackles thus cannot excuse a jump at the seam.
	const int typical = steps[steps.size() * 99 / 100];
	EXPECT_LE(std::abs(loop.front() - loop.back()), typical) << "the seam jumps more than the sound itself does";
	// Heard all the way round: no quarter second of the loop falls quiet.
	for (size_t start = 0; start + 11025 <= loop.size(); start += 11025) {
		// Root mean square over 11025 samples; a remainder shorter than that at the loop's end is
		// not measured.
		double sum = 0.0;
		for (size_t i = start; i < start + 11025; ++i) sum += static_cast<double>(loop[i]) * loop[i];
		EXPECT_GT(std::sqrt(sum / 11025.0), 800.0) << "quiet at " << static_cast<double>(start) / 44100.0 << " s";
	}
}

TEST(FireContent, TheSwitchSoundsAreShortAndEndInSilence) {
	for (const char* name : {"Sound/SwitchClick.wav", "Sound/LeverPull.wav", "Sound/LeverThud.wav"}) {
		SCOPED_TRACE(name);
		const std::vector<int> samples = LoadMono(name);
		// Needed before back() and the dereferenced max_element, neither of which is valid on an
		// empty vector.
		ASSERT_FALSE(samples.empty());
		EXPECT_LT(samples.size(), 44100u) << "an effect, not a tune";
		EXPECT_EQ(samples.back(), 0);
		// Compares by magnitude so that a trough counts as much as a crest: of 15000 and -20000 it
		// picks -20000, and the outer abs makes the peak 20000.
		const int peak = std::abs(
		    *std::max_element(samples.begin(), samples.end(), [](int a, int b) { return std::abs(a) < std::abs(b); }));
		EXPECT_GT(peak, 16000) << "loud enough to be heard";
		EXPECT_LT(peak, 32000) << "no clipping";
	}
}

}  // namespace
