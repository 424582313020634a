#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "base/Rect.h"
#include "scene/OptionsScreen.h"
#include "scene/PauseMenu.h"
#include "scene/SceneBase.h"

class CPlayer;
class CTextReader;
class StageBase;

// The stages in order (scene/StageOrder.h), each with a fade-in, play until the goal is reached,
// and the clear sequence: the camera glides to the goal, the clear picture
// waits for Space or Enter, and a fade-out leads to the next stage or, after
// the last one, back to the title.
class CGameScene : public CSceneBase {
public:
	enum EState : int {
		STATE_FADE_IN = 3,
		STATE_PLAY = 4,
		STATE_CLEAR = 5,
	};
	// Enters the first stage given (stage 1 unless a designer starts elsewhere) as it is entered from the stage
	// before: fade-in, the player at the start.
	explicit CGameScene(const CServices& services, int firstStage = 1);
	~CGameScene() override;

	int Init() override;
	// Reads the current stage again while it plays (a designer saved it, or a file it uses): the old stage's
	// objects go as when a stage ends, the changed meshes, textures and sounds are read anew, and the stage is
	// loaded as it now is, in the same state. The player keeps its position, look and fall where that place is
	// still free in the new stage, and is at the start otherwise. False, and nothing done, during the clear.
	bool ReloadStage(const std::vector<std::string>& changed);
	// A line for the designer shown over the play until the next one (empty: none); the shipped game sets none.
	void SetDesignerLine(std::string line) { m_DesignerLine = std::move(line); }
	const std::string& GetDesignerLine() const { return m_DesignerLine; }
	int Update(const CFrameInput& input) override;
	void Draw(CDevice* device) override;
	void HandleInput(const CFrameInput& input) override;
	bool TakesEscape() const override { return m_nPause == PAUSE_OPTIONS; }
	bool IsPaused() const { return m_nPause != PAUSE_NONE; }

	CPlayer* m_pPlayer = nullptr;
	StageBase* m_pStage = nullptr;
	int m_nBgmID = -1;
	int m_nStageNo = 1;
	int m_nLastStage = 2;   // read from the game-flow file when the scene is made
	int m_bStageClear = 0;  // raised by the goal through the stage's clear flag
	int m_bToTitle = 0;
	CVector3 m_vGoalTarget;
	CVector3 m_vGoalAngle;
	CVector3 m_vMoveTarget;
	float m_fMovePitch = 0.0f;
	float m_fMoveYaw = 0.0f;
	float m_fMoveRoll = 0.0f;
	float m_fMoveStep = 0.0f;
	CVector3 m_vMoveDir;
	const CTexture* m_pLogoTex = nullptr;
	int m_bCameraMoving = 1;
	CRect m_rcStageClear;
	CRect m_rcGameClear;
	CPoint m_ptClearPos;
	int m_bProceed = 0;
	// The music's volume against its level in the mix, in hundredths of a decibel: lowered a little
	// while the player sprays, and far down on the clear picture under the fanfare.
	int m_nMusicVolume = 0;
	enum EPause : int {
		PAUSE_NONE,
		PAUSE_MENU,     // the pause menu takes the keys
		PAUSE_OPTIONS,  // the options screen opened from it does
	};
	EPause m_nPause = PAUSE_NONE;
	CPauseMenu m_PauseMenu;
	COptionsScreen m_Options;

private:
	std::string m_DesignerLine;
	// The stage of m_nStageNo, its goal and the player on it; 0 when the stage could not be started.
	int LoadStage();
	std::string MusicFile() const;
	void LoadMusic();
	void ReadGoal(CTextReader& reader, const char* stageFile);
	void ReadClearPicture(CTextReader& reader);
	void StepFadeIn();
	void StepPlay(const CFrameInput& input);
	void StartClear();
	void StepClear();
	void MixMusic();
	// One paused frame: the menus alone take the keys.
	void StepPause(const CFrameInput& input);
	void DrawDesignerLine();
};
