#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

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

const char kTitleText[] =
    "Gimmick{\n"
    "  CObject{ Xfile/TitleBackdrop.x 0,0,5 0,0,0 1,1,1 }\n"
    "}end\n"
    "Camera{ 1,2,3 20,10,0 -8 }\n"
    "TitlePos{ 0 0 600 200 }\n"
    "StartPos{ 0 220 150 280 }\n"
    "ExitPos{ 150 300 300 360 }\n"
    "VerPos{ 0 400 512 448 }\n"
    "WaterBall{ 0,1,0 0,0,0 2 3 }\n"
    "BGM{ Sound/Title.wav }\n";

class CTitle : public testing::Test {
protected:
	void SetUp() override {
		m_Root.Write("Data/Title.txt", kTitleText);
		m_Root.Write("Xfile/TitleBackdrop.x", CubeText(4.0f));
		m_Root.Write("Xfile/Water2.x", CubeText(1.0f));
		std::filesystem::create_directories(m_Root.Root() / "Texture");
		CImage logo;
		logo.Resize(1024, 512);
		SaveImagePNG((m_Root.Root() / "Texture/TitleLogo.png").string(), logo);
		CImage black;
		black.Resize(8, 8);
		SaveImagePNG((m_Root.Root() / "Texture/Black.png").string(), black);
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
	m_World.m_Console.SetCapture(&console);
	CTitleScene scene(m_Services);
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(scene.m_nState, CTitleScene::STATE_START);
	EXPECT_EQ(scene.m_pStage->GetObjects()->size(), 1u);
	EXPECT_EQ(m_Camera.m_vTarget, CVector3(1, 2, 3));
	EXPECT_EQ(m_Camera.m_fPitch, 20.0f);
	EXPECT_EQ(m_Camera.m_fYaw, 10.0f);
	EXPECT_EQ(m_Camera.m_fRoll, 0.0f);
	EXPECT_EQ(m_Camera.m_fDistance, -8.0f);
	EXPECT_EQ(scene.m_rcTitle.right, 600);
	EXPECT_EQ(scene.m_rcVersion.bottom, 448);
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
	int m_nStartLeft;  // where the Start and Exit looks are taken from
	int m_nExitLeft;
};

TEST_F(CTitle, MenuKeysMoveTheSelectionOncePerPress) {
	const SMenuCase cases[] = {
	    {"nothing pressed", {{}, {}}, 0, 0, 150},
	    {"up on Start changes nothing", {{}, {KEY_UP}, {}, {KEY_W}}, 0, 0, 150},
	    {"down selects Exit", {{}, {KEY_DOWN}}, 1, 150, 0},
	    {"S selects Exit", {{}, {KEY_S}}, 1, 150, 0},
	    {"down held moves once", {{}, {KEY_DOWN}, {KEY_DOWN}, {KEY_DOWN}}, 1, 150, 0},
	    {"down twice stays on Exit", {{}, {KEY_DOWN}, {}, {KEY_DOWN}}, 1, 150, 0},
	    {"down then up", {{}, {KEY_DOWN}, {}, {KEY_UP}}, 0, 0, 150},
	    {"down then W", {{}, {KEY_S}, {}, {KEY_W}}, 0, 0, 150},
	    {"held up does not act again", {{}, {KEY_DOWN}, {KEY_UP}, {KEY_UP, KEY_DOWN}, {KEY_UP}}, 1, 150, 0},
	    {"up and down together end on Exit", {{}, {KEY_DOWN}, {}, {KEY_UP, KEY_DOWN}}, 1, 150, 0},
	    {"confirm on Start fades", {{}, {KEY_SPACE}}, 2, 0, 150},
	    {"return on Start fades", {{}, {KEY_RETURN}}, 2, 0, 150},
	    {"menu keys are not read while fading", {{}, {KEY_SPACE}, {}, {KEY_DOWN}}, 2, 0, 150},
	    {"confirm held from before is ignored", {{KEY_SPACE}, {KEY_SPACE}, {KEY_RETURN}}, 0, 0, 150},
	    {"confirm held from before, then pressed", {{KEY_RETURN}, {}, {KEY_RETURN}}, 2, 0, 150},
	};
	for (const SMenuCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		CTitleScene scene(m_Services);
		for (const auto& keys : c.m_Frames) {
			CFrameInput input;
			for (int key : keys) input.SetDown(key, true);
			EXPECT_EQ(scene.Update(input), SCENE_TITLE);
		}
		EXPECT_EQ(scene.m_nState, c.m_nState);
		EXPECT_EQ(scene.m_rcStart.left, c.m_nStartLeft);
		EXPECT_EQ(scene.m_rcStart.right - scene.m_rcStart.left, 150);
		EXPECT_EQ(scene.m_rcExit.left, c.m_nExitLeft);
		EXPECT_EQ(scene.m_rcExit.right - scene.m_rcExit.left, 150);
		EXPECT_FALSE(m_Window.IsQuitRequested());
	}
}

TEST_F(CTitle, ConfirmOnExitEndsTheProgram) {
	CTitleScene scene(m_Services);
	Step(scene, {});
	Step(scene, {KEY_DOWN});
	Step(scene, {KEY_RETURN});
	EXPECT_TRUE(m_Window.IsQuitRequested());
	EXPECT_EQ(scene.m_nState, CTitleScene::STATE_EXIT);
}

TEST_F(CTitle, FadeTakesEightySixUpdates) {
	CTitleScene scene(m_Services);
	Step(scene, {});
	EXPECT_EQ(Step(scene, {KEY_SPACE}), SCENE_TITLE);
	EXPECT_EQ(scene.m_nFadeAlpha, 3) << "the confirming update is the first fade step";
	int updates = 1;
	while (Step(scene, {}) == SCENE_TITLE) {
		++updates;
		ASSERT_LT(updates, 200);
		if (updates == 85) {
			EXPECT_EQ(scene.m_nFadeAlpha, 255);
		}
	}
	EXPECT_EQ(updates + 1, 86);
	EXPECT_EQ(scene.m_nFadeAlpha, 255);
}

TEST_F(CTitle, WaterBallSinksWhileExitIsSelectedAndRisesBack) {
	CTitleScene scene(m_Services);
	Step(scene, {});
	EXPECT_EQ(scene.m_fWaterOffset, 0.0f);
	Step(scene, {KEY_DOWN});
	EXPECT_EQ(scene.m_fWaterOffset, 0.5f);
	for (int i = 0; i < 3; ++i) Step(scene, {});
	EXPECT_EQ(scene.m_fWaterOffset, 2.0f);
	for (int i = 0; i < 5; ++i) Step(scene, {});
	EXPECT_EQ(scene.m_fWaterOffset, 3.0f) << "never below the lowest offset";
	Step(scene, {KEY_UP});
	EXPECT_EQ(scene.m_fWaterOffset, 2.5f);
	for (int i = 0; i < 10; ++i) Step(scene, {});
	EXPECT_EQ(scene.m_fWaterOffset, 0.0f);
	EXPECT_EQ(scene.m_vWaterRot, CVector3(21, 0, 21));
}

TEST_F(CTitle, DrawsBackdropThenBallThenPictures) {
	CTitleScene scene(m_Services);
	Step(scene, {});
	Step(scene, {KEY_DOWN});
	Step(scene, {});
	scene.Draw(&m_Device);

	EXPECT_EQ(m_Device.GetRenderState(RS_NORMALIZENORMALS), 1u);
	ASSERT_EQ(m_Device.m_ClearFlags.size(), 1u);
	EXPECT_EQ(m_Device.m_ClearFlags[0], static_cast<uint32_t>(CLEAR_ZBUFFER)) << "depth only";
	// Backdrop subsets, the depth clear, the ball's subsets, then the four pictures.
	std::vector<CTestDevice::EEvent> kinds;
	for (CTestDevice::EEvent e : m_Device.m_Events) {
		if (kinds.empty() || kinds.back() != e) kinds.push_back(e);
	}
	const std::vector<CTestDevice::EEvent> expected = {CTestDevice::EVENT_SUBSET, CTestDevice::EVENT_CLEAR,
	                                                   CTestDevice::EVENT_SUBSET, CTestDevice::EVENT_SCREEN};
	EXPECT_EQ(kinds, expected);

	const CMatrix& ball = m_Device.m_Subsets.back().m_matWorld;
	CMatrix expectedBall;
	BuildWorldMatrix(&expectedBall, {0, 1 - 1.0f, 0}, {3, 0, 3}, {2, 2, 2});
	for (int i = 0; i < 4; ++i) {
		for (int j = 0; j < 4; ++j) EXPECT_NEAR(ball.m[i][j], expectedBall.m[i][j], 1e-5f);
	}

	struct SPicture {
		const char* m_pName;
		float m_fX0, m_fY0, m_fX1, m_fY1;  // on screen
		float m_fU0, m_fV0;                // top-left in the logo picture
	};
	const SPicture pictures[] = {
	    {"title", 50, 50, 650, 250, 0, 0},
	    {"Start, unselected", 400, 300, 550, 360, 150 / 1024.0f, 220 / 512.0f},
	    {"Exit, selected", 400, 400, 550, 460, 0, 300 / 512.0f},
	    {"version at half size", 10, 440, 266, 464, 0, 400 / 512.0f},
	};
	ASSERT_EQ(m_Device.m_Screens.size(), 4u);
	for (int i = 0; i < 4; ++i) {
		SCOPED_TRACE(pictures[i].m_pName);
		const auto& quad = m_Device.m_Screens[i];
		EXPECT_EQ(quad.m_pTexture, scene.m_pLogoTex);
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

TEST_F(CTitle, FadeIsDrawnOverThePictures) {
	CTitleScene scene(m_Services);
	Step(scene, {});
	Step(scene, {KEY_SPACE});
	Step(scene, {});
	scene.Draw(&m_Device);
	ASSERT_EQ(m_Device.m_Screens.size(), 5u);
	const auto& fade = m_Device.m_Screens.back();
	EXPECT_EQ(fade.m_pTexture, scene.m_pBlackTex);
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

class CTitleWithFailingStage : public CTitleScene {
public:
	using CTitleScene::CTitleScene;

protected:
	StageBase* CreateStage() override { return new CFailingStage; }
};

TEST_F(CTitle, FailedLoadDrawsNothingAndStillRuns) {
	CTitleWithFailingStage scene(m_Services);
	std::string console;
	m_World.m_Console.SetCapture(&console);
	EXPECT_EQ(scene.Init(), 0);
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(console, "The stage could not be set up");
	EXPECT_EQ(scene.m_pSprite, nullptr);

	scene.Draw(&m_Device);
	EXPECT_TRUE(m_Device.m_Events.empty());
	Step(scene, {});
	EXPECT_EQ(Step(scene, {KEY_DOWN}), SCENE_TITLE);
	EXPECT_EQ(scene.m_nState, CTitleScene::STATE_EXIT);
}

// A second of a quiet mono tone as a 16-bit WAVE file.
std::string ToneWave() {
	const uint32_t rate = 44100, samples = 44100;
	std::string s = "RIFF";
	auto put = [&s](uint32_t v, int bytes) {
		for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
	};
	put(36 + samples * 2, 4);
	s += "WAVEfmt ";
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
		put(static_cast<uint16_t>(static_cast<int16_t>(3000.0 * std::sin(i * 0.0627))), 2);
	}
	return s;
}

// The music through a silent OpenAL output: it loops from the title's creation at the camera's target,
// goes on through the menu, stops on the first fade update and is released when the game takes over.
TEST_F(CTitle, MusicLoopsThroughTheMenuAndStopsWithTheFade) {
	m_Root.Write("Sound/Title.wav", ToneWave());
	m_Root.Write("alsoft.conf", "[general]\ndrivers=null\n");
	setenv("ALSOFT_CONF", (m_Root.Root() / "alsoft.conf").c_str(), 1);
	CSoundManager manager(&m_World.m_Console);
	CSoundManager* sound = &manager;
	sound->Init();
	if (!sound->IsInitialised()) GTEST_SKIP() << "OpenAL has no output here";
	CSoundPort port(sound);
	m_Services.m_pSound = &port;

	CTitleScene scene(m_Services);
	ASSERT_NE(scene.m_nBgmID, -1);
	auto state = [&](const char* when) {
		SCOPED_TRACE(when);
		CAudio::SSourceState out;
		EXPECT_TRUE(sound->GetSoundState(scene.m_nBgmID, &out));
		return out;
	};
	CAudio::SSourceState music = state("created");
	EXPECT_TRUE(music.m_bPlaying);
	EXPECT_TRUE(music.m_bLooping);
	EXPECT_FLOAT_EQ(music.m_fGain, 1.0f);
	ExpectNear(music.m_vPosition, {1, 2, 3});

	Step(scene, {});
	Step(scene, {KEY_DOWN});
	Step(scene, {});
	music = state("menu");
	EXPECT_TRUE(music.m_bPlaying);
	EXPECT_TRUE(music.m_bLooping);

	Step(scene, {KEY_UP});
	Step(scene, {});
	Step(scene, {KEY_SPACE});
	EXPECT_FALSE(state("first fade update").m_bPlaying);
	for (int updates = 1; Step(scene, {}) == SCENE_TITLE; ++updates) ASSERT_LT(updates, 86);
	CAudio::SSourceState gone;
	EXPECT_FALSE(sound->GetSoundState(scene.m_nBgmID, &gone)) << "the title's sounds are released for the game";
	sound->Shutdown();
}

}  // namespace
