#include "gimmick/Board.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GimmickWorld.h"
#include "data/SettingsFile.h"
#include "gimmick/HintPanel.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Sprite.h"
#include "resource/TextureManager.h"

using namespace gimmickworld;

namespace {

class CBoardStage : public CGimmickStage {
protected:
	CBoardStage() {
		CImage picture;
		picture.Resize(64, 32);
		std::filesystem::create_directories(m_Root.Root() / "Texture");
		EXPECT_TRUE(SaveImagePNG((m_Root.Root() / "Texture/Hint.png").string(), picture));
	}
	~CBoardStage() override { m_World.m_Sprites.SetSprite(nullptr); }

	// The opacity of the board's picture on the screen this frame (0 when it is not queued), read from the
	// screen quads the sprite queue draws.
	int PanelAlpha() {
		m_World.m_Sprites.ClearQueues();
		m_World.m_Sprites.SetSprite(new CSprite(&m_Device));
		m_Device.m_Screens.clear();
		Draw();
		m_World.m_Sprites.DrawSprites();
		m_World.m_Sprites.ClearQueues();
		if (m_Device.m_Screens.empty()) return 0;
		EXPECT_EQ(m_Device.m_Screens.size(), 1u);
		return static_cast<int>(m_Device.m_Screens.back().m_Vertices[0].color >> 24);
	}
};

TEST_F(CBoardStage, ThePictureStandsOnThePositionAndTheScaleOnlyGrowsTheCollision) {
	struct SCase {
		const char* m_pValues;  // position rotation scale width height
		CVector3 m_vPos, m_vRot;
		float m_fScale;
		float m_fWidth, m_fHeight;
	};
	const SCase cases[] = {
	    {"0,0,0 0,0,0 1,1,1 2 3", {0, 0, 0}, {0, 0, 0}, 1.0f, 2.0f, 3.0f},
	    {"4,1,-2 0,90,0 5,5,5 2 3", {4, 1, -2}, {0, 90, 0}, 5.0f, 2.0f, 3.0f},
	    {"1,0,7 0,-30,0 2,2,2 3.5 1.25", {1, 0, 7}, {0, -30, 0}, 2.0f, 3.5f, 1.25f},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pValues);
		Load(std::string("CBoard{ Texture/Hint.png 64 32 Xfile/Box.x ") + c.m_pValues + " }");
		CBoard* board = Find<CBoard>();
		ASSERT_NE(board, nullptr);
		ASSERT_NE(board->m_pQuad, nullptr);
		const CVertex* v = board->m_pQuad->m_Vertices;
		const float w = c.m_fWidth * 0.5f;
		const float expected[4][4] = {{-w, c.m_fHeight, 0, 0}, {w, c.m_fHeight, 1, 0}, {w, 0, 1, 1}, {-w, 0, 0, 1}};
		for (int i = 0; i < 4; ++i) {
			EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << "vertex " << i;
			EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << "vertex " << i;
			EXPECT_EQ(v[i].z, 0.0f);
			EXPECT_EQ(v[i].u, expected[i][2]) << "vertex " << i;
			EXPECT_EQ(v[i].v, expected[i][3]) << "vertex " << i;
			EXPECT_EQ(v[i].color, 0xFFFFFFFFu);
		}
		CMatrix unscaled, scaled;
		BuildWorldMatrix(&unscaled, c.m_vPos, c.m_vRot, CVector3(1, 1, 1));
		BuildWorldMatrix(&scaled, c.m_vPos, c.m_vRot, CVector3(c.m_fScale, c.m_fScale, c.m_fScale));
		for (int r = 0; r < 4; ++r) {
			for (int col = 0; col < 4; ++col) {
				EXPECT_NEAR(board->m_matQuad.m[r][col], unscaled.m[r][col], 1e-5f);
				EXPECT_NEAR(board->m_matWorld.m[r][col], scaled.m[r][col], 1e-5f);
			}
		}
		EXPECT_NEAR(board->m_fBoundSize, 2.0f * std::sqrt(0.75f) * c.m_fScale, 1e-4f);
		// The picture's corners in the world: its width along the board's own x, its height straight up.
		const CVector3 right = Vec3TransformCoord(CVector3(v[1].x, v[1].y, 0), board->m_matQuad);
		const CVector3 left = Vec3TransformCoord(CVector3(v[0].x, v[0].y, 0), board->m_matQuad);
		EXPECT_NEAR(Vec3Length(right - left), c.m_fWidth, 1e-4f);
		EXPECT_NEAR(right.y, c.m_vPos.y + c.m_fHeight, 1e-4f);
	}
}

TEST_F(CBoardStage, ThePictureIsAskedAtTheBlocksSizeOrNotAtAll) {
	struct SCase {
		const char* m_pPicture;
		bool m_bTextured;
		int m_nWidth, m_nHeight;
	};
	const SCase cases[] = {
	    {"Texture/Hint.png 64 32", true, 64, 32},
	    {"Texture/Hint.png 0 0", true, 64, 32},  // the file's own size, from the cache's first load
	    {"0 64 32", false, 0, 0},
	    {"Texture/Missing.png 64 32", false, 0, 0},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pPicture);
		Load(std::string("CBoard{ ") + c.m_pPicture + " Xfile/Box.x 0,0,0 0,0,0 1,1,1 2 1 }");
		CBoard* board = Find<CBoard>();
		ASSERT_NE(board, nullptr);
		EXPECT_EQ(board->m_pBoardTex != nullptr, c.m_bTextured);
		EXPECT_EQ(board->m_pQuad->m_pTexture, board->m_pBoardTex);
		if (board->m_pBoardTex) {
			EXPECT_EQ(board->m_pBoardTex->GetWidth(), c.m_nWidth);
			EXPECT_EQ(board->m_pBoardTex->GetHeight(), c.m_nHeight);
		}
	}
}

TEST_F(CBoardStage, DrawsOnlyItsPictureAndIgnoresTouchesAndWater) {
	Load("CBoard{ Texture/Hint.png 64 32 Xfile/Box.x 3,0,3 0,45,0 1,1,1 2 1 }");
	CBoard* board = Find<CBoard>();
	ASSERT_NE(board, nullptr);
	const CMatrix before = board->m_matWorld;
	board->ReceiveHit(HIT_TOUCH, CVector3(), CVector3(0, 0, 1));
	Frame();
	board->ReceiveHit(HIT_WATER, CVector3(), CVector3(0, 0, 1));
	Frames(10);
	EXPECT_EQ(board->m_bCollide, 1);
	for (int r = 0; r < 4; ++r)
		for (int col = 0; col < 4; ++col) EXPECT_EQ(board->m_matWorld.m[r][col], before.m[r][col]);
	EXPECT_TRUE(m_Sound.m_Calls.empty());

	board->m_bVisible = 0;  // not consulted: the picture is always shown
	Draw();
	EXPECT_TRUE(m_Device.m_Subsets.empty()) << "the collision mesh is never drawn";
	EXPECT_EQ(m_World.m_Sprites.GetBillboardCount(), 1u);
	m_World.m_Sprites.ClearQueues();
	for (int col = 0; col < 4; ++col) EXPECT_EQ(board->m_pQuad->m_matWorld.m[3][col], board->m_matQuad.m[3][col]);
}

// The board stands at z = 5 read from the south (or at x = 5 read from the west, turned 90 degrees); the
// player stands somewhere looking some way, for long enough to fade in fully.
TEST_F(CBoardStage, ItsPictureShowsAtTheTopOfTheScreenWhileThePlayerStandsBeforeItFacingIt) {
	struct SCase {
		const char* m_pWhat;
		const char* m_pPlace;  // the board's position and rotation
		CVector3 m_vPlayer;
		float m_fYaw;
		bool m_bShown;
	};
	const SCase cases[] = {
	    {"two units before it, looking at it", "0,0,5 0,0,0", {0, 0.5f, 3}, 0.0f, true},
	    {"before it, looking at it across a shoulder", "0,0,5 0,0,0", {1.5f, 0.5f, 3}, -30.0f, true},
	    {"turned, before a board turned to face the west", "5,0,0 0,90,0", {3, 0.5f, 0}, 90.0f, true},
	    {"just within reach", "0,0,5 0,0,0", {0, 0.5f, 5.0f - CBoard::kReach + 0.05f}, 0.0f, true},
	    {"out of reach", "0,0,5 0,0,0", {0, 0.5f, 5.0f - CBoard::kReach - 0.05f}, 0.0f, false},
	    {"before it, looking away", "0,0,5 0,0,0", {0, 0.5f, 3}, 180.0f, false},
	    {"before it, looking past it", "0,0,5 0,0,0", {1.5f, 0.5f, 3}, 60.0f, false},
	    {"behind it, looking at its back", "0,0,5 0,0,0", {0, 0.5f, 7}, 180.0f, false},
	    {"beside it, seeing its edge", "0,0,5 0,0,0", {2.5f, 0.5f, 4.8f}, -90.0f, false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pWhat);
		Load(std::string("CBoard{ Texture/Hint.png 64 32 Xfile/Box.x ") + c.m_pPlace + " 1,1,1 2 1 }");
		m_Camera.m_fYaw = c.m_fYaw;
		Frames(static_cast<int>(CHintPanel::kFadeInFrames), c.m_vPlayer);
		EXPECT_EQ(PanelAlpha(), c.m_bShown ? 255 : 0);
	}
}

TEST_F(CBoardStage, ThePictureFadesInWhileTheBoardIsReadAndOutAfter) {
	Load("CBoard{ Texture/Hint.png 64 32 Xfile/Box.x 0,0,5 0,0,0 1,1,1 2 1 }");
	CBoard* board = Find<CBoard>();
	ASSERT_NE(board, nullptr);
	const CVector3 reading(0.0f, 0.5f, 3.0f), away(0.0f, 0.5f, -10.0f);
	std::vector<int> in, out;
	for (int i = 0; i < 14; ++i) {
		Frame(reading);
		in.push_back(PanelAlpha());
	}
	for (int i = 0; i < 22; ++i) {
		Frame(away);
		out.push_back(PanelAlpha());
	}
	EXPECT_GT(in.front(), 0) << "it answers in the first frame";
	EXPECT_LT(in.front(), 40);
	EXPECT_TRUE(std::is_sorted(in.begin(), in.end()));
	EXPECT_EQ(in[static_cast<size_t>(CHintPanel::kFadeInFrames) - 1], 255);
	EXPECT_TRUE(std::is_sorted(out.rbegin(), out.rend()));
	EXPECT_GT(out[static_cast<size_t>(CHintPanel::kFadeOutFrames) / 2], 60) << "it does not vanish at once";
	EXPECT_EQ(out[static_cast<size_t>(CHintPanel::kFadeOutFrames) - 1], 0);
	// Laid across the middle of the top: the 64 x 32 picture at half its size.
	Frames(static_cast<int>(CHintPanel::kFadeInFrames), reading);
	PanelAlpha();
	const CScreenVertex* v = m_Device.m_Screens.back().m_Vertices;
	EXPECT_FLOAT_EQ(v[0].x, 320.0f - 16.0f);
	EXPECT_FLOAT_EQ(v[0].y, CHintPanel::kTop);
	EXPECT_FLOAT_EQ(v[2].x, 320.0f + 16.0f);
	EXPECT_FLOAT_EQ(v[2].y, CHintPanel::kTop + 16.0f);
	EXPECT_EQ(m_Device.m_Screens.back().m_pTexture, board->m_pBoardTex);
}

TEST_F(CBoardStage, NothingShowsOnTheScreenOutsideOfPlayOrWithoutAPicture) {
	// The game scene hands the player's position to the stage only while the player plays: in the clear
	// sequence, a board that was being read fades out.
	Load("CBoard{ Texture/Hint.png 64 32 Xfile/Box.x 0,0,5 0,0,0 1,1,1 2 1 }");
	Frames(static_cast<int>(CHintPanel::kFadeInFrames), CVector3(0.0f, 0.5f, 3.0f));
	for (int i = 0; i < static_cast<int>(CHintPanel::kFadeOutFrames); ++i) Find<CBoard>()->Update();
	EXPECT_EQ(PanelAlpha(), 0);
	Load("CBoard{ 0 64 32 Xfile/Box.x 0,0,5 0,0,0 1,1,1 2 1 }");
	Frames(static_cast<int>(CHintPanel::kFadeInFrames), CVector3(0.0f, 0.5f, 3.0f));
	EXPECT_EQ(PanelAlpha(), 0);
}

// A board whose picture has a text file beside it letters that line with the player's own keys: on the picture,
// in rows that fit its lettering's place, as large as they fit, and on the panel while it is read.
TEST_F(CBoardStage, AKeyLineBesideItsPictureIsLetteredWithTheKeysThePlayerHasBound) {
	for (const char* file : {"Texture/Font.txt", "Texture/Font.png"})
		std::filesystem::copy_file(std::filesystem::path(MG_CONTENT_DIR) / file, m_Root.Root() / file);
	ASSERT_TRUE(m_World.m_Text.Load());
	CSettingsFile settings((m_Root.Root() / "Settings.txt").string(), &m_World.m_Console);
	m_Services.m_pSettings = &settings;
	struct SCase {
		const char* m_pWhat;
		const char* m_pLine;  // the text file beside the picture; null for none
		int m_nShootKey;      // bound to shoot first; -1 for the defaults
		const char* m_pShown;
		int m_nRows;  // 0 or 1, or -1 for more than one
	};
	const SCase cases[] = {
	    {"a board with its own lettering", nullptr, -1, "", 0},
	    {"the default keys", "Spray it: {shoot}\n", -1, "Spray it: Q or Left mouse button", -1},
	    {"shoot bound to E", "Spray it: {shoot}\n", KEY_E, "Spray it: E or Left mouse button", -1},
	    {"short, in one row", "{jump}!", -1, "Space!", 1},
	    {"unknown words stay", "Say {hello}", -1, "Say {hello}", -1},
	};
	const float largest = m_World.m_Text.HeightForCapitals(TEXT_PLAIN, CBoard::kLargestCapitals * 32.0f / 256.0f);
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pWhat);
		std::filesystem::remove(m_Root.Root() / "Texture/Hint.txt");
		if (c.m_pLine) m_Root.Write("Texture/Hint.txt", c.m_pLine);
		settings.Edit() = CSettings();
		if (c.m_nShootKey >= 0) {
			ASSERT_TRUE(settings.Edit().m_Keys.Bind(ACTION_SHOOT, c.m_nShootKey));
		}
		Load("CBoard{ Texture/Hint.png 64 32 Xfile/Box.x 0,0,5 0,0,0 1,1,1 2 1 }");
		CBoard* board = Find<CBoard>();
		ASSERT_NE(board, nullptr);
		EXPECT_EQ(board->KeyLine(), c.m_pShown);
		const CBoard::SLettering lettering = board->Lay(board->KeyLine());
		if (c.m_nRows >= 0) {
			ASSERT_EQ(lettering.m_Rows.size(), static_cast<size_t>(c.m_nRows));
		} else {
			ASSERT_GT(lettering.m_Rows.size(), 1u);
			EXPECT_LE(lettering.m_Rows.size(), CBoard::kMostRows);
		}
		if (c.m_nRows == 0) continue;
		std::string joined;
		for (const std::string& row : lettering.m_Rows) joined += (joined.empty() ? "" : " ") + row;
		EXPECT_EQ(joined, c.m_pShown) << "every word, in order";
		// The 64 x 32 picture's lettering place is an eighth of the 512 x 256 one.
		const float scale = 64.0f / 512.0f;
		for (size_t i = 0; i < lettering.m_Rows.size(); ++i) {
			const float width = m_World.m_Text.Measure(lettering.m_Rows[i], TEXT_PLAIN, lettering.m_fLineHeight);
			EXPECT_NEAR(lettering.m_Tops[i].x, CBoard::kLetteringLeft * scale, 1e-4f);
			EXPECT_LE(lettering.m_Tops[i].x + width, CBoard::kLetteringRight * scale + 1e-3f) << lettering.m_Rows[i];
			EXPECT_GE(lettering.m_Tops[i].y, CBoard::kLetteringTop * scale - 1e-3f);
			EXPECT_LE(lettering.m_Tops[i].y + lettering.m_fLineHeight, CBoard::kLetteringBottom * scale + 1e-3f);
		}
		if (c.m_nRows == 1) {
			EXPECT_FLOAT_EQ(lettering.m_fLineHeight, largest) << "a short line at the largest size";
		} else {
			EXPECT_GT(lettering.m_fLineHeight, largest * 0.5f) << "a long one still large";
		}

		// While it is read, the panel letters the same rows over its picture, in the boards' ink, fading with it.
		Frames(static_cast<int>(CHintPanel::kFadeInFrames), CVector3(0.0f, 0.5f, 3.0f));
		m_World.m_Sprites.ClearQueues();
		m_World.m_Sprites.SetSprite(new CSprite(&m_Device));
		m_Device.m_Screens.clear();
		Draw();
		m_World.m_Sprites.DrawSprites();
		m_World.m_Sprites.ClearQueues();
		ASSERT_GT(m_Device.m_Screens.size(), 1u) << "the picture, then its glyphs";
		EXPECT_EQ(m_Device.m_Screens.front().m_pTexture, board->m_pBoardTex);
		for (size_t i = 1; i < m_Device.m_Screens.size(); ++i) {
			const CScreenVertex* v = m_Device.m_Screens[i].m_Vertices;
			EXPECT_EQ(v[0].color, CBoard::kInk);
			EXPECT_GE(v[0].x, 320.0f - 16.0f + CBoard::kLetteringLeft * scale * 0.5f - 1.0f);
			EXPECT_LE(v[2].x, 320.0f + 16.0f + 0.5f);
			EXPECT_GE(v[0].y, CHintPanel::kTop - 0.5f);
			EXPECT_LE(v[2].y, CHintPanel::kTop + 16.0f + 0.5f);
		}
	}
	m_Services.m_pSettings = nullptr;
}

}  // namespace
