#pragma once

#include "object/Object.h"
#include "view/SpriteManager.h"

class CTexture;

// A camp fire that bars the way until the player puts it out with water. Its flame is an animated quad
// that turns about the vertical to face the camera, over an invisible mesh that blocks the player and
// catches the drops; each drop lowers the flame by a hundredth, and a fire left alone for two seconds
// grows back. Below zero it is out for good: no flame, no collision, no sound. While it burns, its
// crackle loops whenever the player is near.
class CFire : public CGimmickBase {
public:
	CFire();
	~CFire() override;
	void Update() override;
	void UpdateWithPlayer(CVector3 playerPos) override;
	void Draw(CDevice* device) override;

	CCamera* m_pCamera = nullptr;
	CSpriteManager* m_pSprites = nullptr;
	const CTexture* m_pFlameTex = nullptr;
	int m_nAnimFrame = 0;
	CBillboard m_Flame;
	CMatrix m_matFlame;
	float m_fStrength;
	float m_fFlameHalfWidth = 0.0f;
	float m_fFlameHeight = 0.0f;  // at full strength
	int m_nCalmFrames = 0;        // since the last drop

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;

private:
	void AdvanceAnimation();
	void TakeWaterOrRecover();
	void SetFlameShape(float height);
};
