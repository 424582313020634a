#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Image.h"

// The lettered pictures are cut apart by fixed rectangles (Data/Title.txt,
// Data/Game.txt). Each piece must be inside its own rectangle, leave a clear
// rim so that filtering at the sprite's edge shows no cut, and nothing may
// lie outside the pieces.

namespace {

struct CPiece {
	const char* m_pName;
	int m_nLeft, m_nTop, m_nRight, m_nBottom;
};

const CPiece kTitlePieces[] = {
    {"title", 0, 0, 600, 200},
    {"start selected", 0, 210, 240, 270},
    {"start unselected", 240, 210, 480, 270},
    {"options selected", 0, 270, 240, 330},
    {"options unselected", 240, 270, 480, 330},
    {"exit selected", 0, 330, 240, 390},
    {"exit unselected", 240, 330, 480, 390},
    {"continue selected", 480, 210, 720, 270},
    {"continue unselected", 720, 210, 960, 270},
    {"version", 0, 400, 512, 448},
};
// The options screen and the pause menu cut these out (OptionsScreen.cpp, PauseMenu.cpp).
const CPiece kMenuPieces[] = {
    {"options panel", 0, 0, 480, 440},      {"pause panel", 500, 280, 780, 500},
    {"Options heading", 500, 0, 800, 64},   {"Keys heading", 500, 70, 800, 134},
    {"Paused heading", 500, 140, 800, 204}, {"chosen row's marker", 500, 220, 532, 260},
};
const CPiece kResultPieces[] = {
    {"stage clear", 0, 0, 512, 160},
    {"game clear", 0, 192, 512, 352},
};

CImage Load(const char* relative) {
	CImage image;
	std::string error;
	EXPECT_TRUE(LoadImageFile(std::string(MG_CONTENT_DIR) + "/" + relative, &image, &error))
	    << relative << ": " << error;
	return image;
}

bool Inside(const CPiece& piece, int x, int y) {
	return x >= piece.m_nLeft && x < piece.m_nRight && y >= piece.m_nTop && y < piece.m_nBottom;
}

struct CPieceStats {
	int m_nSolid = 0;           // pixels with alpha above one half
	int m_nRim = 0;             // pixels with any alpha on the piece's outermost pixel ring
	double m_fLuminance = 0.0;  // mean luminance of the solid pixels
};

CPieceStats Measure(const CImage& image, const CPiece& piece) {
	CPieceStats stats;
	double sum = 0.0;
	for (int y = piece.m_nTop; y < piece.m_nBottom; ++y) {
		for (int x = piece.m_nLeft; x < piece.m_nRight; ++x) {
			const uint8_t* p = image.At(x, y);
			const bool rim =
			    x == piece.m_nLeft || y == piece.m_nTop || x == piece.m_nRight - 1 || y == piece.m_nBottom - 1;
			if (rim && p[3] > 0) ++stats.m_nRim;
			if (p[3] <= 128) continue;
			++stats.m_nSolid;
			sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
		}
	}
	if (stats.m_nSolid) stats.m_fLuminance = sum / stats.m_nSolid;
	return stats;
}

template <size_t N>
void ExpectPiecesInPlace(const CImage& image, const CPiece (&pieces)[N]) {
	for (const CPiece& piece : pieces) {
		const CPieceStats stats = Measure(image, piece);
		const int area = (piece.m_nRight - piece.m_nLeft) * (piece.m_nBottom - piece.m_nTop);
		EXPECT_GT(stats.m_nSolid, area / 20) << piece.m_pName << " is (nearly) empty";
		EXPECT_EQ(stats.m_nRim, 0) << piece.m_pName << " touches the edge of its rectangle";
	}
	int stray = 0;
	for (int y = 0; y < image.m_nHeight; ++y) {
		for (int x = 0; x < image.m_nWidth; ++x) {
			if (image.At(x, y)[3] == 0) continue;
			if (std::none_of(std::begin(pieces), std::end(pieces), [&](const CPiece& p) { return Inside(p, x, y); }))
				++stray;
		}
	}
	EXPECT_EQ(stray, 0) << "pixels outside every piece";
}

TEST(GeneratedPictures, TitleAtlasHoldsEachPieceInItsRectangle) {
	const CImage atlas = Load("Texture/TitleLogo.png");
	ASSERT_EQ(atlas.m_nWidth, 1024);
	ASSERT_EQ(atlas.m_nHeight, 512);
	ExpectPiecesInPlace(atlas, kTitlePieces);
}

TEST(GeneratedPictures, ResultAtlasHoldsBothClearPictures) {
	const CImage atlas = Load("Texture/ResultLogo03.png");
	ASSERT_EQ(atlas.m_nWidth, 512);
	ASSERT_EQ(atlas.m_nHeight, 512);
	ExpectPiecesInPlace(atlas, kResultPieces);
}

TEST(GeneratedPictures, MenuAtlasHoldsEachPieceInItsRectangle) {
	const CImage atlas = Load("Texture/Menu.png");
	ASSERT_EQ(atlas.m_nWidth, 1024);
	ASSERT_EQ(atlas.m_nHeight, 512);
	ExpectPiecesInPlace(atlas, kMenuPieces);
}

// The title is drawn with its left edge at x = 50 of the 640-pixel screen, so
// its last ten columns are never seen: the lettering must end before them.
TEST(GeneratedPictures, TitleLetteringFitsOnScreen) {
	const CImage atlas = Load("Texture/TitleLogo.png");
	ASSERT_EQ(atlas.m_nWidth, 1024);
	int hidden = 0;
	for (int y = 0; y < 200; ++y)
		for (int x = 590; x < 600; ++x)
			if (atlas.At(x, y)[3] > 0) ++hidden;
	EXPECT_EQ(hidden, 0);
}

// The menu's items are drawn from x = 400 of the 640-pixel screen: each word must end well inside its piece
// (and the screen), not run on to the piece's right side, where a longer word would be cut.
TEST(GeneratedPictures, TitleMenuWordsEndInsideTheirPieces) {
	const CImage atlas = Load("Texture/TitleLogo.png");
	ASSERT_EQ(atlas.m_nWidth, 1024);
	for (int piece = 1; piece <= 8; ++piece) {
		const CPiece& p = kTitlePieces[piece];
		int lettered = 0;
		for (int y = p.m_nTop; y < p.m_nBottom; ++y)
			for (int x = p.m_nRight - 8; x < p.m_nRight; ++x)
				if (atlas.At(x, y)[3] > 128) ++lettered;
		EXPECT_EQ(lettered, 0) << p.m_pName << " runs on to its right side";
	}
}

// The menu shows the selection only by which look it takes, so the selected
// look must be clearly the brighter one, for every item.
TEST(GeneratedPictures, SelectedMenuLookIsBrighterThanUnselected) {
	const CImage atlas = Load("Texture/TitleLogo.png");
	ASSERT_EQ(atlas.m_nWidth, 1024);
	for (int item = 0; item < 4; ++item) {
		const CPieceStats selected = Measure(atlas, kTitlePieces[1 + 2 * item]);
		const CPieceStats unselected = Measure(atlas, kTitlePieces[2 + 2 * item]);
		EXPECT_GT(selected.m_fLuminance, unselected.m_fLuminance + 40.0) << kTitlePieces[1 + 2 * item].m_pName;
	}
}

}  // namespace
