#pragma once

#include "base/Math.h"
#include "base/Rect.h"
#include "scene/SceneBase.h"

class StageBase;
struct CMeshData;

// The title screen: backdrop stage, turning water ball and the Start/Exit menu over the title music.
class CTitleScene : public CSceneBase {
public:
	enum EState : int {
		STATE_START = 0,  // Start is selected
		STATE_EXIT = 1,   // Exit is selected
		STATE_FADE = 2,   // Start was confirmed; fading to black
	};

	explicit CTitleScene(const CServices& services);
	~CTitleScene() override;

	// 1, or 0 when the backdrop stage failed (the scene then draws nothing). Loading again replaces
	// the stage, the sprite and the music.
	int Init() override;
	int Update(const CFrameInput& input) override;
	void Draw(CDevice* device) override;
	void HandleInput(const CFrameInput& input) override;

	StageBase* m_pStage = nullptr;
	int m_nBgmID = -1;
	const CTexture* m_pLogoTex = nullptr;
	int m_bUpLatch = 0;
	int m_bDownLatch = 0;
	int m_bConfirmLatch = 1;  // a confirm key still held from the previous scene is ignored
	CRect m_rcTitle;
	CRect m_rcStart;
	CRect m_rcExit;
	CRect m_rcVersion;
	CMeshData* m_pWaterMesh = nullptr;
	CVector3 m_vWaterPos;
	CVector3 m_vWaterRot;
	CVector3 m_vWaterScale;
	float m_fWaterOffset = 0.0f;
	float m_fWaterOffsetMax = 0.0f;

protected:
	// The backdrop stage, before its Init.
	virtual StageBase* CreateStage();

private:
	void SelectStart();
	void SelectExit();
};
