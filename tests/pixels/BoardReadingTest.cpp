#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GimmickStage.h"
#include "gimmick/Board.h"
#include "gimmick/Door.h"
#include "gimmick/Fire.h"
#include "gimmick/KeyDoor.h"
#include "gimmick/MoveObject.h"
#include "gimmick/Waterwheel.h"
#include "object/Placement.h"
#include "player/Player.h"
#include "view/Graphics.h"

// Every board of both stages read as a player reads it: from where the stage's route (tests/program/routes)
// first turns the player towards it, through the player's own camera, and from 3 units straight in front. The
// first letter of the board's lettering is painted in a marking colour on a copy of its picture (or, on a board
// that letters its key line at run time, drawn in the marking colour where the board letters it), the frame is
// drawn with the whole stage and the player, and the marked rows are counted: the letter's height on screen.

namespace {

constexpr uint32_t kSky = 0xFF202830;
constexpr uint32_t kMarking = 0xFFFF00FF;
// A capital must stand this many pixels tall in the 640 x 480 frame from 3 units away.
constexpr int kReadableCapital = 12;
// At the first sight the whole picture is in the frame, seen within this angle of straight on, and almost all
// of its lettering shows (nothing stands in front of it).
constexpr float kMostOblique = 60.0f;
constexpr float kLeastUnhidden = 0.9f;

bool IsMarked(const SRgb& c) { return c.r > 150 && c.b > 150 && c.g < 110 && std::abs(c.r - c.b) < 90; }

// The box of the first letter of a board's lettering, in its picture's pixels: the ink right of the icon (the
// lettering's dark brown), its first row of text, its first letter from the left.
struct SLetterBox {
	int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;  // right and bottom exclusive
	bool Empty() const { return m_nRight <= m_nLeft || m_nBottom <= m_nTop; }
};

bool IsInk(const CImage& picture, int x, int y) {
	const uint8_t* p = picture.At(x, y);
	return p[3] > 200 && p[0] + p[1] + p[2] < 300 && p[0] >= p[2];
}

// The lettering stands right of the icon's square (which ends at 224 on a 512-wide picture).
SLetterBox Lettering(const CImage& picture) {
	return SLetterBox{picture.m_nWidth * 232 / 512, 16, picture.m_nWidth - 16, picture.m_nHeight - 16};
}

SLetterBox FirstLetter(const CImage& picture) {
	const SLetterBox area = Lettering(picture);
	const int left = area.m_nLeft, right = area.m_nRight;
	auto rowHasInk = [&](int y) {
		for (int x = left; x < right; ++x) {
			if (IsInk(picture, x, y)) return true;
		}
		return false;
	};
	int top = 16;
	while (top < picture.m_nHeight - 16 && !rowHasInk(top)) ++top;
	int bottom = top;
	while (bottom < picture.m_nHeight - 16 && rowHasInk(bottom)) ++bottom;
	auto columnHasInk = [&](int x) {
		for (int y = top; y < bottom; ++y) {
			if (IsInk(picture, x, y)) return true;
		}
		return false;
	};
	SLetterBox box;
	int x = left;
	while (x < right && !columnHasInk(x)) ++x;
	box.m_nLeft = x;
	while (x < right && columnHasInk(x)) ++x;
	box.m_nRight = x;
	// The letter's own rows: a capital has no descender, so this is the capital height.
	box.m_nTop = bottom;
	box.m_nBottom = top;
	for (int y = top; y < bottom; ++y) {
		for (int cx = box.m_nLeft; cx < box.m_nRight; ++cx) {
			if (!IsInk(picture, cx, y)) continue;
			box.m_nTop = std::min(box.m_nTop, y);
			box.m_nBottom = std::max(box.m_nBottom, y + 1);
		}
	}
	return box;
}

// The picture with the ink inside the box in the marking colour.
CImage MarkInk(const CImage& picture, const SLetterBox& box) {
	CImage marked = picture;
	for (int y = box.m_nTop; y < box.m_nBottom; ++y) {
		for (int x = box.m_nLeft; x < box.m_nRight; ++x) {
			if (!IsInk(picture, x, y)) continue;
			uint8_t* p = marked.At(x, y);
			p[0] = 255;
			p[1] = 0;
			p[2] = 255;
		}
	}
	return marked;
}

struct SMarks {
	int m_nRows = 0;
	int m_nPixels = 0;
};

SMarks CountMarks(const CImage& frame) {
	SMarks marks;
	for (int y = 0; y < frame.m_nHeight; ++y) {
		int inRow = 0;
		for (int x = 0; x < frame.m_nWidth; ++x) {
			const uint8_t* p = frame.At(x, y);
			if (IsMarked(SRgb{p[0], p[1], p[2]})) ++inRow;
		}
		marks.m_nPixels += inRow;
		if (inRow > 0) ++marks.m_nRows;
	}
	return marks;
}

// Where the player stands and looks: a stop of the stage's route, with the gimmicks it has opened by then.
struct SView {
	CVector3 m_vPos;
	float m_fPitch = 20.0f;
	float m_fYaw = 0.0f;
	int m_nSolved = 0;  // how many of the stage's gimmicks, in the route's order, are open or out
};

struct SBoardCase {
	const char* m_pStage;
	const char* m_pPicture;
	SView m_FirstSight;
	SView m_Approach;  // further on, walking towards it or past it
};

// The route's stops where it first turns the player towards each board, and a point further on its way
// (positions as the playthrough reaches them).
const SBoardCase kBoards[] = {
    // Stage 1: the first frame of play; after the first corridor, turned east; through the burnt-out fire's
    // gateway, facing north;
    // on the button once the door is open, facing west; back from the opened key door, facing north.
    {"Stage1", "Texture/S1BoardWalk.png", {{0.0f, 0.54f, 0.0f}, 20.0f, 0.0f, 0}, {{0.0f, 0.54f, 5.0f}, 20.0f, 0.0f, 0}},
    {"Stage1",
     "Texture/BoardFire.png",
     {{0.0f, 0.54f, 10.0f}, 20.0f, 90.0f, 0},
     {{6.0f, 0.54f, 10.1f}, 20.0f, 90.0f, 0}},
    {"Stage1",
     "Texture/BoardButton.png",
     {{10.08f, 0.54f, 17.0f}, 20.0f, 0.0f, 1},
     {{10.08f, 0.54f, 19.0f}, 20.0f, 0.0f, 1}},
    {"Stage1",
     "Texture/S1BoardKey.png",
     {{6.58f, 0.59f, 20.16f}, 20.0f, -90.0f, 2},
     {{-3.0f, 0.52f, 20.16f}, 20.0f, -90.0f, 2}},
    {"Stage1",
     "Texture/S1BoardChest.png",
     {{0.16f, 0.52f, 21.18f}, 20.0f, 0.0f, 3},
     {{0.16f, 0.52f, 26.0f}, 20.0f, 0.0f, 3}},
    // Stage 2: the first frame of play; before the wheel, looking at it; under the raised sluice gate, facing up
    // the lever corridor; turned north from the pulled lever.
    {"Stage2",
     "Texture/S2BoardRelight.png",
     {{0.0f, 0.54f, 0.0f}, 20.0f, 0.0f, 0},
     {{0.0f, 0.54f, 1.5f}, 20.0f, 0.0f, 0}},
    {"Stage2",
     "Texture/S2BoardWheel.png",
     {{-2.9f, 0.5f, 15.58f}, 15.0f, 0.0f, 1},
     {{-0.87f, 0.5f, 17.55f}, 0.0f, 49.0f, 1}},
    {"Stage2",
     "Texture/S2BoardPull.png",
     {{4.79f, 0.5f, 22.47f}, 0.0f, 0.0f, 2},
     {{4.95f, 0.5f, 25.5f}, 0.0f, 0.0f, 2}},
    {"Stage2",
     "Texture/S2BoardRaft.png",
     {{4.45f, 0.5f, 27.11f}, 0.0f, 0.0f, 3},
     {{4.45f, 0.5f, 31.0f}, 0.0f, 0.0f, 3}},
};

class CBoardReadingTest : public CGimmickPixelTest, public ::testing::WithParamInterface<SBoardCase> {
protected:
	void SetUp() override {
		CGimmickPixelTest::SetUp();
		if (IsSkipped()) return;
		// The game's own content root, read where the build wrote it.
		std::filesystem::remove_all(m_ContentDir / "Xfile");
		for (const char* folder : {"Data", "Xfile", "Texture", "Sound"})
			std::filesystem::create_directory_symlink(std::filesystem::path(MG_CONTENT_DIR) / folder,
			                                          m_ContentDir / folder);
		ASSERT_TRUE(m_World.m_Text.Load()) << "the glyph atlas, for the boards that letter their keys";
	}
	void TearDown() override {
		if (m_pBoard && m_pBoard->m_pQuad) m_pBoard->m_pQuad->m_pTexture = m_pBoard->m_pBoardTex;
		m_pPlayer.reset();
		CGimmickPixelTest::TearDown();
	}

	void LoadGameStage(const std::string& stage) {
		LoadStageObjects(m_Services, &m_Objects, "Data/" + stage + ".txt", &m_bClear);
		Frames(1);
		m_pPlayer = std::make_unique<CPlayer>(m_Services);
		m_pPlayer->Load();
		m_pPlayer->m_pObjects = &m_Objects;
		m_pPlayer->m_pCamera = m_pCamera;
	}

	template <class T>
	std::vector<T*> All() const {
		std::vector<T*> found;
		for (CObject* object : m_Objects) {
			if (T* t = dynamic_cast<T*>(object)) found.push_back(t);
		}
		return found;
	}

	CMoveObject* MoverAt(float x, float z) const {
		for (CMoveObject* mover : All<CMoveObject>()) {
			const CVector3 p = PositionOf(mover->m_matWorld);
			if (std::fabs(p.x - x) < 0.5f && std::fabs(p.z - z) < 0.5f) return mover;
		}
		return nullptr;
	}

	// The stage's gimmicks in the order the route opens them.
	void Solve(const std::string& stage, int count) {
		std::vector<std::function<void()>> steps;
		auto putOut = [this] {
			for (CFire* fire : All<CFire>()) {
				for (int i = 0; i < 101; ++i) {
					fire->ReceiveHit(HIT_WATER, CVector3(), CVector3());
					fire->Update();
				}
			}
		};
		if (stage == "Stage1") {
			steps.push_back(putOut);
			steps.push_back([this] {
				for (CDoor* door : All<CDoor>()) {
					if (!door || dynamic_cast<CKeyDoor*>(door)) continue;
					door->m_bOn = 1;
					for (int i = 0; i < 310; ++i) door->Update();
				}
			});
			steps.push_back([this] {
				for (CKeyDoor* door : All<CKeyDoor>()) {
					door->m_bOpening = 1;
					for (int i = 0; i < 190; ++i) door->Update();
				}
			});
		} else {
			steps.push_back(putOut);
			// The wheel turned far enough that its gate stands at the top, and stopped there for good.
			steps.push_back([this] {
				for (CWaterwheel* wheel : All<CWaterwheel>()) {
					wheel->m_fTurned = 1.0e5f;
					wheel->m_bOn = 0;
				}
				Frames(1);
			});
			// The lever's portcullis lifted all the way.
			steps.push_back([this] {
				CMoveObject* gate = MoverAt(5.0f, 32.5f);
				ASSERT_NE(gate, nullptr);
				gate->m_bOn = 1;
				for (int i = 0; i < 400; ++i) gate->Update();
			});
		}
		for (int i = 0; i < count && i < static_cast<int>(steps.size()); ++i) steps[static_cast<size_t>(i)]();
	}

	CBoard* FindBoard(const std::string& picture) const {
		for (CBoard* board : All<CBoard>()) {
			if (board->m_PictureName == picture) return board;
		}
		return nullptr;
	}

	// A point of the picture, in its pixels, in the world.
	CVector3 PicturePoint(float u, float v) const {
		const CVertex* q = m_pBoard->m_pQuad->m_Vertices;
		const CImage& picture = m_pBoard->m_pBoardTex->GetImage();
		const float x = q[0].x + (q[1].x - q[0].x) * u / static_cast<float>(picture.m_nWidth);
		const float y = q[0].y + (q[3].y - q[0].y) * v / static_cast<float>(picture.m_nHeight);
		return Vec3TransformCoord(CVector3(x, y, 0.0f), m_pBoard->m_matQuad);
	}

	void LookFromPlayer(const SView& view) {
		m_pPlayer->m_vPos = view.m_vPos;
		m_pPlayer->m_vAim = CVector3(view.m_fPitch, view.m_fYaw, 0.0f);
		m_pPlayer->m_vCamAngle = m_pPlayer->m_vAim;
		m_pPlayer->m_fVelY = 0.0f;
		m_pPlayer->UpdateWorldMatrix();
		m_pPlayer->UpdateCamera();
		// Flames and other quads turn to the camera in their updates.
		Frames(1);
	}

	// Straight at the picture's middle, level, from `distance` in front of it.
	void LookStraightAt(float distance) {
		const CVector3 facing = m_pBoard->FacingDirection();
		m_pCamera->m_vTarget = m_pBoard->PictureCentre();
		m_pCamera->m_fYaw = std::atan2(-facing.x, -facing.z) / kDegToRad;
		m_pCamera->m_fPitch = 0.0f;
		m_pCamera->m_fRoll = 0.0f;
		m_pCamera->m_fDistance = -distance;
	}

	CVector3 Eye() {
		CVector3 forward;
		GetCameraAxis(&forward, m_pCamera, "xy", 'z');
		return m_pCamera->m_vTarget + forward * m_pCamera->m_fDistance;
	}

	const CImage& Draw(const std::string& name, bool withStage, bool withPlayer) {
		BeginFrame(kSky);
		if (withStage) {
			for (CObject* object : m_Objects) object->Draw(m_pDevice);
		} else {
			m_pBoard->Draw(m_pDevice);
		}
		if (withPlayer) m_pPlayer->Draw(m_pDevice);
		m_World.m_Sprites.DrawBillboards();
		// Over the board's own lettering, as the board letters it.
		if (!m_MarkedLetter.m_Rows.empty()) m_pBoard->DrawLettering(m_pDevice, m_MarkedLetter, kMarking);
		m_World.m_Sprites.DrawOverlayMeshes();
		m_World.m_Sprites.DrawSprites();
		return EndFrame(name);
	}

	int m_bClear = 0;
	std::unique_ptr<CPlayer> m_pPlayer;
	CBoard* m_pBoard = nullptr;
	std::unique_ptr<CTexture> m_pFirstLetter;
	std::unique_ptr<CTexture> m_pWholeLettering;
	// A board's run-time lettering cut down to its first letter, in its place.
	CBoard::SLettering m_MarkedLetter;
};

TEST_P(CBoardReadingTest, TheLetteringReadsFromThreeUnitsAndIsInViewAlongTheRoute) {
	const SBoardCase& c = GetParam();
	LoadGameStage(c.m_pStage);
	m_pBoard = FindBoard(c.m_pPicture);
	ASSERT_NE(m_pBoard, nullptr) << c.m_pStage << " has no board showing " << c.m_pPicture;
	ASSERT_NE(m_pBoard->m_pBoardTex, nullptr);
	const CImage& picture = m_pBoard->m_pBoardTex->GetImage();
	const bool lettersKeys = !m_pBoard->m_KeyLine.empty();
	if (lettersKeys) {
		// Its line is lettered at run time: its picture leaves the lettering's place bare.
		EXPECT_TRUE(FirstLetter(picture).Empty()) << c.m_pPicture << " paints lettering under its key line";
		m_MarkedLetter = m_pBoard->Lay(m_pBoard->KeyLine());
		ASSERT_FALSE(m_MarkedLetter.m_Rows.empty()) << c.m_pPicture << " letters nothing";
		m_MarkedLetter.m_Rows = {m_MarkedLetter.m_Rows[0].substr(0, 1)};
		m_MarkedLetter.m_Tops.resize(1);
	} else {
		const SLetterBox letter = FirstLetter(picture);
		ASSERT_FALSE(letter.Empty()) << "no lettering found on " << c.m_pPicture;
		const bool mipmaps = m_pBoard->m_pBoardTex->HasMipmaps();
		m_pFirstLetter = std::make_unique<CTexture>(MarkInk(picture, letter), mipmaps);
		m_pWholeLettering = std::make_unique<CTexture>(MarkInk(picture, Lettering(picture)), mipmaps);
		m_pBoard->m_pQuad->m_pTexture = m_pFirstLetter.get();
	}
	Solve(c.m_pStage, c.m_FirstSight.m_nSolved);

	// From 3 units the capital stands tall enough.
	LookStraightAt(3.0f);
	const SMarks near = CountMarks(Draw("three-units", true, false));
	EXPECT_GE(near.m_nRows, kReadableCapital) << "the first capital of " << c.m_pPicture << " from 3 units";

	// Where the route first turns to it: the whole picture in the frame, not seen edge-on, the letter unhidden.
	LookFromPlayer(c.m_FirstSight);
	m_pCamera->UpdateView(nullptr, &m_matView);
	m_matProjection = MakeFrameProjection();
	const CVector3 eye = Eye();
	const CImage& image = picture;
	const float w = static_cast<float>(image.m_nWidth), h = static_cast<float>(image.m_nHeight);
	for (const CVector3& corner : {PicturePoint(0, 0), PicturePoint(w, 0), PicturePoint(w, h), PicturePoint(0, h)}) {
		const SPixel at = ProjectToPixel(corner);
		EXPECT_TRUE(at.x >= 0 && at.x < kFrameWidth && at.y >= 0 && at.y < kFrameHeight)
		    << "a corner of " << c.m_pPicture << " lies outside the frame, at (" << at.x << ", " << at.y << ")";
	}
	const CVector3 middle = m_pBoard->PictureCentre();
	CVector3 toEye = eye - middle;
	toEye.y = 0.0f;
	const float angle = std::acos(std::clamp(Vec3Dot(Vec3Normalize(toEye), m_pBoard->FacingDirection()), -1.0f, 1.0f));
	EXPECT_LE(angle / kDegToRad, kMostOblique) << c.m_pPicture << " is seen edge-on";

	const SMarks first = CountMarks(Draw("first-sight", true, true));
	if (lettersKeys) {
		m_MarkedLetter = CBoard::SLettering();
		m_pBoard->m_nInk = kMarking;
	} else {
		m_pBoard->m_pQuad->m_pTexture = m_pWholeLettering.get();
	}
	const SMarks seen = CountMarks(Draw("first-sight-lettering", true, true));
	const SMarks alone = CountMarks(Draw("first-sight-lettering-alone", false, false));
	EXPECT_GT(alone.m_nPixels, 0) << "the lettering of " << c.m_pPicture << " is too small to draw at all";
	EXPECT_GE(static_cast<float>(seen.m_nPixels), kLeastUnhidden * static_cast<float>(alone.m_nPixels))
	    << "something stands in front of " << c.m_pPicture << ": " << seen.m_nPixels << " of " << alone.m_nPixels
	    << " lettering pixels show";
	std::printf("%s %s: capital %d px from 3 units, %d px at first sight (%.1f units, %.0f degrees)\n", c.m_pStage,
	            c.m_pPicture, near.m_nRows, first.m_nRows, Vec3Length(eye - middle), angle / kDegToRad);

	// On the way to it, nothing comes between it and the player either.
	LookFromPlayer(c.m_Approach);
	const SMarks passing = CountMarks(Draw("approach-lettering", true, true));
	const SMarks passingAlone = CountMarks(Draw("approach-lettering-alone", false, false));
	EXPECT_GE(static_cast<float>(passing.m_nPixels), kLeastUnhidden * static_cast<float>(passingAlone.m_nPixels))
	    << "on the way to it something stands in front of " << c.m_pPicture << ": " << passing.m_nPixels << " of "
	    << passingAlone.m_nPixels << " lettering pixels show";
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, CBoardReadingTest, ::testing::ValuesIn(kBoards),
                         [](const ::testing::TestParamInfo<SBoardCase>& param) {
	                         std::string name = param.param.m_pPicture;
	                         name = name.substr(name.find('/') + 1);
	                         return name.substr(0, name.find('.'));
                         });

}  // namespace
