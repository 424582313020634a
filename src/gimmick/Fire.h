#pragma once

#include "object/Object.h"
#include "view/SpriteManager.h"

class CTexture;

// A camp fire that bars the way until the player puts it out with water. Its flame is an animated quad
// that turns about the vertical to face the camera, over an invisible mesh that blocks the player and
// catches the drops; each drop lowers the flame by a hundredth, and a fire left alone for two seconds
// grows back. Below zero it is out for good: no flame, no collision, no sound. While it burns, its
// crackle loops whenever the player is near, and a player who walks into the flames is thrown back out of
// them with a hiss.
class CFire : public CGimmickBase {
public:
	enum ESound : size_t {
		SOUND_CRACKLE = 0,
		SOUND_HISS = 1,
	};
	// Every fire's hiss, from the content root; it sounds at most once in this many frames, for a touch of
	// the player's standing within this distance of the fire along the floor (at its flames, that is: a
	// player walking towards a fire touches it from further away).
	static constexpr const char* kHissSound = "Sound/FireHiss.wav";
	static constexpr int kHissGap = 30;
	static constexpr float kHissReach = 1.5f;
	// How far a burning fire throws back the player who walks into it.
	static constexpr float kRecoil = 1.2f;

	CFire();
	~CFire() override;
	void Update() override;
	void UpdateWithPlayer(CVector3 playerPos) override;
	void Draw(CDevice* device) override;
	void ReceiveHit(int kind, CVector3 point, CVector3 direction) override;
	float TouchRecoil() const override { return m_bOn ? kRecoil : 0.0f; }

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
	int m_nHissWait = 0;
	int m_bTouched = 0;                          // walked into since the last update
	CVector3 m_vPlayerPos{0.0f, -1.0e6f, 0.0f};  // as the last play frame handed it over

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;

private:
	void AdvanceAnimation();
	void TakeWaterOrRecover();
	// A touch of the player's while it burns: the hiss, unless it sounded a moment ago.
	void HissAtTouch();
	void SetFlameShape(float height);
};
