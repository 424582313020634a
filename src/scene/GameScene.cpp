#include "scene/GameScene.h"

CGameScene::CGameScene(CDevice* device, CCamera* camera, CWindow** window) {
	m_pDevice = device;
	m_pCamera = camera;
	m_phWnd = window;
	Init(device);
}

CGameScene::~CGameScene() {}

int CGameScene::Init(CDevice* device) {
	(void)device;
	return 0;
}

int CGameScene::Update() {
	HandleInput();
	return SCENE_GAME;
}

void CGameScene::Draw(CDevice* device) {
	(void)device;
}
