#pragma once

#include "app/SceneBase.h"

// The stages in order: fade-in, play, and the clear sequence.
class CGameScene : public CSceneBase {
public:
	CGameScene(CDevice* device, CCamera* camera, CWindow** window);
	~CGameScene() override;

	int Init(CDevice* device) override;
	int Update() override;
	void Draw(CDevice* device) override;
};
