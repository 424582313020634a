/*
 * Runs the title scene on small generated files and checks its menu, the fade into the game, the
 * water ball, the drawing, a failed load and the music. The fixture writes the title file, meshes
 * and pictures before a test builds a scene, because the constructor already reads them. A test
 * then feeds one CFrameInput per update and looks at the scene's state, the camera, the window's
 * quit request or the draws that m_Device recorded. A key acts only when it was up in the frame
 * before, so empty frames stand between presses of the same key.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "data/Progress.h"
#include "object/TestWorld.h"
#include "platform/Console.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "resource/MeshManager.h"
#include "resource/SoundManager.h"
#include "resource/SoundPort.h"
#include "scene/StageBase.h"
#include "scene/TitleScene.h"
#include "support/HeldKeys.h"
#include "view/Camera.h"

using namespace testworld;

namespace {

// The values differ from one another on purpose, so a field read into the wrong place shows up.
// Each item's rectangle is its selected look in the logo picture, as left, top, right and bottom;
// the unselected look lies one width to the right, so Start has 0 to 200 selected and 200 to 400
// unselected.
const char kTitleText[] =
    "Gimmick{\n"
    "  CObject{ Xfile/TitleBackdrop.x 0,0,5 0,0,0 1,1,1 }\n"
    "}end\n"
    "Camera{ 1,2,3 20,10,0 -8 }\n"
    "TitlePos{ 0 0 600 200 }\n"
    "ContinuePos{ 480 210 720 270 }\n"
    "StartPos{ 0 210 200 270 }\n"
    "OptionsPos{ 0 270 200 330 }\n"
    "ExitPos{ 0 330 200 390 }\n"
    "VerPos{ 0 400 512 448 }\n"
    "WaterBall{ 0,1,0 0,0,0 2 3 }\n"
    "BGM{ Sound/Title.wav }\n";

class CTitle : public testing::Test {
protected:
	void SetUp() override {
		m_Root.Write("Data/Title.txt", kTitleText);
		m_Root.Write("Xfile/TitleBackdrop.x", CubeText(4.0f));
		m_Root.Write("Xfile/Water2.x", CubeText(1.0f));
		// SaveImagePNG writes to the path directly and not through m_Root.Write, so the folder is
		// made first.
		std::filesystem::create_directories(m_Root.Root() / "Texture");
		CImage logo;
		// The size matters although the picture is blank: the drawing test divides texture
		// positions by 1024 and 512.
		logo.Resize(1024, 512);
		SaveImagePNG((m_Root.Root() / "Texture/TitleLogo.png").string(), logo);
		CImage black;
		black.Resize(8, 8);
		SaveImagePNG((m_Root.Root() / "Texture/Black.png").string(), black);
		// A copy with this fixture's device, camera and window put in; the services in m_World
		// stay as they were.
		m_Services = m_World.m_Services;
		m_Services.m_pDevice = &m_Device;
		m_Services.m_pCamera = &m_Camera;
		m_Services.m_pWindow = &m_Window;
	}
	// Holds exactly the given keys for one update.
	int Step(CTitleScene& scene, std::initializer_list<int> keys) { return scene.Update(HeldKeys(keys)); }

	CContentRoot m_Root;
	CCamera m_Camera;
	CTestDevice m_Device;
	CWindow m_Window;
	CTestServices m_World;
	CServices m_Services;
};

TEST_F(CTitle, ReadsItsFile) {
	std::string console;
	// Taken before the scene is built, since the constructor does the loading and prints the
	// missing sound.
	m_World.m_Console.SetCapture(&console);
	CTitleScene scene(m_Services);
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(scene.m_nState, CTitleScene::STATE_MENU);
	EXPECT_EQ(scene.GetSelected(), CTitleScene::ITEM_START);
	EXPECT_EQ(scene.m_pStage->GetObjects()->size(), 1u);
	// The camera block gives target, angles and distance in that order: 1,2,3, then pitch 20, yaw
	// 10 and roll 0, then -8.
	EXPECT_EQ(m_Camera.m_vTarget, CVector3(1, 2, 3));
	EXPECT_EQ(m_Camera.m_fPitch, 20.0f);
	EXPECT_EQ(m_Camera.m_fYaw, 10.0f);
	EXPECT_EQ(m_Camera.m_fRoll, 0.0f);
	EXPECT_EQ(m_Camera.m_fDistance, -8.0f);
	EXPECT_EQ(scene.m_rcTitle.right, 600);
	EXPECT_EQ(scene.m_rcVersion.bottom, 448);
	// The ball's single scale number fills the three axes, and the last number is how far it may
	// sink.
	EXPECT_EQ(scene.m_vWaterScale, CVector3(2, 2, 2));
	EXPECT_EQ(scene.m_fWaterOffsetMax, 3.0f);
	EXPECT_NE(scene.m_pLogoTex, nullptr);
	EXPECT_NE(scene.m_pBlackTex, nullptr);
	// No audio device in the tests: the music cannot load.
	EXPECT_EQ(scene.m_nBgmID, -1);
	EXPECT_NE(console.find("SoundLoadMiss\n"), std::string::npos);
}

struct SMenuCase {
	const char* m_pName;
	std::vector<std::vector<int>> m_Frames;  // keys held during each update
	int m_nState;
	CTitleScene::EItem m_nSelected;
};

// Keys with the same meaning act as one: a press counts only if none of them was down the frame
// before. Holding Down and S, then S alone, therefore moves once, and changing from Space to
// Return without a gap is not a new confirm.
TEST_F(CTitle, MenuKeysMoveTheSelectionOncePerPress) {
	using T = CTitleScene;
	// In the case "held up does not act again", Down goes to Options, Up to Start, then Down joins
	// the held Up and goes to Options. In the last frame Up is still held from before, so the
	// cursor stays there.
	const SMenuCase cases[] = {
	    {"nothing pressed", {{}, {}}, T::STATE_MENU, T::ITEM_START},
	    {"up on Start changes nothing", {{}, {KEY_UP}, {}, {KEY_W}}, T::STATE_MENU, T::ITEM_START},
	    {"down selects Options", {{}, {KEY_DOWN}}, T::STATE_MENU, T::ITEM_OPTIONS},
	    {"S selects Options", {{}, {KEY_S}}, T::STATE_MENU, T::ITEM_OPTIONS},
	    {"down held moves once", {{}, {KEY_DOWN}, {KEY_DOWN}, {KEY_DOWN}}, T::STATE_MENU, T::ITEM_OPTIONS},
	    {"down twice selects Exit", {{}, {KEY_DOWN}, {}, {KEY_DOWN}}, T::STATE_MENU, T::ITEM_EXIT},
	    {"down thrice stays on Exit", {{}, {KEY_DOWN}, {}, {KEY_S}, {}, {KEY_DOWN}}, T::STATE_MENU, T::ITEM_EXIT},
	    {"down then up", {{}, {KEY_DOWN}, {}, {KEY_UP}}, T::STATE_MENU, T::ITEM_START},
	    {"down then W", {{}, {KEY_S}, {}, {KEY_W}}, T::STATE_MENU, T::ITEM_START},
	    {"Down and S held together move once", {{}, {KEY_DOWN, KEY_S}, {KEY_S}}, T::STATE_MENU, T::ITEM_OPTIONS},
	    {"held up does not act again",
	     {{}, {KEY_DOWN}, {KEY_UP}, {KEY_UP, KEY_DOWN}, {KEY_UP}},
	     T::STATE_MENU,
	     T::ITEM_OPTIONS},
	    {"confirm on Start fades", {{}, {KEY_SPACE}}, T::STATE_FADE, T::ITEM_START},
	    {"return on Start fades", {{}, {KEY_RETURN}}, T::STATE_FADE, T::ITEM_START},
	    {"menu keys are not read while fading", {{}, {KEY_SPACE}, {}, {KEY_DOWN}}, T::STATE_FADE, T::ITEM_START},
	    {"confirm held from before is ignored", {{KEY_SPACE}, {KEY_SPACE}, {KEY_RETURN}}, T::STATE_MENU, T::ITEM_START},
	    {"confirm held from before, then pressed", {{KEY_RETURN}, {}, {KEY_RETURN}}, T::STATE_FADE, T::ITEM_START},
	    {"confirm on Options opens the options", {{}, {KEY_DOWN}, {}, {KEY_RETURN}}, T::STATE_OPTIONS, T::ITEM_OPTIONS},
	    {"the options take the menu keys",
	     {{}, {KEY_DOWN}, {}, {KEY_RETURN}, {}, {KEY_DOWN}, {}, {KEY_UP}},
	     T::STATE_OPTIONS,
	     T::ITEM_OPTIONS},
	    {"Escape leaves the options for the menu",
	     {{}, {KEY_DOWN}, {}, {KEY_SPACE}, {}, {KEY_ESCAPE}},
	     T::STATE_MENU,
	     T::ITEM_OPTIONS},
	    {"the Escape that left does not act on the menu",
	     {{}, {KEY_S}, {}, {KEY_SPACE}, {}, {KEY_ESCAPE, KEY_DOWN}},
	     T::STATE_MENU,
	     T::ITEM_OPTIONS},
	};
	for (const SMenuCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		// A new scene for each case, so neither the cursor nor the held keys of the case before
		// carry over.
		CTitleScene scene(m_Services);
		for (const auto& keys : c.m_Frames) {
			CFrameInput input;
			// Step takes an initializer list, which cannot be made from a vector, so the frame is
			// filled by hand here.
			for (int key : keys) input.SetDown(key, true);
			// No case runs long enough to finish the fade, so the scene must ask to stay the title
			// after each update.
			EXPECT_EQ(scene.Update(input), SCENE_TITLE);
		}
		EXPECT_EQ(scene.m_nState, c.m_nState);
		EXPECT_EQ(scene.GetSelected(), c.m_nSelected);
		// Checked in each case because some reach Exit: selecting it must not quit without a
		// confirm.
		EXPECT_FALSE(m_Window.IsQuitRequested());
	}
}

// Each item shows its selected look (the rectangle its block names) only while the cursor is on it, and
// the items stack upward from the bottom one, so an item added above the others moves none of them.
TEST_F(CTitle, EachItemTakesItsSelectedLookOnlyUnderTheCursor) {
	CTitleScene scene(m_Services);
	ASSERT_EQ(scene.m_Items.size(), 3u);
	const int tops[] = {210, 270, 330};
	// Tries the nine pairs of item and cursor position, so a look that depends on the item alone
	// or on the cursor alone fails.
	for (size_t selected = 0; selected < 3; ++selected) {
		scene.m_nSelected = selected;
		for (size_t i = 0; i < 3; ++i) {
			SCOPED_TRACE(testing::Message() << "item " << i << ", cursor on " << selected);
			const CRect look = scene.ItemLook(i);
			// Selected looks start at 0 in the picture and the others at 200, one width further
			// right. The top stays the same, so only the column changes.
			EXPECT_EQ(look.left, i == selected ? 0 : 200);
			EXPECT_EQ(look.right - look.left, 200);
			EXPECT_EQ(look.top, tops[i]);
			EXPECT_EQ(scene.ItemPosition(i).x, 400);
			// Three items of height 60 end with the bottom one at 400, which puts the first at 280
			// and the second at 340.
			EXPECT_EQ(scene.ItemPosition(i).y, 280 + 60 * static_cast<int>(i));
		}
	}
	// With four items the old ones move up one index but keep their places: Exit is now index 3 at
	// 400, and the new first item stands at 400 - 3 * 60 = 220.
	scene.m_Items.insert(scene.m_Items.begin(), {CTitleScene::ITEM_START, {400, 210, 600, 270}});
	EXPECT_EQ(scene.ItemPosition(3).y, 400) << "the bottom item stays";
	EXPECT_EQ(scene.ItemPosition(0).y, 220);
}

// Continue needs a reached stage above 1 after it is limited to the game's last stage. Reached 3
// in a game of two stages continues at 2, and in a game of one stage the item does not appear at
// all. An empty or damaged progress file counts like a first start.
TEST_F(CTitle, ContinueStandsAboveStartWithTheCursorOnItWhenALaterStageWasReached) {
	using T = CTitleScene;
	// GameStage is 1 until Continue is confirmed: with stage 2 reached and the cursor merely
	// resting on Continue, the case still expects 1. Only the confirm takes over the reached
	// stage, and Start goes to 1 whatever was reached.
	const struct {
		const char* m_pName;
		const char* m_pProgress;  // the progress file's text; null: no progress file at all
		int m_nLastStage;
		std::vector<std::vector<int>> m_Frames;  // keys held during each update
		std::vector<T::EItem> m_Items;
		T::EItem m_nSelected;
		int m_nState;
		int m_nGameStage;
	} cases[] = {
	    {"no progress file",
	     nullptr,
	     3,
	     {{}, {KEY_RETURN}},
	     {T::ITEM_START, T::ITEM_OPTIONS, T::ITEM_EXIT},
	     T::ITEM_START,
	     T::STATE_FADE,
	     1},
	    {"a first start", "", 3, {}, {T::ITEM_START, T::ITEM_OPTIONS, T::ITEM_EXIT}, T::ITEM_START, T::STATE_MENU, 1},
	    {"only the first stage reached",
	     "Reached{ 1 }",
	     3,
	     {},
	     {T::ITEM_START, T::ITEM_OPTIONS, T::ITEM_EXIT},
	     T::ITEM_START,
	     T::STATE_MENU,
	     1},
	    {"a damaged file",
	     "Reached{ two }",
	     3,
	     {},
	     {T::ITEM_START, T::ITEM_OPTIONS, T::ITEM_EXIT},
	     T::ITEM_START,
	     T::STATE_MENU,
	     1},
	    {"stage 2 reached",
	     "Reached{ 2 }",
	     3,
	     {},
	     {T::ITEM_CONTINUE, T::ITEM_START, T::ITEM_OPTIONS, T::ITEM_EXIT},
	     T::ITEM_CONTINUE,
	     T::STATE_MENU,
	     1},
	    {"Continue confirmed",
	     "Reached{ 2 }",
	     3,
	     {{}, {KEY_RETURN}},
	     {T::ITEM_CONTINUE, T::ITEM_START, T::ITEM_OPTIONS, T::ITEM_EXIT},
	     T::ITEM_CONTINUE,
	     T::STATE_FADE,
	     2},
	    {"up on Continue stays",
	     "Reached{ 3 }",
	     3,
	     {{}, {KEY_UP}, {}, {KEY_SPACE}},
	     {T::ITEM_CONTINUE, T::ITEM_START, T::ITEM_OPTIONS, T::ITEM_EXIT},
	     T::ITEM_CONTINUE,
	     T::STATE_FADE,
	     3},
	    {"Start below it begins at stage 1",
	     "Reached{ 3 }",
	     3,
	     {{}, {KEY_DOWN}, {}, {KEY_RETURN}},
	     {T::ITEM_CONTINUE, T::ITEM_START, T::ITEM_OPTIONS, T::ITEM_EXIT},
	     T::ITEM_START,
	     T::STATE_FADE,
	     1},
	    {"a stage the game no longer has enters its last",
	     "Reached{ 3 }",
	     2,
	     {{}, {KEY_RETURN}},
	     {T::ITEM_CONTINUE, T::ITEM_START, T::ITEM_OPTIONS, T::ITEM_EXIT},
	     T::ITEM_CONTINUE,
	     T::STATE_FADE,
	     2},
	    {"a game of one stage has nothing to continue",
	     "Reached{ 3 }",
	     1,
	     {},
	     {T::ITEM_START, T::ITEM_OPTIONS, T::ITEM_EXIT},
	     T::ITEM_START,
	     T::STATE_MENU,
	     1},
	};
	// Three stage files exist throughout; the number of stages in the game changes only through
	// LastStage in Data/Game.txt, which is written anew for each case.
	for (int n = 1; n <= 3; ++n) m_Root.Write("Data/Stage" + std::to_string(n) + ".txt", "Gimmick{\n}end\n");
	const std::string path = (m_Root.Root() / "state" / "morrowgate" / "Progress.txt").string();
	for (const auto& c : cases) {
		SCOPED_TRACE(c.m_pName);
		m_Root.Write("Data/Game.txt", "LastStage{ " + std::to_string(c.m_nLastStage) + " }\n");
		// Removes what the case before wrote. When nothing is there, as in the first case, remove
		// just returns false.
		std::filesystem::remove(path);
		if (c.m_pProgress) m_Root.Write("state/morrowgate/Progress.txt", c.m_pProgress);
		CProgressFile progress(path, &m_World.m_Console);
		progress.Load();
		// The copy is made inside the loop because it points at this case's progress object, which
		// is gone when the case ends.
		CServices services = m_Services;
		// A null pointer stands for a game without a progress file, which differs from a file that
		// exists but is empty. The title must cope with both.
		services.m_pProgress = c.m_pProgress ? &progress : nullptr;
		CTitleScene scene(services);
		for (const auto& keys : c.m_Frames) {
			CFrameInput input;
			for (int key : keys) input.SetDown(key, true);
			EXPECT_EQ(scene.Update(input), SCENE_TITLE);
		}
		// The items are copied out of their structs so that the order can be compared as a whole
		// and a failure prints both lists.
		std::vector<T::EItem> items;
		for (const T::SItem& item : scene.m_Items) items.push_back(item.m_nItem);
		EXPECT_EQ(items, c.m_Items);
		EXPECT_EQ(scene.GetSelected(), c.m_nSelected);
		EXPECT_EQ(scene.m_nState, c.m_nState);
		EXPECT_EQ(scene.GameStage(), c.m_nGameStage);
		// Only cases that show Continue have four items. Its own rectangle starts at 480, and the
		// cursor is put on it by hand since one case has moved it down to Start.
		if (items.size() == 4) {
			// Continue takes its own look, above the others, which stay where they were.
			scene.m_nSelected = 0;
			EXPECT_EQ(scene.ItemLook(0).left, 480);
			EXPECT_EQ(scene.ItemLook(0).top, 210);
			EXPECT_EQ(scene.ItemPosition(0).y, 220);
			EXPECT_EQ(scene.ItemPosition(1).y, 280);
			EXPECT_EQ(scene.ItemPosition(3).y, 400);
		}
	}
}

// Two separate presses bring the cursor from Start past Options to Exit. Return needs no empty
// frame before it, as it is another key than S.
TEST_F(CTitle, ConfirmOnExitEndsTheProgram) {
	CTitleScene scene(m_Services);
	Step(scene, {});
	Step(scene, {KEY_DOWN});
	Step(scene, {});
	Step(scene, {KEY_S});
	EXPECT_FALSE(m_Window.IsQuitRequested());
	Step(scene, {KEY_RETURN});
	// The quit is requested in the same update as the confirm, without a fade.
	EXPECT_TRUE(m_Window.IsQuitRequested());
	EXPECT_EQ(scene.GetSelected(), CTitleScene::ITEM_EXIT);
}

// Each fade update adds 3 to the alpha, so 85 of them reach 255. The next update finds the picture
// fully black and is the one that leaves the title.
TEST_F(CTitle, FadeTakesEightySixUpdates) {
	CTitleScene scene(m_Services);
	Step(scene, {});
	EXPECT_EQ(Step(scene, {KEY_SPACE}), SCENE_TITLE);
	EXPECT_EQ(scene.m_nFadeAlpha, 3) << "the confirming update is the first fade step";
	// Starts at 1 for the confirming update, which already did a fade step.
	int updates = 1;
	while (Step(scene, {}) == SCENE_TITLE) {
		++updates;
		// Ends the test with a failure if the fade never finishes, where the loop would otherwise
		// run on for ever.
		ASSERT_LT(updates, 200);
		if (updates == 85) {
			EXPECT_EQ(scene.m_nFadeAlpha, 255);
		}
	}
	// The loop does not count the update that returned another scene, hence the + 1.
	EXPECT_EQ(updates + 1, 86);
	// The alpha stays at 255 on the way out; a further step of 3 would not fit into the colour's
	// eight bits.
	EXPECT_EQ(scene.m_nFadeAlpha, 255);
}

// The offset moves by 0.5 per update, towards the file's lowest value of 3 while Exit is selected
// and towards 0 otherwise. It changes in the same update as the cursor, so the Down that selects
// Exit already gives 0.5.
TEST_F(CTitle, WaterBallSinksWhileExitIsSelectedAndRisesBack) {
	CTitleScene scene(m_Services);
	Step(scene, {});
	EXPECT_EQ(scene.m_fWaterOffset, 0.0f);
	Step(scene, {KEY_DOWN});
	EXPECT_EQ(scene.m_fWaterOffset, 0.0f) << "Options is not Exit";
	Step(scene, {});
	Step(scene, {KEY_DOWN});
	EXPECT_EQ(scene.m_fWaterOffset, 0.5f);
	for (int i = 0; i < 3; ++i) Step(scene, {});
	EXPECT_EQ(scene.m_fWaterOffset, 2.0f);
	// Five more steps from 2.0 would give 4.5 without the limit.
	for (int i = 0; i < 5; ++i) Step(scene, {});
	EXPECT_EQ(scene.m_fWaterOffset, 3.0f) << "never below the lowest offset";
	Step(scene, {KEY_UP});
	EXPECT_EQ(scene.m_fWaterOffset, 2.5f);
	// From 2.5 the ball is back after five updates; the other five show that it stops at 0 and
	// does not rise above its place.
	for (int i = 0; i < 10; ++i) Step(scene, {});
	EXPECT_EQ(scene.m_fWaterOffset, 0.0f);
	// The ball turns by 1 around x and z in each update, whichever item is selected. The test has
	// made 23 updates: four up to the selection of Exit, then 3, 5, 1 and 10.
	EXPECT_EQ(scene.m_vWaterRot, CVector3(23, 0, 23));
}

// Five updates come before the draw, the last two with Exit selected. They settle the expected
// ball: turned by 5 around x and z, and sunk by 2 * 0.5 = 1.
TEST_F(CTitle, DrawsBackdropThenBallThenPictures) {
	CTitleScene scene(m_Services);
	Step(scene, {});
	Step(scene, {KEY_DOWN});
	Step(scene, {});
	Step(scene, {KEY_DOWN});
	Step(scene, {});
	scene.Draw(&m_Device);

	EXPECT_EQ(m_Device.GetRenderState(RS_NORMALIZENORMALS), 1u);
	ASSERT_EQ(m_Device.m_ClearFlags.size(), 1u);
	// Clearing depth lets the ball be drawn over the backdrop whatever their distances. Clearing
	// colour as well would wipe the backdrop away.
	EXPECT_EQ(m_Device.m_ClearFlags[0], static_cast<uint32_t>(CLEAR_ZBUFFER)) << "depth only";
	// Backdrop subsets, the depth clear, the ball's subsets, then the five pictures.
	std::vector<CTestDevice::EEvent> kinds;
	for (CTestDevice::EEvent e : m_Device.m_Events) {
		// Runs of the same event are reduced to one, so the expected order does not depend on how
		// many subsets the meshes have or how many pictures are drawn.
		if (kinds.empty() || kinds.back() != e) kinds.push_back(e);
	}
	const std::vector<CTestDevice::EEvent> expected = {CTestDevice::EVENT_SUBSET, CTestDevice::EVENT_CLEAR,
	                                                   CTestDevice::EVENT_SUBSET, CTestDevice::EVENT_SCREEN};
	EXPECT_EQ(kinds, expected);

	// The ball is the last mesh drawn, so the last recorded subset is one of its own.
	const CMatrix& ball = m_Device.m_Subsets.back().m_matWorld;
	CMatrix expectedBall;
	// The file puts the ball at height 1, and the offset of 1 brings it down to 0. The scale is
	// the file's 2 on each axis.
	BuildWorldMatrix(&expectedBall, {0, 1 - 1.0f, 0}, {5, 0, 5}, {2, 2, 2});
	for (int i = 0; i < 4; ++i) {
		for (int j = 0; j < 4; ++j) EXPECT_NEAR(ball.m[i][j], expectedBall.m[i][j], 1e-5f);
	}

	struct SPicture {
		const char* m_pName;
		float m_fX0, m_fY0, m_fX1, m_fY1;  // on screen
		float m_fU0, m_fV0;                // top-left in the logo picture
	};
	// The version's source is 512 by 48, so at half size it covers 256 by 24: from 10,440 to
	// 266,464. The other pictures keep their size. Start and Options show the unselected column at
	// 200, and Exit the selected one at 0.
	const SPicture pictures[] = {
	    {"title", 50, 50, 650, 250, 0, 0},
	    {"Start, unselected", 400, 280, 600, 340, 200 / 1024.0f, 210 / 512.0f},
	    {"Options, unselected", 400, 340, 600, 400, 200 / 1024.0f, 270 / 512.0f},
	    {"Exit, selected", 400, 400, 600, 460, 0, 330 / 512.0f},
	    {"version at half size", 10, 440, 266, 464, 0, 400 / 512.0f},
	};
	ASSERT_EQ(m_Device.m_Screens.size(), 5u);
	for (int i = 0; i < 5; ++i) {
		SCOPED_TRACE(pictures[i].m_pName);
		const auto& quad = m_Device.m_Screens[i];
		EXPECT_EQ(quad.m_pTexture, scene.m_pLogoTex);
		// The smallest and largest values over the quad's vertices give its rectangle, whatever
		// order the vertices come in. The start values lie far outside the screen, so the first
		// vertex replaces them.
		float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, u0 = 1e9f, v0 = 1e9f;
		for (const CScreenVertex& v : quad.m_Vertices) {
			x0 = std::fmin(x0, v.x);
			y0 = std::fmin(y0, v.y);
			x1 = std::fmax(x1, v.x);
			y1 = std::fmax(y1, v.y);
			u0 = std::fmin(u0, v.u);
			v0 = std::fmin(v0, v.v);
			EXPECT_EQ(v.color, 0xFFFFFFFFu);
		}
		EXPECT_FLOAT_EQ(x0, pictures[i].m_fX0);
		EXPECT_FLOAT_EQ(y0, pictures[i].m_fY0);
		EXPECT_FLOAT_EQ(x1, pictures[i].m_fX1);
		EXPECT_FLOAT_EQ(y1, pictures[i].m_fY1);
		EXPECT_FLOAT_EQ(u0, pictures[i].m_fU0);
		EXPECT_FLOAT_EQ(v0, pictures[i].m_fV0);
	}
}

// The black picture must come last, after the five of the menu, or it would not darken them.
TEST_F(CTitle, FadeIsDrawnOverThePictures) {
	CTitleScene scene(m_Services);
	Step(scene, {});
	Step(scene, {KEY_SPACE});
	Step(scene, {});
	scene.Draw(&m_Device);
	ASSERT_EQ(m_Device.m_Screens.size(), 6u);
	const auto& fade = m_Device.m_Screens.back();
	EXPECT_EQ(fade.m_pTexture, scene.m_pBlackTex);
	// The top byte of the colour is the alpha. The confirming update and the one after it give 2 *
	// 3 = 6.
	EXPECT_EQ(fade.m_Vertices[0].color >> 24, 6u);
}

// A backdrop that cannot load, as a stage of another kind might report.
class CFailingStage : public StageBase {
public:
	int Init(const CServices& services, std::string name) override {
		(void)services;
		m_Name = std::move(name);
		return 0;
	}
};

// The override is not reached while the base constructor runs, because C++ then still calls the
// base's version. A test must therefore call Init itself, once the object is complete, to get the
// failing stage.
class CTitleWithFailingStage : public CTitleScene {
public:
	using CTitleScene::CTitleScene;

protected:
	StageBase* CreateStage() override { return new CFailingStage; }
};

TEST_F(CTitle, FailedLoadDrawsNothingAndStillRuns) {
	CTitleWithFailingStage scene(m_Services);
	// The capture starts after construction, so the text holds only what the second setup prints
	// and can be compared whole.
	std::string console;
	m_World.m_Console.SetCapture(&console);
	EXPECT_EQ(scene.Init(), 0);
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(console, "The stage could not be set up");
	EXPECT_EQ(scene.m_pSprite, nullptr);

	// With no sprite and a stage that failed, Draw must return before it touches the device, so
	// not even a clear is recorded.
	scene.Draw(&m_Device);
	EXPECT_TRUE(m_Device.m_Events.empty());
	Step(scene, {});
	// Updating goes on without the pictures: the menu still takes keys and moves the cursor.
	EXPECT_EQ(Step(scene, {KEY_DOWN}), SCENE_TITLE);
	EXPECT_EQ(scene.GetSelected(), CTitleScene::ITEM_OPTIONS);
}

// A second of a quiet mono tone as a 16-bit WAVE file.
std::string ToneWave() {
	const uint32_t rate = 44100, samples = 44100;
	std::string s = "RIFF";
	// Writes the lowest byte first, as WAVE files need, whatever the byte order of the machine.
	// For example, 44100 in four bytes becomes 44 AC 00 00.
	auto put = [&s](uint32_t v, int bytes) {
		for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
	};
	// The size that follows RIFF leaves out the first 8 bytes of the file: 36 for the rest of the
	// header plus two bytes per sample, 88236 here.
	put(36 + samples * 2, 4);
	s += "WAVEfmt ";
	// The format chunk has 16 bytes: plain PCM, one channel, the rate, 88200 bytes per second, 2
	// bytes per sample frame and 16 bits per sample. The later fields follow from the rate and
	// sample size and must change with them.
	put(16, 4);
	put(1, 2);
	put(1, 2);
	put(rate, 4);
	put(rate * 2, 4);
	put(2, 2);
	put(16, 2);
	s += "data";
	put(samples * 2, 4);
	for (uint32_t i = 0; i < samples; ++i) {
		// About 440 Hz at less than a tenth of full volume. The cast through int16_t keeps the
		// two's complement bits of negative samples, so -1 is written as FF FF.
		put(static_cast<uint16_t>(static_cast<int16_t>(3000.0 * std::sin(i * 0.0627))), 2);
	}
	return s;
}

// The music through a silent OpenAL output: it loops from the title's creation at the camera's target,
// goes on through the menu, stops on the first fade update and is released when the game takes over.
TEST_F(CTitle, MusicLoopsThroughTheMenuAndStopsWithTheFade) {
	m_Root.Write("Sound/Title.wav", ToneWave());
	m_Root.Write("alsoft.conf", "[general]\ndrivers=null\n");
	// Must be set before Init opens OpenAL, which reads this file and then plays into the null
	// driver, so no sound card is needed.
	setenv("ALSOFT_CONF", (m_Root.Root() / "alsoft.conf").c_str(), 1);
	CSoundManager manager(&m_World.m_Console);
	CSoundManager* sound = &manager;
	sound->Init();
	// A machine without any OpenAL output cannot run the rest, and that says nothing about the
	// title, so the test is skipped and not failed.
	if (!sound->IsInitialised()) GTEST_SKIP() << "OpenAL has no output here";
	// The manager and the port are declared before the scene, so they outlive it.
	CSoundPort port(sound);
	m_Services.m_pSound = &port;

	CTitleScene scene(m_Services);
	// Without a loaded sound the checks below would ask about the id -1, so the test stops here.
	ASSERT_NE(scene.m_nBgmID, -1);
	auto state = [&](const char* when) {
		SCOPED_TRACE(when);
		CAudio::SSourceState out;
		// Also requires that the manager still knows the sound, so calling state fails the test
		// once the sound is released.
		EXPECT_TRUE(sound->GetSoundState(scene.m_nBgmID, &out));
		return out;
	};
	CAudio::SSourceState music = state("created");
	EXPECT_TRUE(music.m_bPlaying);
	EXPECT_TRUE(music.m_bLooping);
	EXPECT_FLOAT_EQ(music.m_fGain, 1.0f);
	// The position is the camera's target from the title file, so the music is heard from the
	// point the camera looks at.
	ExpectNear(music.m_vPosition, {1, 2, 3});

	Step(scene, {});
	Step(scene, {KEY_DOWN});
	Step(scene, {});
	music = state("menu");
	EXPECT_TRUE(music.m_bPlaying);
	EXPECT_TRUE(music.m_bLooping);

	// Brings the cursor back from Options to Start; otherwise the confirm would open the options
	// and no fade would begin.
	Step(scene, {KEY_UP});
	Step(scene, {});
	Step(scene, {KEY_SPACE});
	EXPECT_FALSE(state("first fade update").m_bPlaying);
	// Runs the fade to its end. The limit only keeps a fade that never ends from looping for ever.
	for (int updates = 1; Step(scene, {}) == SCENE_TITLE; ++updates) ASSERT_LT(updates, 86);
	CAudio::SSourceState gone;
	// The scene still holds the old id after the handover, but the manager no longer knows it.
	EXPECT_FALSE(sound->GetSoundState(scene.m_nBgmID, &gone)) << "the title's sounds are released for the game";
	sound->Shutdown();
}

}  // namespace
