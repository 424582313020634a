#pragma once

#include "app/SceneBase.h"

// The title screen: backdrop stage, turning water ball and the Start/Exit menu.
class CTitleScene : public CSceneBase {
public:
	CTitleScene(CCamera* camera, CWindow** window, CDevice* device);
	~CTitleScene() override;

	int Init(CDevice* device) override;
	int Update() override;
	void Draw(CDevice* device) override;
};
