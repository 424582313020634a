#pragma once

#include "platform/Sprite.h"

class CCamera;
class CDevice;
class CTexture;
class CWindow;
struct CFrameInput;

enum ESceneId : int {
	SCENE_TITLE = 1,
	SCENE_GAME = 2,
};

// What every scene has. A scene's constructor fills these and calls its own
// Init as its last step.
class CSceneBase {
public:
	virtual ~CSceneBase() {}
	virtual int Init(CDevice* device) = 0;
	// Advances one frame with what the player did in it; answers the scene id
	// that should run next.
	virtual int Update(const CFrameInput& input) = 0;
	virtual void Draw(CDevice* device) = 0;
	virtual void Reserved() {}
	virtual void HandleInput(const CFrameInput& input) { (void)input; }

	CCamera* m_pCamera = nullptr;
	CWindow** m_phWnd = nullptr;
	CDevice* m_pDevice = nullptr;
	int m_nState = 0;
	CSprite* m_pSprite = nullptr;
	int m_nFadeAlpha = 0;
	const CTexture* m_pBlackTex = nullptr;
};
