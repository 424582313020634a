#pragma once

#include "platform/Sprite.h"
#include "view/Services.h"

class CTexture;
struct CFrameInput;

enum ESceneId : int {
	SCENE_TITLE = 1,
	SCENE_GAME = 2,
};

// What every scene has. A scene's constructor keeps the services it is handed and calls its own Init as its
// last step.
class CSceneBase {
public:
	explicit CSceneBase(const CServices& services) : m_Services(services) {}
	virtual ~CSceneBase() {}
	virtual int Init() = 0;
	// Advances one frame with what the player did in it; answers the scene id
	// that should run next.
	virtual int Update(const CFrameInput& input) = 0;
	virtual void Draw(CDevice* device) = 0;
	virtual void HandleInput(const CFrameInput& input) { (void)input; }
	// Whether Escape is the scene's own just now (a menu open over it goes back with it): asked before
	// each update, so that Escape then neither ends the game nor leaves for the title.
	virtual bool TakesEscape() const { return false; }
	// The stage a game begins at when this scene answers the game scene (the title's Continue: the stage
	// reached); stage 1 unless the scene says otherwise.
	virtual int GameStage() const { return 1; }

	CServices m_Services;
	int m_nState = 0;
	CSprite* m_pSprite = nullptr;
	int m_nFadeAlpha = 0;
	const CTexture* m_pBlackTex = nullptr;
};
