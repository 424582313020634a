#pragma once

#include <vector>

#include "base/Math.h"
#include "base/Rect.h"
#include "scene/MenuKeys.h"
#include "scene/OptionsScreen.h"
#include "scene/SceneBase.h"

class StageBase;
struct CMeshData;

// The title screen: backdrop stage, turning water ball and the menu over the title music. The menu is a
// list of items, each a picture of the title atlas in a selected and an unselected look, stacked upward
// from the bottom item; the cursor starts on Start, or on Continue above it when the player's progress holds a
// stage after the first. Options opens the options screen over the backdrop.
class CTitleScene : public CSceneBase {
public:
	enum EState : int {
		STATE_MENU = 0,     // the menu takes the keys
		STATE_OPTIONS = 1,  // the options screen takes the keys
		STATE_FADE = 2,     // Start was confirmed; fading to black
	};
	enum EItem : int {
		ITEM_CONTINUE,  // only where a stage after the first was reached: enters the highest reached
		ITEM_START,
		ITEM_OPTIONS,
		ITEM_EXIT,
	};
	struct SItem {
		EItem m_nItem;
		// The selected look in the title atlas; the unselected look lies one width to its right.
		CRect m_rcLook;
	};

	explicit CTitleScene(const CServices& services);
	~CTitleScene() override;

	// 1, or 0 when the backdrop stage failed (the scene then draws nothing). Loading again replaces
	// the stage, the sprite and the music.
	int Init() override;
	int Update(const CFrameInput& input) override;
	void Draw(CDevice* device) override;
	void HandleInput(const CFrameInput& input) override;
	bool TakesEscape() const override { return m_nState == STATE_OPTIONS; }
	// The stage the game begins at: the one reached for Continue, 1 for Start.
	int GameStage() const override { return m_nGameStage; }

	// The item under the cursor.
	EItem GetSelected() const { return m_Items[m_nSelected].m_nItem; }
	// Where an item is drawn on the screen, and the look it is drawn with.
	CPoint ItemPosition(size_t index) const;
	CRect ItemLook(size_t index) const;

	StageBase* m_pStage = nullptr;
	int m_nBgmID = -1;
	const CTexture* m_pLogoTex = nullptr;
	std::vector<SItem> m_Items;
	size_t m_nSelected = 0;
	int m_nContinueStage = 0;  // the stage Continue enters; 0: no Continue
	int m_nGameStage = 1;
	CMenuKeys m_Keys;  // a confirm key still held from the previous scene is ignored
	COptionsScreen m_Options;
	CRect m_rcTitle;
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
	void Confirm();
};
