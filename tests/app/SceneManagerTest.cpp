#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "scene/SceneBase.h"
#include "support/FakeDevice.h"
#include "support/TestServices.h"
#include "view/Camera.h"
#include "view/Graphics.h"
#include "view/SpriteManager.h"

namespace {

// What happened to the scenes, in order: "build 1", "delete 2", "draw 1", ...
std::vector<std::string> g_Log;
// Whether the scenes answer that Escape is theirs (a menu open over them).
bool g_bTakesEscape = false;

class CTestScene : public CSceneBase {
public:
	CTestScene(const CServices& services, int id, int* answer) : CSceneBase(services), m_nId(id), m_pAnswer(answer) {
		g_Log.push_back("build " + std::to_string(id));
		Init();
	}
	~CTestScene() override { g_Log.push_back("delete " + std::to_string(m_nId)); }
	int Init() override { return 0; }
	int Update(const CFrameInput& input) override {
		m_LastInput = input;
		return *m_pAnswer;
	}
	bool TakesEscape() const override { return g_bTakesEscape; }
	void Draw(CDevice* device) override {
		g_Log.push_back("draw " + std::to_string(m_nId));
		if (auto* fake = dynamic_cast<CFakeDevice*>(device)) fake->m_Calls.push_back("scene draw");
	}

	int GameStage() const override { return *m_pGameStage; }

	int m_nId;
	int* m_pAnswer;
	const int* m_pGameStage = nullptr;
	CFrameInput m_LastInput;
};

class SceneManagerTest : public ::testing::Test {
protected:
	void SetUp() override {
		g_Log.clear();
		g_bTakesEscape = false;
		m_Services = m_World.m_Services;
		m_Services.m_pWindow = &m_Window;
	}

	// Scenes answer m_nAnswer from their Update; ids in m_Unbuildable fail to build.
	CSceneManager::CSceneFactory Factory() {
		return [this](int id, const CServices& services, int firstStage) -> CSceneBase* {
			for (int bad : m_Unbuildable) {
				if (bad == id) throw std::runtime_error("out of memory");
			}
			m_Stages.push_back(firstStage);
			CTestScene* scene = new CTestScene(services, id, &m_nAnswer);
			scene->m_pGameStage = &m_nGameStage;
			return scene;
		};
	}
	// Runs one update with Escape held or not, answering `answer`.
	void Frame(CSceneManager& manager, int answer, bool escape) {
		m_nAnswer = answer;
		CFrameInput input;
		input.SetDown(KEY_ESCAPE, escape);
		manager.Update(input);
	}

	CWindow m_Window;
	CTestServices m_World;
	CServices m_Services;
	CGraphics m_Graphics;
	int m_nAnswer = SCENE_TITLE;
	// The stage the scenes say a game they answer begins at.
	int m_nGameStage = 1;
	std::vector<int> m_Unbuildable;
	// The first stage each scene was built with.
	std::vector<int> m_Stages;
};

TEST_F(SceneManagerTest, StartsInTheTitle) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	EXPECT_EQ(manager.GetSceneId(), SCENE_TITLE);
	EXPECT_EQ(g_Log, std::vector<std::string>({"build 1"}));
}

TEST_F(SceneManagerTest, ADesignersStartEntersTheStageAndTheNextGameBeginsAtTheFirst) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory(), 3);
	EXPECT_EQ(manager.GetSceneId(), SCENE_GAME);
	Frame(manager, SCENE_GAME, true);   // Escape: back to the title
	Frame(manager, SCENE_GAME, false);  // Start
	EXPECT_EQ(manager.GetSceneId(), SCENE_GAME);
	EXPECT_EQ(g_Log, std::vector<std::string>({"build 2", "delete 2", "build 1", "delete 1", "build 2"}));
	EXPECT_EQ(m_Stages, std::vector<int>({3, 1, 1}));
}

TEST_F(SceneManagerTest, TheGameBeginsAtTheStageTheAnsweringSceneNames) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	m_nGameStage = 2;                   // the title's Continue
	Frame(manager, SCENE_GAME, false);  // confirmed
	Frame(manager, SCENE_GAME, true);   // Escape: back to the title
	m_nGameStage = 1;                   // Start
	Frame(manager, SCENE_GAME, false);
	EXPECT_EQ(manager.GetSceneId(), SCENE_GAME);
	EXPECT_EQ(m_Stages, std::vector<int>({1, 2, 1, 1}));
}

TEST_F(SceneManagerTest, TheSceneIsHandedTheFramesRecordAsItCame) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	CFrameInput input;
	input.SetDown(KEY_W, true);
	input.m_nCursorDx = 7;
	input.m_nCursorDy = -3;
	manager.Update(input);
	const CFrameInput& seen = static_cast<CTestScene*>(manager.GetScene())->m_LastInput;
	EXPECT_TRUE(seen.IsDown(KEY_W));
	EXPECT_TRUE(seen.WasPressed(KEY_W));
	EXPECT_FALSE(seen.IsDown(KEY_S));
	EXPECT_EQ(seen.m_nCursorDx, 7);
	EXPECT_EQ(seen.m_nCursorDy, -3);
}

TEST_F(SceneManagerTest, OldSceneIsDeletedBeforeTheNewOneIsBuilt) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	Frame(manager, SCENE_GAME, false);
	EXPECT_EQ(manager.GetSceneId(), SCENE_GAME);
	Frame(manager, SCENE_TITLE, false);
	EXPECT_EQ(manager.GetSceneId(), SCENE_TITLE);
	EXPECT_EQ(g_Log, std::vector<std::string>({"build 1", "delete 1", "build 2", "delete 2", "build 1"}));
}

TEST_F(SceneManagerTest, OwnIdOrUnknownAnswersKeepTheScene) {
	for (int answer : {int(SCENE_GAME), 0, 3, -1, 1000}) {
		SCOPED_TRACE(answer);
		g_Log.clear();
		CSceneManager manager(&m_Services, &m_Graphics, Factory());
		Frame(manager, SCENE_GAME, false);
		CSceneBase* before = manager.GetScene();
		g_Log.clear();
		Frame(manager, answer, false);
		EXPECT_EQ(manager.GetScene(), before);
		EXPECT_EQ(manager.GetSceneId(), SCENE_GAME);
		EXPECT_TRUE(g_Log.empty());
	}
}

TEST_F(SceneManagerTest, EscapeInTheTitleQuitsWhateverTheSceneAnswered) {
	for (int answer : {int(SCENE_TITLE), int(SCENE_GAME), 7}) {
		SCOPED_TRACE(answer);
		CWindow window;
		m_Services.m_pWindow = &window;
		CSceneManager manager(&m_Services, &m_Graphics, Factory());
		Frame(manager, answer, true);
		EXPECT_TRUE(window.IsQuitRequested());
	}
}

TEST_F(SceneManagerTest, EscapeInTheGameReturnsToTheTitleAndTheHeldKeyDoesNotQuit) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	Frame(manager, SCENE_GAME, false);
	ASSERT_EQ(manager.GetSceneId(), SCENE_GAME);

	// The game scene wants to stay, Escape overrides it.
	Frame(manager, SCENE_GAME, true);
	EXPECT_EQ(manager.GetSceneId(), SCENE_TITLE);

	// One long press: the title runs with the key still held.
	for (int i = 0; i < 30; ++i) Frame(manager, SCENE_TITLE, true);
	EXPECT_FALSE(m_Window.IsQuitRequested());
	EXPECT_EQ(manager.GetSceneId(), SCENE_TITLE);

	// Released and pressed again: now it quits.
	Frame(manager, SCENE_TITLE, false);
	EXPECT_FALSE(m_Window.IsQuitRequested());
	Frame(manager, SCENE_TITLE, true);
	EXPECT_TRUE(m_Window.IsQuitRequested());
}

TEST_F(SceneManagerTest, AHeldEscapeInTheGameActsOnce) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	Frame(manager, SCENE_GAME, true);  // pressed in the title: quits, and the game is asked for
	CWindow fresh;
	m_Services.m_pWindow = &fresh;
	ASSERT_EQ(manager.GetSceneId(), SCENE_GAME);
	// Still held from the title: the game is not sent back.
	for (int i = 0; i < 5; ++i) Frame(manager, SCENE_GAME, true);
	EXPECT_EQ(manager.GetSceneId(), SCENE_GAME);
	EXPECT_FALSE(fresh.IsQuitRequested());
}

// A menu over the scene goes back with Escape: the press is the scene's, in the title and in the game,
// and still held once the menu has closed it neither quits nor leaves; a new press does.
TEST_F(SceneManagerTest, AnEscapeTheSceneTakesNeitherQuitsNorLeaves) {
	for (int scene : {int(SCENE_TITLE), int(SCENE_GAME)}) {
		SCOPED_TRACE(scene);
		CWindow window;
		m_Services.m_pWindow = &window;
		CSceneManager manager(&m_Services, &m_Graphics, Factory());
		Frame(manager, scene, false);
		ASSERT_EQ(manager.GetSceneId(), scene);
		g_bTakesEscape = true;
		Frame(manager, scene, true);
		g_bTakesEscape = false;
		for (int i = 0; i < 3; ++i) Frame(manager, scene, true);
		EXPECT_FALSE(window.IsQuitRequested());
		EXPECT_EQ(manager.GetSceneId(), scene);
		Frame(manager, scene, false);
		Frame(manager, scene, true);
		EXPECT_EQ(window.IsQuitRequested(), scene == SCENE_TITLE);
		EXPECT_EQ(manager.GetSceneId(), SCENE_TITLE);
	}
}

TEST_F(SceneManagerTest, AGameThatCannotBeBuiltFallsBackToTheTitle) {
	m_Unbuildable = {SCENE_GAME};
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	Frame(manager, SCENE_GAME, false);
	EXPECT_EQ(manager.GetSceneId(), SCENE_TITLE);
	ASSERT_NE(manager.GetScene(), nullptr);
	EXPECT_EQ(g_Log, std::vector<std::string>({"build 1", "delete 1", "build 1"}));
	EXPECT_FALSE(m_Window.IsQuitRequested());
}

TEST_F(SceneManagerTest, WithoutAnyBuildableSceneTheGameEnds) {
	m_Unbuildable = {SCENE_TITLE, SCENE_GAME};
	CFakeDevice device;
	m_Services.m_pDevice = &device;
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	EXPECT_EQ(manager.GetScene(), nullptr);
	EXPECT_EQ(manager.GetSceneId(), SCENE_TITLE);
	EXPECT_TRUE(m_Window.IsQuitRequested());
	// The frames that still run before the loop ends must not touch a scene.
	manager.Update(CFrameInput());
	manager.Render();
	EXPECT_EQ(device.m_Calls.back(), "present");
}

class SceneRenderTest : public SceneManagerTest {
protected:
	void SetUp() override {
		SceneManagerTest::SetUp();
		m_Services.m_pDevice = &m_Device;
		m_Services.m_pCamera = &m_Camera;
	}
	CFakeDevice m_Device;
	CCamera m_Camera;
};

TEST_F(SceneRenderTest, FrameIsClearedDrawnBetweenBeginAndEndAndPresented) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	manager.Render();
	EXPECT_EQ(m_Device.m_Calls, std::vector<std::string>({"begin", "clear", "scene draw", "end", "present"}));
	EXPECT_EQ(m_Device.m_nClearFlags, static_cast<uint32_t>(CLEAR_TARGET | CLEAR_ZBUFFER));
	EXPECT_EQ(m_Device.m_nClearColor, 0xFF000000u);
	EXPECT_EQ(m_Device.m_fClearDepth, 1.0f);
}

TEST_F(SceneRenderTest, AFailedPresentResetsTheDeviceEveryFrame) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	m_Device.m_bPresentSucceeds = false;
	manager.Render();
	manager.Render();
	int resets = 0;
	for (const std::string& call : m_Device.m_Calls) resets += call == "reset";
	EXPECT_EQ(resets, 2);
	EXPECT_EQ(m_Device.m_Calls.back(), "reset");
}

TEST_F(SceneRenderTest, ProjectionIsTheFixedFourByThreeOne) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	manager.Render();
	const CMatrix& p = m_Device.GetTransform(TS_PROJECTION);
	// 45 degrees vertically: cot(22.5) = 2.41421; 4:3 narrows x; depth 0.1 to 1000 (a camera come in close to a
	// wall still shows the wall).
	EXPECT_NEAR(p._22, 2.414214f, 1e-5f);
	EXPECT_NEAR(p._11, 2.414214f / (4.0f / 3.0f), 1e-5f);
	EXPECT_NEAR(p._33, 1000.0f / 999.9f, 1e-5f);
	EXPECT_NEAR(p._43, -100.0f / 999.9f, 1e-5f);
	EXPECT_EQ(p._34, 1.0f);
	EXPECT_EQ(p._44, 0.0f);
	EXPECT_TRUE(m_Graphics.m_matProjection == p);
}

TEST_F(SceneRenderTest, ViewFollowsTheCameraOfThisFrame) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	m_Camera.m_vTarget = CVector3(3.0f, 1.0f, -2.0f);
	manager.Render();
	const CVector3 target = Vec3TransformCoord(m_Camera.m_vTarget, m_Device.GetTransform(TS_VIEW));
	// The target lies straight ahead at the camera's distance.
	EXPECT_NEAR(target.x, 0.0f, 1e-5f);
	EXPECT_NEAR(target.y, 0.0f, 1e-5f);
	EXPECT_NEAR(target.z, 5.0f, 1e-5f);
}

TEST_F(SceneRenderTest, QueuedSpritesDoNotOutliveTheFrame) {
	CSceneManager manager(&m_Services, &m_Graphics, Factory());
	m_World.m_Sprites.AddSprite(nullptr, CMatrix(), CRect{0, 0, 8, 8}, CVector3());
	ASSERT_EQ(m_World.m_Sprites.GetSpriteCount(), 1u);
	manager.Render();
	EXPECT_EQ(m_World.m_Sprites.GetSpriteCount(), 0u);
}

}  // namespace
