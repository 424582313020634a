#include "scene/TitleScene.h"

CTitleScene::CTitleScene(CCamera* camera, CWindow** window, CDevice* device) {
	m_pCamera = camera;
	m_phWnd = window;
	Init(device);
}

CTitleScene::~CTitleScene() {}

int CTitleScene::Init(CDevice* device) {
	(void)device;
	return 0;
}

int CTitleScene::Update() {
	HandleInput();
	return SCENE_TITLE;
}

void CTitleScene::Draw(CDevice* device) {
	(void)device;
}
