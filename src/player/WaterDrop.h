#pragma once

#include "base/Math.h"
#include "view/Services.h"
#include "view/SpriteManager.h"

class CCamera;
class CDevice;
class CRandom;
class CTexture;
struct CMeshData;

// One shot of water: a blob that flies straight, then sinks, and on a hit turns
// into a splash of two quads (one facing the camera, one on the struck surface)
// that play the four frames of the splash texture.
class CWaterDrop {
public:
	enum EState : int {
		STATE_FLYING = 0,
		STATE_HIT = 1,  // struck something; the splash is set up in the next Update
		STATE_SPLASHING = 2,
	};

	CWaterDrop();

	// The speed is kept for the data file's sake: every drop flies half a unit a frame. The spread takes three
	// draws of the gameplay generator; the drop keeps the sprite queue and the drawing generator for its draws.
	void Init(const CServices& services, CMeshData* mesh, CVector3 start, CVector3 direction, float speed, float radius,
	          int straight, int life);
	// 1 to keep the drop, 0 when it is finished.
	int Update();
	void Draw(CDevice* device);
	void OnHit(CCamera* camera, CVector3 normal);
	// Texture coordinates of both quads for the current splash frame; counts the frame.
	void StepSplash();

	CMeshData* m_pMesh = nullptr;
	CCamera* m_pCamera = nullptr;
	CVector3 m_vDir;
	CVector3 m_vPos;
	float m_fRadius = 0.0f;
	int m_nAge = 0;
	CMatrix m_matWorld;
	CMatrix m_matDecal;
	int m_nStraight = 0;
	int m_nLife = 0;
	CBillboard m_Billboard;
	CBillboard m_Decal;
	int m_nState = STATE_FLYING;
	const CTexture* m_pTexture = nullptr;
	int m_nSplashFrame = 0;
	CSpriteManager* m_pSprites = nullptr;
	CRandom* m_pDrawRandom = nullptr;
};

// The spread of a new drop about each axis, in degrees: -2.00 to +1.99.
float DropSpreadAngle(int randomValue);
