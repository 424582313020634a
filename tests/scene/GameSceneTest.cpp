/*
 * Drives the game scene one update at a time and checks its states, camera, draws, sounds and
 * console notes. The fixture writes small content files and hooks recording devices into the
 * services; Scene() builds the scene on its first call, so a test can replace a stage file before
 * that and have it read. From there a test runs out the fade-in, plays, raises the clear flag or
 * walks into the goal, and looks at what was recorded. Reload, progress, pause and the designer's
 * line are tested through the same scene class.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/Progress.h"
#include "gimmick/Goal.h"
#include "platform/Console.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "player/Player.h"
#include "player/PlayerWorld.h"
#include "scene/GameScene.h"
#include "scene/StageBase.h"
#include "support/HeldKeys.h"
#include "support/RecordingDevice.h"
#include "view/Camera.h"

using namespace playerworld;

namespace {

// Tests lean on these numbers: 0,0.5,0 is where the player stands after a stage is entered, and
// MoovePower 0.1 is its walk per update, so ten updates make 1.0.
const char* const kPlayerText =
    "Position{ 0,0.5,0 } Rotate{ 0,0,0 } Size{ 0,0.5,0.4 } JumpPower{ 0.3 } Gravity{ 0.02 } MoovePower{ 0.1 }\n"
    "MouseAng{ 5 } PadLookSpeed{ 3 } WaterPosition{ 0.25 0 0.55 } WaterState{ 15 60 5 } WaterMovePower{ 0.5 }\n"
    "Sound{ Sound/Land.wav Sound/Shot.wav }end\n";

// The rectangles are left, top, right and bottom in the 512 by 512 picture that SetUp saves, both
// 160 high. ClearPos is where their top left corner lands on the screen.
const char* const kGameText =
    "BGM{ Sound/Game.wav }\nStageClear{ 0 0 512 160 }\nGameClear{ 0 192 512 352 }\nClearPos{ 64 160 }\n";

// A floor, and a goal at `goal` with the yaw given (a goal of no sub-gimmick, silent, raising the clear flag).
std::string StageText(const std::string& goal, const std::string& yaw) {
	return "Gimmick{\n"
	       "CObject{ Xfile/Cube.x 0,-0.5,0 0,0,0 60,1,60 }\n"
	       "CGoal{ SubGimmick{ None } Xfile/Cube.x " +
	       goal + " 0," + yaw +
	       ",0 1,1,1 0 1 0 }\n"
	       "}end\n";
}

class GameScene : public testing::Test {
protected:
	void SetUp() override {
		m_Root.Write("Data/Player.txt", kPlayerText);
		m_Root.Write("Data/Game.txt", kGameText);
		m_Root.Write("Data/Stage1.txt", StageText("20,0,10", "0"));
		m_Root.Write("Data/Stage2.txt", StageText("-4,0,30", "90"));
		m_Root.Write("Xfile/PlayerBase.x", CubeMeshText());
		m_Root.Write("Texture/Readme.txt", "clear pictures\n");
		CImage logo;
		logo.Resize(512, 512);
		ASSERT_TRUE(SaveImagePNG("Texture/ResultLogo03.png", logo));
		m_World.m_Console.SetCapture(&m_Console);
		m_Services = WithSound(m_World, &m_Sound);
		m_Services.m_pDevice = &m_Device;
		m_Services.m_pCamera = &m_Camera;
		m_Services.m_pWindow = &m_Window;
	}
	void TearDown() override {
		// Deleted here, while the device, sound and services it was given still exist. The capture
		// is unhooked as well, because m_Console is declared after m_World and so is destroyed
		// before it.
		delete m_pScene;
		m_World.m_Console.SetCapture(nullptr);
	}
	CGameScene* Scene() {
		if (!m_pScene) m_pScene = new CGameScene(m_Services);
		return m_pScene;
	}
	// Runs updates until the state changes (at most `limit`); answers how many ran.
	int RunWhileState(int state, int limit = 1000) {
		// The limit keeps a scene that does not change state from hanging the test, so a test that
		// needs the change has to check the state or the count afterwards.
		int n = 0;
		while (Scene()->m_nState == state && n < limit) {
			Scene()->Update(m_Input);
			++n;
		}
		return n;
	}
	// Runs the clear sequence until the camera has settled; answers the number of moving updates.
	int Glide() {
		// The update that finds the camera settled ends the loop and is not counted, hence n - 1:
		// a glide of 100 moving updates takes 101 turns. The loop gives up after 1000 if the
		// camera does not settle.
		int n = 0;
		do {
			Scene()->Update(m_Input);
			++n;
		} while (Scene()->m_bCameraMoving && n < 1000);
		return n - 1;
	}
	void StartClear() {
		RunWhileState(CGameScene::STATE_FADE_IN);
		ASSERT_EQ(Scene()->m_nState, CGameScene::STATE_PLAY);
		// Raises by hand the flag that the goal raises when touched, so a test need not walk
		// there. The next update takes it up and enters the clear.
		Scene()->m_bStageClear = 1;
		Scene()->Update(m_Input);
		ASSERT_EQ(Scene()->m_nState, CGameScene::STATE_CLEAR);
	}
	const SDeviceRecord* ClearPicture() const {
		for (const SDeviceRecord* draw : m_Device.GetDraws()) {
			if (draw->m_nCall == CALL_DRAW_SCREEN_QUAD && draw->m_Screen[0].x == 64.0f &&
			    draw->m_Screen[0].y == 160.0f) {
				return draw;
			}
		}
		return nullptr;
	}

	CContentRoot m_Root;
	// What the player holds in the frames the test runs.
	CFrameInput m_Input;
	CRecordingDevice m_Device;
	CCamera m_Camera;
	CWindow m_Window;
	CRecordingSoundPort m_Sound;
	CTestServices m_World;
	CServices m_Services;
	std::string m_Console;
	// Built by Scene() on first use and owned by the fixture. A test that wants a new scene
	// deletes it and sets it to null, or puts its own here for TearDown to delete.
	CGameScene* m_pScene = nullptr;
};

TEST_F(GameScene, StartsFadingInWithTheGoalReadFromTheStage) {
	CGameScene* scene = Scene();
	EXPECT_EQ(scene->m_nState, CGameScene::STATE_FADE_IN);
	EXPECT_EQ(scene->m_nFadeAlpha, 255);
	EXPECT_EQ(scene->m_nStageNo, 1);
	EXPECT_EQ(scene->m_vGoalTarget, CVector3(20, 0, 10));
	EXPECT_EQ(scene->m_vGoalAngle, CVector3(0, 0, 0));
	EXPECT_EQ(scene->m_rcStageClear.bottom, 160);
	EXPECT_EQ(scene->m_rcGameClear.top, 192);
	EXPECT_EQ(scene->m_ptClearPos.x, 64);
	EXPECT_EQ(scene->m_pPlayer->m_pObjects, scene->m_pStage->GetObjects());
	EXPECT_EQ(scene->m_pPlayer->m_pCamera, &m_Camera);
	EXPECT_EQ(scene->m_pStage->m_pClearFlag, &scene->m_bStageClear);
	// The music is loaded, played rewound and stopped at once.
	const auto loads = m_Sound.Take(CRecordingSoundPort::OP_LOAD);
	ASSERT_FALSE(loads.empty());
	EXPECT_EQ(loads.back().m_Name, "Sound/Game.wav");
	EXPECT_EQ(scene->m_nBgmID, loads.back().m_nID);
	const auto& last = m_Sound.m_Calls;
	ASSERT_GE(last.size(), 2u);
	EXPECT_EQ(last[last.size() - 2].m_nOp, CRecordingSoundPort::OP_PLAY);
	EXPECT_EQ(last[last.size() - 2].m_nValue, 1);
	EXPECT_EQ(last.back().m_nOp, CRecordingSoundPort::OP_STOP);
}

TEST_F(GameScene, StageWithoutAGoalLeavesTheGoalAtZero) {
	m_Root.Write("Data/Stage1.txt", "Gimmick{\nCObject{ Xfile/Cube.x 0,-0.5,0 0,0,0 60,1,60 }\n}end\n");
	EXPECT_EQ(Scene()->m_vGoalTarget, CVector3());
	EXPECT_EQ(Scene()->m_vGoalAngle, CVector3());
	EXPECT_EQ(Scene()->m_nState, CGameScene::STATE_FADE_IN);
}

TEST_F(GameScene, FadeInLastsEightySixUpdatesAndCentresTheCursor) {
	Scene()->m_pPlayer->m_ptCursor = CPoint{17, 400};
	EXPECT_EQ(RunWhileState(CGameScene::STATE_FADE_IN), 86);
	EXPECT_EQ(Scene()->m_nFadeAlpha, 0);
	EXPECT_EQ(Scene()->m_pPlayer->m_ptCursor.x, 320);
	EXPECT_EQ(Scene()->m_pPlayer->m_ptCursor.y, 240);
}

TEST_F(GameScene, PlayMovesThePlayerAndTheMusicFollowsIt) {
	RunWhileState(CGameScene::STATE_FADE_IN);
	m_Input.SetDown(KEY_W, true);
	for (int frame = 0; frame < 10; ++frame) {
		m_Sound.m_Calls.clear();
		EXPECT_EQ(Scene()->Update(m_Input), SCENE_GAME);
		const auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
		ASSERT_FALSE(plays.empty());
		EXPECT_EQ(plays.back().m_nID, Scene()->m_nBgmID);
		EXPECT_EQ(plays.back().m_nValue, 3);
		EXPECT_EQ(plays.back().m_vPos, Scene()->m_pPlayer->m_vPos);
	}
	EXPECT_NEAR(Scene()->m_pPlayer->m_vPos.z, 1.0f, 1e-4f);
	EXPECT_EQ(m_Camera.m_vTarget, CVector3(0.75f, 2.0f, 0.0f) + CVector3(0, 0, Scene()->m_pPlayer->m_vPos.z));
}

TEST_F(GameScene, WalkingIntoTheGoalClearsTheStage) {
	m_Root.Write("Data/Stage1.txt", StageText("0,0.5,3", "0"));
	RunWhileState(CGameScene::STATE_FADE_IN);
	m_Console.clear();
	m_Input.SetDown(KEY_W, true);
	// 100 updates at 0.1 would carry the player 10 units, well past the goal at z = 3, so reaching
	// the limit means it was not touched.
	const int walked = RunWhileState(CGameScene::STATE_PLAY, 100);
	m_Input.SetDown(KEY_W, false);
	EXPECT_LT(walked, 100) << "the goal was never touched";
	EXPECT_EQ(Scene()->m_nState, CGameScene::STATE_CLEAR);
	EXPECT_LT(Scene()->m_pPlayer->m_vPos.z, 3.0f);
	EXPECT_EQ(Scene()->m_bStageClear, 0) << "the scene takes the flag down at once";
	// The clear raises the target by 1.5 over the goal's own position: 0.5 from the stage file
	// becomes 2.0.
	EXPECT_EQ(Scene()->m_vGoalTarget, CVector3(0, 2.0f, 3));
	EXPECT_EQ(m_Console, "TreasureBox_Open\n");
}

TEST_F(GameScene, ClearGlidesToTheGoalInAHundredStepsThenShowsThePicture) {
	StartClear();
	EXPECT_EQ(Scene()->m_vGoalTarget, CVector3(20, 1.5f, 10));
	// The step is a hundredth of the distance to go, which is why the glide takes 100 updates
	// wherever the goal lies.
	EXPECT_NEAR(Scene()->m_fMoveStep, Vec3Length(CVector3(20, 1.5f, 10) - m_Camera.m_vTarget) / 100.0f, 1e-3f);
	// The pitch (0 at the start) reaches 30 long before the glide ends.
	EXPECT_EQ(Glide(), 100);
	EXPECT_NEAR(Vec3Length(m_Camera.m_vTarget - CVector3(20, 1.5f, 10)), 0.0f, 0.01f);
	EXPECT_EQ(m_Camera.m_fPitch, 30.0f);
	EXPECT_EQ(m_Camera.m_fYaw, 0.0f);

	m_Device.ClearRecords();
	Scene()->Draw(&m_Device);
	const SDeviceRecord* picture = ClearPicture();
	ASSERT_NE(picture, nullptr);
	// Corner 0 is the top left and corner 2 the bottom right: 64,160 plus the 512 by 160 of
	// StageClear. Its v ends at 160 / 512 = 0.3125, as the picture is 512 high.
	EXPECT_FLOAT_EQ(picture->m_Screen[2].x, 64.0f + 512.0f);
	EXPECT_FLOAT_EQ(picture->m_Screen[2].y, 160.0f + 160.0f);
	EXPECT_FLOAT_EQ(picture->m_Screen[0].v, 0.0f);
	EXPECT_FLOAT_EQ(picture->m_Screen[2].v, 160.0f / 512.0f);
}

TEST_F(GameScene, NoPictureAndNoProceedWhileTheCameraMoves) {
	StartClear();
	m_Input.SetDown(KEY_SPACE, true);
	for (int frame = 0; frame < 50; ++frame) {
		Scene()->Update(m_Input);
		ASSERT_TRUE(Scene()->m_bCameraMoving);
		EXPECT_EQ(Scene()->m_bProceed, 0);
		EXPECT_EQ(Scene()->m_nFadeAlpha, 0);
	}
	m_Device.ClearRecords();
	Scene()->Draw(&m_Device);
	EXPECT_EQ(ClearPicture(), nullptr);
	// Held through the glide, the key proceeds once the camera has settled.
	for (int frame = 0; frame < 60; ++frame) Scene()->Update(m_Input);
	// The 50 and 60 updates together outlast the glide of 100, which leaves some ten for the
	// fade-out to begin.
	EXPECT_EQ(Scene()->m_bProceed, 1);
	EXPECT_GT(Scene()->m_nFadeAlpha, 0);
}

TEST_F(GameScene, GoalYaw270DegreesAwayTurnsNinetyTheOtherWay) {
	m_Root.Write("Data/Stage1.txt", StageText("0,0,0", "270"));
	StartClear();
	Scene()->Update(m_Input);
	// From yaw 0 to 270 the short way is 90 down, not 270 up. The first degree reads -1; later
	// ones lie between 360 and 270, one degree an update. The count below starts at 1 for this
	// first update, so 90 degrees come to 90.
	EXPECT_FLOAT_EQ(m_Camera.m_fYaw, -1.0f);
	int turning = 1;
	while (m_Camera.m_fYaw != 270.0f && turning < 400) {
		Scene()->Update(m_Input);
		const float yaw = m_Camera.m_fYaw;
		EXPECT_TRUE(yaw >= 270.0f && yaw <= 360.0f) << yaw;
		++turning;
	}
	EXPECT_EQ(turning, 90);
}

TEST_F(GameScene, HiddenPlayerDuringTheClear) {
	RunWhileState(CGameScene::STATE_FADE_IN);
	auto playerDrawn = [&]() {
		m_Device.ClearRecords();
		Scene()->Draw(&m_Device);
		for (const SDeviceRecord* draw : m_Device.GetDraws()) {
			if (draw->m_nCall == CALL_DRAW_SUBSET && draw->m_State.m_matWorld == Scene()->m_pPlayer->m_matWorld)
				return true;
		}
		return false;
	};
	EXPECT_TRUE(playerDrawn());
	EXPECT_EQ(m_Device.GetRenderState(RS_NORMALIZENORMALS), 1u);
	Scene()->m_bStageClear = 1;
	Scene()->Update(m_Input);
	EXPECT_FALSE(playerDrawn());
}

TEST_F(GameScene, TranslucentPlayerIsDrawnOverTheStage) {
	RunWhileState(CGameScene::STATE_FADE_IN);
	m_Device.ClearRecords();
	Scene()->Draw(&m_Device);
	int floor = -1, player = -1, index = 0;
	// The floor is the first object in the stage text and so the first in the list. Only the first
	// draw with each matrix is kept, and index counts other draws too, so the comparison is of
	// places in the frame.
	const CMatrix floorWorld = (*Scene()->m_pStage->GetObjects())[0]->m_matWorld;
	for (const SDeviceRecord* draw : m_Device.GetDraws()) {
		if (draw->m_nCall == CALL_DRAW_SUBSET) {
			if (draw->m_State.m_matWorld == floorWorld && floor < 0) floor = index;
			if (draw->m_State.m_matWorld == Scene()->m_pPlayer->m_matWorld && player < 0) player = index;
		}
		++index;
	}
	ASSERT_GE(floor, 0);
	ASSERT_GE(player, 0);
	EXPECT_LT(floor, player);
}

TEST_F(GameScene, TwoStagesThenTheTitleWithGameClearPrintedOnce) {
	// Stage 1.
	StartClear();
	m_Input.SetDown(KEY_RETURN, true);
	Glide();
	// Return has been held since before the glide, so the fade-out starts as soon as the camera
	// allows, and 86 more updates carry the scene to stage 2.
	int fadeOut = RunWhileState(CGameScene::STATE_CLEAR);
	m_Input.SetDown(KEY_RETURN, false);
	EXPECT_EQ(fadeOut, 86);
	EXPECT_EQ(Scene()->m_nStageNo, 2);
	EXPECT_EQ(Scene()->m_nState, CGameScene::STATE_FADE_IN);
	EXPECT_EQ(Scene()->m_vGoalTarget, CVector3(-4, 0, 30));
	EXPECT_EQ(Scene()->m_pPlayer->m_vPos, CVector3(0, 0.5f, 0));

	// Stage 2: the game-clear picture, then the title.
	StartClear();
	Glide();
	m_Device.ClearRecords();
	Scene()->Draw(&m_Device);
	const SDeviceRecord* picture = ClearPicture();
	ASSERT_NE(picture, nullptr);
	EXPECT_FLOAT_EQ(picture->m_Screen[0].v, 192.0f / 512.0f);
	EXPECT_FLOAT_EQ(picture->m_Screen[2].v, 352.0f / 512.0f);

	m_Input.SetDown(KEY_SPACE, true);
	int toTitle = 0;
	int frames = 0;
	// The loop ends on the first answer of SCENE_TITLE, and that update is counted: the increment
	// still runs after it, giving 86 as for stage 1.
	for (; frames < 200 && toTitle == 0; ++frames) {
		if (Scene()->Update(m_Input) == SCENE_TITLE) ++toTitle;
	}
	EXPECT_EQ(toTitle, 1);
	EXPECT_EQ(frames, 86);
	size_t printed = 0;
	for (size_t at = m_Console.find("GameClear\n"); at != std::string::npos;
	     at = m_Console.find("GameClear\n", at + 1)) {
		++printed;
	}
	EXPECT_EQ(printed, 1u);
}

// Plays the current stage to its clear and proceeds; answers what the scene's update answered last.
int ClearAndProceed(CGameScene* scene, CFrameInput* input) {
	// Both loops are bounded, so a scene that sticks does not hang the test. Return goes down only
	// once the clear has been entered and is let go at the end, so the next stage starts without
	// it held.
	for (int i = 0; i < 200 && scene->m_nState == CGameScene::STATE_FADE_IN; ++i) scene->Update(*input);
	scene->m_bStageClear = 1;
	scene->Update(*input);
	input->SetDown(KEY_RETURN, true);
	int answer = SCENE_GAME;
	for (int i = 0; i < 1000 && scene->m_nState == CGameScene::STATE_CLEAR; ++i) {
		answer = scene->Update(*input);
		// The last stage answers with the title, which has to end the loop even if the state still
		// reads as the clear; a further update could replace the answer.
		if (answer != SCENE_GAME) break;
	}
	input->SetDown(KEY_RETURN, false);
	return answer;
}

TEST_F(GameScene, TheStagesPlayedAreCountedByTheGameFlowFile) {
	struct SCase {
		const char* m_pLastStage;  // LastStage{ value; null: no such keyword
		int m_nFiles;              // Stage1.txt to StageN.txt are there
		int m_nPlayed;
		const char* m_pNote;  // what the designer's line says; empty: no line about the count
	};
	// The count played is settled from the keyword and the files. Without a keyword, or with one
	// that is no number from 1 to 99, it is 2 even when a third file is there. A number beyond the
	// files is cut: LastStage{ 10 } with files 1 to 3 plays 3 and names Stage4.txt as absent.
	// "3.0" is taken as 3, with a note.
	const SCase cases[] = {
	    {nullptr, 2, 2, ""},
	    {"2", 2, 2, ""},
	    {"3", 3, 3, ""},
	    {"0", 3, 2, "LastStage{ 0 } is not a stage number from 1 to 99: the game plays 2 stages"},
	    {"-1", 3, 2, "LastStage{ -1 } is not a stage number"},
	    {"10", 10, 10, ""},
	    {"10", 3, 3, "Data/Stage4.txt is not in the content root: the game plays 3 stages, not 10"},
	    {"three", 3, 2, "LastStage{ three } is not a stage number"},
	    {nullptr, 3, 2, "Data/Stage3.txt is not played: the game plays 2 stages"},
	    {"3.0", 3, 3, "LastStage{ 3.0 } is read as 3"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.m_pLastStage ? c.m_pLastStage : "no LastStage{") + ", " +
		             std::to_string(c.m_nFiles) + " stage files");
		m_Root.Write("Data/Game.txt",
		             kGameText + (c.m_pLastStage ? "LastStage{ " + std::string(c.m_pLastStage) + " }\n" : ""));
		// Files left by the case before have to go: the case with 10 files comes before one with
		// 3, and leftovers would let it play 10. Going on to 12 covers the largest case.
		for (int n = 1; n <= 12; ++n) {
			const std::string file = "Data/Stage" + std::to_string(n) + ".txt";
			if (n <= c.m_nFiles) m_Root.Write(file, StageText(std::to_string(n) + ",0,10", "0"));
			else std::remove(file.c_str());
		}
		CConsole console;
		std::string printed, notes;
		console.SetCapture(&printed);
		console.SetNoteCapture(&notes);
		CServices services = m_Services;
		services.m_pConsole = &console;
		CGameScene scene(services);
		EXPECT_EQ(scene.m_nLastStage, c.m_nPlayed);
		// A data set of two stages has no keyword to miss.
		EXPECT_EQ(printed.find(console.Message(MESSAGE_KEYWORD_NOT_FOUND)), std::string::npos);
		if (*c.m_pNote) EXPECT_NE(notes.find(c.m_pNote), std::string::npos) << notes;
		else EXPECT_EQ(notes.find("LastStage"), std::string::npos) << notes;

		// Each stage is entered in turn, its own file's goal read; after the last, the title.
		for (int stage = 1; stage <= c.m_nPlayed; ++stage) {
			ASSERT_EQ(scene.m_nStageNo, stage);
			// The goal's x was written as the stage number, so a scene that read another stage's
			// file would show here.
			EXPECT_EQ(scene.m_vGoalTarget, CVector3(static_cast<float>(stage), 0, 10));
			const std::string line = "Data/Stage" + std::to_string(stage) + ".txt: stage " + std::to_string(stage) +
			                         " of " + std::to_string(c.m_nPlayed);
			EXPECT_NE(notes.find(line), std::string::npos) << notes;
			const int answer = ClearAndProceed(&scene, &m_Input);
			EXPECT_EQ(answer, stage == c.m_nPlayed ? SCENE_TITLE : SCENE_GAME);
		}
		// First and last hit are equal when the line was printed once, but also when it was not
		// printed, so the check after this one is needed as well.
		EXPECT_EQ(printed.find("GameClear\n"), printed.rfind("GameClear\n"));
		EXPECT_NE(printed.find("GameClear\n"), std::string::npos);
	}
}

TEST_F(GameScene, ADesignersStartEntersTheStageAsFromTheStageBefore) {
	// Put straight into m_pScene, so that TearDown deletes it. The second argument is the stage to
	// start in.
	m_pScene = new CGameScene(m_Services, 2);
	EXPECT_EQ(m_pScene->m_nStageNo, 2);
	EXPECT_EQ(m_pScene->m_nState, CGameScene::STATE_FADE_IN);
	EXPECT_EQ(m_pScene->m_nFadeAlpha, 255);
	EXPECT_EQ(m_pScene->m_vGoalTarget, CVector3(-4, 0, 30));
	EXPECT_EQ(m_pScene->m_pPlayer->m_vPos, CVector3(0, 0.5f, 0));
	EXPECT_EQ(ClearAndProceed(m_pScene, &m_Input), SCENE_TITLE);
	// A stage past the last is entered as the last.
	CGameScene beyond(m_Services, 7);
	EXPECT_EQ(beyond.m_nStageNo, 2);
}

// The progress file's text, or "" when there is none.
std::string ReadText(const std::filesystem::path& path) {
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

TEST_F(GameScene, TheHighestStageEnteredIsKeptThroughTheGameClearAndANewStart) {
	namespace fs = std::filesystem;
	m_Root.Write("Data/Game.txt", std::string(kGameText) + "LastStage{ 3 }\n");
	m_Root.Write("Data/Stage3.txt", StageText("3,0,10", "0"));
	const fs::path folder = m_Root.Root() / "state" / "morrowgate";
	const fs::path file = folder / "Progress.txt";
	CProgressFile progress(file.string(), m_Services.m_pConsole);
	progress.Load();
	m_Services.m_pProgress = &progress;

	m_pScene = new CGameScene(m_Services);
	EXPECT_FALSE(fs::exists(file)) << "the first stage is no progress";
	EXPECT_EQ(ClearAndProceed(m_pScene, &m_Input), SCENE_GAME);
	EXPECT_NE(ReadText(file).find("Reached{ 2 }"), std::string::npos) << ReadText(file);

	// Stage 3's start cannot be written (a file stands where the folder should be): the clear writes it.
	fs::remove_all(folder);
	// A plain file takes the folder's name, so Progress.txt cannot be created under it. The
	// temporary stream closes at the end of the statement, and the file stays until it is removed
	// below.
	std::ofstream(folder) << "in the way";
	EXPECT_EQ(ClearAndProceed(m_pScene, &m_Input), SCENE_GAME);
	ASSERT_EQ(m_pScene->m_nStageNo, 3);
	// The failed write does not lose the number: it is held in memory, and the clear of stage 3
	// writes the file once the path is free.
	EXPECT_EQ(progress.GetReached(), 3);
	fs::remove(folder);
	EXPECT_EQ(ClearAndProceed(m_pScene, &m_Input), SCENE_TITLE);
	EXPECT_NE(ReadText(file).find("Reached{ 3 }"), std::string::npos) << ReadText(file);

	// Start again: stage 1, and the progress stays.
	delete m_pScene;
	m_pScene = new CGameScene(m_Services);
	EXPECT_EQ(m_pScene->m_nStageNo, 1);
	EXPECT_NE(ReadText(file).find("Reached{ 3 }"), std::string::npos) << ReadText(file);
	CProgressFile again(file.string(), m_Services.m_pConsole);
	again.Load();
	EXPECT_EQ(ContinueStage(&again, 3), 3);
}

const CGoal* GoalOf(const CGameScene* scene) {
	for (CObject* object : *scene->m_pStage->GetObjects()) {
		if (const CGoal* goal = dynamic_cast<const CGoal*>(object)) return goal;
	}
	return nullptr;
}

TEST_F(GameScene, AReloadReadsTheStageAsItNowIsAndKeepsThePlayerWhereItStood) {
	std::string notes;
	m_World.m_Console.SetNoteCapture(&notes);
	RunWhileState(CGameScene::STATE_FADE_IN);
	CPlayer* player = Scene()->m_pPlayer;
	// Place, aim and camera angle get values of their own, so a reload that reset one would show.
	// The player pointer is kept across the reloads, so the scene has to go on using the same
	// player object.
	player->m_vPos = CVector3(3, 0.5f, 4);
	player->m_vAim = CVector3(5, 40, 0);
	player->m_vCamAngle = CVector3(5, 38, 0);
	// The goal moved, and a crate added away from the player.
	m_Root.Write("Data/Stage1.txt",
	             "Gimmick{\n"
	             "CObject{ Xfile/Cube.x 0,-0.5,0 0,0,0 60,1,60 }\n"
	             "CObject{ Xfile/Cube.x -6,0.5,-6 0,0,0 1,1,1 }\n"
	             "CGoal{ SubGimmick{ None } Xfile/Cube.x 7,0,9 0,0,0 1,1,1 0 1 0 }\n"
	             "}end\n");
	// Three rounds, because objects left behind would add up: 2 from the first load and 3 from
	// each reload would give 5, 8 and 11 instead of 3.
	for (int reload = 0; reload < 3; ++reload) {
		SCOPED_TRACE(reload);
		ASSERT_TRUE(Scene()->ReloadStage({"Data/Stage1.txt"}));
		EXPECT_EQ(Scene()->m_nState, CGameScene::STATE_PLAY);
		EXPECT_EQ(Scene()->m_vGoalTarget, CVector3(7, 0, 9));
		EXPECT_EQ(Scene()->m_pStage->GetObjects()->size(), 3u) << "the old stage's objects are gone";
		EXPECT_EQ(player->m_pObjects, Scene()->m_pStage->GetObjects());
		EXPECT_EQ(player->m_vPos, CVector3(3, 0.5f, 4));
		EXPECT_EQ(player->m_vAim, CVector3(5, 40, 0));
		EXPECT_EQ(player->m_vCamAngle, CVector3(5, 38, 0));
		// The new goal raises the scene's clear flag, as the first load's did.
		const CGoal* goal = GoalOf(Scene());
		ASSERT_NE(goal, nullptr);
		// The goal raises the flag through this pointer. If it were not set again after a reload,
		// reaching the new goal would not clear the stage.
		EXPECT_EQ(goal->m_pTarget, &Scene()->m_bStageClear);
	}
	m_World.m_Console.SetNoteCapture(nullptr);
	EXPECT_NE(notes.find("Data/Stage1.txt: stage 1 of 2, 3 objects"), std::string::npos) << notes;
	// Play goes on in the stage as it now is: the player walks and the goal is there to reach.
	Scene()->Update(m_Input);
	EXPECT_EQ(Scene()->m_nState, CGameScene::STATE_PLAY);
}

TEST_F(GameScene, AReloadThatTakesThePlayersPlaceSendsItToTheStart) {
	struct SCase {
		const char* m_pWhat;
		const char* m_pBlock;  // what the new stage has besides its goal
	};
	// In each case the place 3,0.5,4 stops being one to stand in: filled, too near a wall, or with
	// the floor cut from 60 to 2 across. The player then goes back to the start position of
	// Player.txt.
	const SCase cases[] = {
	    {"a crate where the player stands",
	     "CObject{ Xfile/Cube.x 0,-0.5,0 0,0,0 60,1,60 }\nCObject{ Xfile/Cube.x 3,1,4 0,0,0 4,4,4 }"},
	    {"a wall within its radius",
	     "CObject{ Xfile/Cube.x 0,-0.5,0 0,0,0 60,1,60 }\nCObject{ Xfile/Cube.x 3.5,1,4 0,0,0 0.4,4,4 }"},
	    {"no ground below", "CObject{ Xfile/Cube.x 0,-0.5,0 0,0,0 2,1,2 }"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pWhat);
		// The case before left its own stage on disk, so the plain one is written again before a
		// new scene reads it. Without setting the pointer to null, Scene() would hand back the
		// deleted scene.
		m_Root.Write("Data/Stage1.txt", StageText("20,0,10", "0"));
		delete m_pScene;
		m_pScene = nullptr;
		RunWhileState(CGameScene::STATE_FADE_IN);
		Scene()->m_pPlayer->m_vPos = CVector3(3, 0.5f, 4);
		m_Root.Write("Data/Stage1.txt",
		             std::string("Gimmick{\n") + c.m_pBlock +
		                 "\nCGoal{ SubGimmick{ None } Xfile/Cube.x 20,0,10 0,0,0 1,1,1 0 1 0 }\n}end\n");
		std::string notes;
		m_World.m_Console.SetNoteCapture(&notes);
		ASSERT_TRUE(Scene()->ReloadStage({"Data/Stage1.txt"}));
		m_World.m_Console.SetNoteCapture(nullptr);
		EXPECT_EQ(Scene()->m_pPlayer->m_vPos, CVector3(0, 0.5f, 0));
		EXPECT_NE(notes.find("where the player stood is taken by the stage as it now is: back at the start"),
		          std::string::npos)
		    << notes;
	}
}

TEST_F(GameScene, NoReloadDuringTheClear) {
	// The stage file is changed after the clear has begun. The reload answers false, and the state
	// and the goal's link to the flag stay as they were.
	StartClear();
	m_Root.Write("Data/Stage1.txt", StageText("-9,0,9", "0"));
	const size_t objects = Scene()->m_pStage->GetObjects()->size();
	EXPECT_FALSE(Scene()->ReloadStage({"Data/Stage1.txt"}));
	EXPECT_EQ(Scene()->m_nState, CGameScene::STATE_CLEAR);
	EXPECT_EQ(Scene()->m_pStage->GetObjects()->size(), objects);
	EXPECT_EQ(GoalOf(Scene())->m_pTarget, &Scene()->m_bStageClear);
}

// Records what the scene asks of a stage object each frame.
TEST_F(GameScene, TheDesignersLineIsLetteredAtTheBottomOfThePlayNarrowedToFitTheFrame) {
	// A glyph atlas of one outlined glyph, "?", which stands for every character but the space: 10 wide, 20 a
	// line, 16 tall.
	m_Root.Write("Texture/Font.txt",
	             "Page{ 0 Texture/Glyphs.png 64 32 }\nFace{ Plain 10 10 8 2 7 }\nG{ 63 0 0 0 3 6 0 -6 4 }\n"
	             "Face{ Outlined 20 20 16 4 14 }\nG{ 63 0 10 0 10 16 0 -16 10 }\nG{ 32 0 0 0 0 0 0 0 10 }\n");
	CImage page;
	page.Resize(64, 32);
	ASSERT_TRUE(SaveImagePNG("Texture/Glyphs.png", page));
	ASSERT_TRUE(m_World.m_Text.Load());
	RunWhileState(CGameScene::STATE_FADE_IN);
	ASSERT_EQ(Scene()->m_nState, CGameScene::STATE_PLAY);
	// The glyphs drawn on the frame's last rows: how many, how far right the rightmost reaches, the tops
	// of their rows and the tallest.
	struct SLettering {
		int m_nGlyphs = 0;
		float m_fRight = 0.0f;
		std::vector<float> m_Rows;
		float m_fTallest = 0.0f;
	};
	auto lettered = [this] {
		m_Device.ClearRecords();
		Scene()->Draw(&m_Device);
		SLettering seen;
		for (const SDeviceRecord* draw : m_Device.GetDraws()) {
			const float top = draw->m_Screen[0].y, bottom = draw->m_Screen[2].y;
			// Only screen quads in the bottom 100 rows count as lettering, which assumes that
			// nothing else is drawn as a quad there.
			if (draw->m_nCall != CALL_DRAW_SCREEN_QUAD || top < 380.0f) continue;
			// 472.5 is the 480 rows less a margin of 8, with half a pixel of tolerance.
			EXPECT_LE(bottom, 472.5f) << "above the bottom margin";
			++seen.m_nGlyphs;
			for (const CScreenVertex& v : draw->m_Screen) seen.m_fRight = std::max(seen.m_fRight, v.x);
			if (std::find(seen.m_Rows.begin(), seen.m_Rows.end(), top) == seen.m_Rows.end()) seen.m_Rows.push_back(top);
			seen.m_fTallest = std::max(seen.m_fTallest, bottom - top);
		}
		return seen;
	};
	EXPECT_EQ(lettered().m_nGlyphs, 0) << "no line, no lettering";
	Scene()->SetDesignerLine("reloaded");
	SLettering seen = lettered();
	EXPECT_EQ(seen.m_nGlyphs, 8);
	EXPECT_NEAR(seen.m_fRight, 88.0f, 1.0f) << "at its own size from the left margin";
	EXPECT_EQ(seen.m_Rows.size(), 1u);

	// Ten words of nine letters: 99 characters, 62 to a line, broken between words at the face's size.
	std::string words;
	for (int i = 0; i < 10; ++i) words += (i ? " " : "") + std::string(9, 'x');
	Scene()->SetDesignerLine(words);
	seen = lettered();
	EXPECT_EQ(seen.m_nGlyphs, 90);
	EXPECT_EQ(seen.m_Rows.size(), 2u);
	EXPECT_NEAR(seen.m_fTallest, 16.0f, 0.5f);
	// A frame 640 wide less two margins of 8 leaves 624, or 62 characters of 10. Six words with
	// their spaces take 59 and a seventh would make 69, so the first line ends at 8 + 590 = 598.
	EXPECT_NEAR(seen.m_fRight, 8.0f + 59.0f * 10.0f, 1.0f) << "six words on the first line";

	// One word wider than the frame is narrowed into it.
	Scene()->SetDesignerLine(std::string(100, 'x'));
	seen = lettered();
	EXPECT_EQ(seen.m_nGlyphs, 100);
	// At 10 each the 100 letters would be 1000 wide, and with no space to break at they are
	// squeezed into 624, ending at 632 at most. The lower bound of 600 shows that the width is
	// used.
	EXPECT_LE(seen.m_fRight, 632.5f);
	EXPECT_GT(seen.m_fRight, 600.0f);
	Scene()->SetDesignerLine("");
	EXPECT_EQ(lettered().m_nGlyphs, 0);
}

// Counts updates and player positions apart, so a test can tell which of the two calls the scene
// has stopped making.
class CWatcher : public CGimmickBase {
public:
	void Update() override { ++m_nUpdates; }
	void UpdateWithPlayer(CVector3 playerPos) override { m_Seen.push_back(playerPos); }
	int m_nUpdates = 0;
	std::vector<CVector3> m_Seen;
};

TEST_F(GameScene, ObjectsSeeThePlayerOnlyInPlayAndUpdateInEveryState) {
	CGameScene* scene = Scene();
	// Owned by the stage from here on.
	CWatcher* watcher = new CWatcher();
	AddToObjectList(scene->m_pStage->GetObjects(), watcher);

	const int fade = RunWhileState(CGameScene::STATE_FADE_IN);
	EXPECT_EQ(watcher->m_nUpdates, fade);
	EXPECT_TRUE(watcher->m_Seen.empty());

	m_Input.SetDown(KEY_W, true);
	for (int frame = 0; frame < 5; ++frame) {
		scene->Update(m_Input);
		ASSERT_EQ(watcher->m_Seen.size(), static_cast<size_t>(frame + 1));
		// The position after this frame's walk, not the one before it.
		EXPECT_EQ(watcher->m_Seen.back(), scene->m_pPlayer->m_vPos);
	}
	m_Input.SetDown(KEY_W, false);
	EXPECT_NEAR(watcher->m_Seen.back().z, 0.5f, 1e-4f);
	EXPECT_EQ(watcher->m_nUpdates, fade + 5);

	scene->m_bStageClear = 1;
	scene->Update(m_Input);
	// Taken after the update that enters the clear, so whatever that one did about the player is
	// left out of the check. It does count as an update, which with the ten below makes the 11.
	const size_t seen = watcher->m_Seen.size();
	for (int frame = 0; frame < 10; ++frame) scene->Update(m_Input);
	EXPECT_EQ(scene->m_nState, CGameScene::STATE_CLEAR);
	EXPECT_EQ(watcher->m_Seen.size(), seen);
	EXPECT_EQ(watcher->m_nUpdates, fade + 5 + 11);
}

TEST_F(GameScene, ClearStopsTheShotsButTheMusicPlaysOnLow) {
	RunWhileState(CGameScene::STATE_FADE_IN);
	m_Sound.m_Calls.clear();
	Scene()->m_bStageClear = 1;
	Scene()->Update(m_Input);
	std::vector<int> stopped;
	for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_STOP)) stopped.push_back(call.m_nID);
	std::vector<int> expected;
	for (int entry = 1; entry <= 10; ++entry) expected.push_back(Scene()->m_pPlayer->GetSoundID(entry));
	// The shot buffers may also be stopped by the player's own fade in the same frame.
	ASSERT_GE(stopped.size(), expected.size());
	EXPECT_EQ(std::vector<int>(stopped.end() - static_cast<long>(expected.size()), stopped.end()), expected);
	EXPECT_EQ(std::count(stopped.begin(), stopped.end(), Scene()->m_nBgmID), 0) << "the music is not stopped";

	// Down to 12 dB under its level within half a second, and there it stays while the picture waits.
	for (int frame = 0; frame < 30; ++frame) Scene()->Update(m_Input);
	// The volume is in hundredths of a decibel, so -1200 is 12 dB down, about 40 an update over
	// the 30.
	EXPECT_EQ(Scene()->m_nMusicVolume, -1200);
	std::vector<int> volumes;
	for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_VOLUME))
		if (call.m_nID == Scene()->m_nBgmID) volumes.push_back(call.m_nValue);
	ASSERT_FALSE(volumes.empty());
	EXPECT_TRUE(std::is_sorted(volumes.rbegin(), volumes.rend()))
	    << "it only goes down " << testing::PrintToString(volumes);
	EXPECT_EQ(volumes.back(), -1200);
	// With the list emptied, 200 waiting updates must add no volume call: a level that stays the
	// same is not sent again.
	m_Sound.m_Calls.clear();
	for (int frame = 0; frame < 200; ++frame) Scene()->Update(m_Input);
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_VOLUME).empty());
	// Going on, it fades out with the picture.
	m_Input.SetDown(KEY_RETURN, true);
	for (int frame = 0; frame < 60; ++frame) Scene()->Update(m_Input);
	EXPECT_LT(Scene()->m_nMusicVolume, -2500);
}

TEST_F(GameScene, TheMusicStepsAsideWhileThePlayerSprays) {
	RunWhileState(CGameScene::STATE_FADE_IN);
	const int music = Scene()->m_nBgmID;
	struct SStep {
		bool m_bSpray;
		int m_nFrames;
		int m_nVolume;  // where the music stands after them
	} steps[] = {
	    {false, 30, 0},    {true, 5, -200},  // a tenth of a second down to 4 dB under
	    {true, 60, -400},                    // and no further, however long the spray
	    {false, 10, -280},                   // back up more slowly
	    {false, 30, 0},
	};
	// The steps run on one scene, each from where the last left the music. Going down takes 40 an
	// update, 5 * 40 = 200, and coming back 12, as 10 updates lift -400 to -280. The remaining 280
	// need 24 updates, within the 30 given.
	for (const SStep& step : steps) {
		m_Input.SetDown(KEY_Q, step.m_bSpray);
		for (int frame = 0; frame < step.m_nFrames; ++frame) Scene()->Update(m_Input);
		EXPECT_EQ(Scene()->m_nMusicVolume, step.m_nVolume) << step.m_bSpray << " for " << step.m_nFrames;
	}
	const auto volumes = m_Sound.Take(CRecordingSoundPort::OP_VOLUME);
	ASSERT_FALSE(volumes.empty());
	int last = 1;
	for (const auto& call : volumes)
		if (call.m_nID == music) last = call.m_nValue;
	EXPECT_EQ(last, 0) << "the output was told each step";
}

}  // namespace

namespace {

// P (or Pause, a pad's Start) in play pauses: the player does not move whatever is held, the menu takes
// the keys, and Resume, a second P or Back to title end it.
TEST_F(GameScene, PauseHoldsThePlayerUntilTheMenuSaysOtherwise) {
	struct SCase {
		const char* m_pName;
		std::vector<int> m_Presses;  // after the pause, each pressed for one update and let go the next
		bool m_bPaused;
		int m_nAnswer;
	};
	// The menu runs Resume, Options, Back to title, with Resume chosen at first. Down and S go
	// down, Up and W go up, Return and Space take the choice: S, S, W, Up ends on Resume again.
	// Back to title leaves the scene paused and shows in the answer instead.
	const SCase cases[] = {
	    {"nothing chosen", {}, true, SCENE_GAME},
	    {"Return on Resume", {KEY_RETURN}, false, SCENE_GAME},
	    {"P again", {KEY_P}, false, SCENE_GAME},
	    {"the Pause key", {KEY_PAUSE}, false, SCENE_GAME},
	    {"Options opens the options over the pause", {KEY_DOWN, KEY_SPACE}, true, SCENE_GAME},
	    {"the options take P as no key of theirs", {KEY_DOWN, KEY_SPACE, KEY_P}, true, SCENE_GAME},
	    {"Back to title", {KEY_DOWN, KEY_S, KEY_RETURN}, true, SCENE_TITLE},
	    {"Up from Back to title and Resume", {KEY_S, KEY_S, KEY_W, KEY_UP, KEY_SPACE}, false, SCENE_GAME},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		delete m_pScene;
		m_pScene = nullptr;
		m_Input = CFrameInput();
		RunWhileState(CGameScene::STATE_FADE_IN);
		ASSERT_EQ(Scene()->m_nState, CGameScene::STATE_PLAY);
		const CVector3 before = Scene()->m_pPlayer->m_vPos;
		// P and W go down in the same update, and the pause has to win: the position compared
		// later was taken before it. W stays held for 20 more, and though it also moves up in the
		// menu, the presses below still start from Resume.
		Scene()->Update(HeldKeys({KEY_P, KEY_W}));
		EXPECT_TRUE(Scene()->IsPaused());
		int answer = SCENE_GAME;
		for (int i = 0; i < 20; ++i) answer = Scene()->Update(HeldKeys({KEY_W}));
		for (int key : c.m_Presses) {
			answer = Scene()->Update(HeldKeys({key}));
			// An update without keys lets the key go, so the next press counts as new, S after S
			// for one. It is skipped once the answer is not SCENE_GAME, as its own answer would
			// replace the title.
			if (answer == SCENE_GAME) answer = Scene()->Update(CFrameInput());
		}
		EXPECT_EQ(Scene()->IsPaused(), c.m_bPaused);
		EXPECT_EQ(answer, c.m_nAnswer);
		EXPECT_EQ(Scene()->m_pPlayer->m_vPos, before) << "nothing moved while paused";
		if (c.m_bPaused || c.m_nAnswer != SCENE_GAME) continue;
		for (int i = 0; i < 10; ++i) Scene()->Update(HeldKeys({KEY_W}));
		EXPECT_NE(Scene()->m_pPlayer->m_vPos, before) << "the player walks on after the pause";
	}
}

}  // namespace
