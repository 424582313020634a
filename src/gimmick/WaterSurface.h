#pragma once

#include "object/Object.h"
#include "platform/Texture.h"
#include "view/SpriteManager.h"

// A pool whose level the player raises by shooting water into it: a translucent, slowly moving plane
// drawn over an undrawn collision mesh. Every frame of water hits lifts the level a step up to its
// highest, with a pouring sound that fades once the hits stop; walking into the water splashes. A
// floating mover resting in the pool rises with the level and bobs on it, and while the camera's eye is
// under the water inside the pool's area the screen is tinted.
class CWaterSurface : public CGimmickBase {
public:
	// The pouring sound plays on this many buffers in turn, so that pours overlap.
	static constexpr int kPourBuffers = 10;

	~CWaterSurface() override;
	void Update() override;
	void Draw(CDevice* device) override;

	CCamera* m_pCamera = nullptr;  // for the under-water test; not owned
	CSpriteManager* m_pSprites = nullptr;
	int m_bCameraUnder = 0;
	const CTexture* m_pOverlayTex = nullptr;
	CVector3 m_vExtent;     // x, z: the pool's size; y: the highest level above m_vPos.y
	float m_fLevel = 0.0f;  // above m_vPos.y
	float m_fStep = 0.0f;   // rise of the level per frame of hits, and of the float per frame
	CVector3 m_vPos;
	CBillboard m_Surface;  // the water plane
	const CTexture* m_pSurfaceTex = nullptr;
	int m_nWaveFrame = 0;
	float m_fWave = 0.0f;  // the plane's height above or below the level
	float m_fSway = 0.0f;  // texture offsets
	float m_fScroll = 0.0f;
	int m_nScrollFrame = 0;
	float m_fBob = 0.0f;
	int m_nBobFrame = 0;
	float m_fFloatBase = 0.0f;  // the float's height when the pool first updated
	float m_fFloatRise = 0.0f;
	int m_nTouchWait = 0;   // spaces the splashes of body touches
	int m_nPourWait = 0;    // frames since the last pour started
	int m_nPourNext = 0;    // next pour buffer, 0 to 9
	int m_nPourVolume = 0;  // hundredths of a decibel
	int m_bFirstUpdate = 1;
	// Pour buffers started by a hit since the pouring last fell silent: only they are faded.
	int m_bPourStarted[kPourBuffers] = {};

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;

private:
	void ReactToHits();
	void FadePouring();
	void FollowLevel();
	void PlaceSurface();
};
