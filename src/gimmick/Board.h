#pragma once

#include <memory>
#include <string>

#include "gimmick/HintPanel.h"
#include "object/Object.h"
#include "view/SpriteManager.h"

class CCamera;
class CTexture;

// A picture standing in the stage, read from its -z side: a hint or a sign. An invisible mesh makes it
// solid; it takes no notice of touches or water, has no sound and drives nothing. While the player stands
// within reach in front of it and faces it, its picture also shows flat at the top of the screen, fading in
// and out, so that it can be read without walking up to it.
class CBoard : public CGimmickBase {
public:
	// Within this many units of the picture's middle, along the floor.
	static constexpr float kReach = 3.5f;
	// Standing in front of the picture: the way to the player leans at least this much (the cosine) to the
	// side the picture is read from, so that a board seen edge-on or from behind shows nothing.
	static constexpr float kFrontCosine = 0.35f;
	// Facing it: the picture's middle lies within this angle (the cosine, 50 degrees) of the way the
	// camera looks, along the floor.
	static constexpr float kFacingCosine = 0.64f;

	void Update() override;
	void UpdateWithPlayer(CVector3 playerPos) override;
	void Draw(CDevice* device) override;

	// The picture's middle, and the way it is read from (a unit vector along the floor).
	CVector3 PictureCentre() const;
	CVector3 FacingDirection() const;

	CSpriteManager* m_pSprites = nullptr;
	CCamera* m_pCamera = nullptr;  // the way it looks is the way the player faces; null: no panel
	std::unique_ptr<CBillboard> m_pQuad;
	const CTexture* m_pBoardTex = nullptr;
	std::string m_PictureName;  // as the block names it; empty for none
	CMatrix m_matQuad;          // the board's place and turn, without its scale
	float m_fPictureHeight = 0.0f;
	CHintPanel m_Panel;

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
