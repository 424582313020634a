/*
 * Keeps one current scene and takes it through each frame. Update runs the scene, which answers
 * the id that should follow; Escape can override that answer, and a change of id is carried out
 * last, when the old scene is no longer in use. Render draws whichever scene is then current.
 * Building goes through the factory, and because it can fail, the scene pointer may be null and
 * both steps check it.
 */
#include "app/SceneManager.h"

#include <exception>

#include "platform/Console.h"
#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "scene/GameScene.h"
#include "scene/SceneBase.h"
#include "scene/TitleScene.h"
#include "view/Camera.h"
#include "view/Graphics.h"
#include "view/SpriteManager.h"

namespace {

CSceneBase* BuildGameOrTitle(int sceneId, const CServices& services, int firstStage) {
	if (sceneId == SCENE_TITLE) return new CTitleScene(services);
	if (sceneId == SCENE_GAME) return new CGameScene(services, firstStage);
	return nullptr;
}

}  // namespace

CSceneManager::CSceneManager(const CServices* services, CGraphics* graphics, CSceneFactory factory, int firstStage)
    : m_pServices(services),
      m_pGraphics(graphics),
      m_BuildScene(factory ? std::move(factory) : CSceneFactory(BuildGameOrTitle)) {
	// Fallback and quitting in SwitchTo use the services' console and window, so the services are
	// needed from construction on.
	if (firstStage > 0) SwitchTo(SCENE_GAME, firstStage);
	else SwitchTo(SCENE_TITLE);
}

CSceneManager::~CSceneManager() { DeleteScene(); }

void CSceneManager::DeleteScene() {
	delete m_pScene;
	m_pScene = nullptr;
}

// A factory that throws and one that answers null look the same to SwitchTo; only the throw is
// printed.
CSceneBase* CSceneManager::BuildScene(int sceneId, int firstStage) {
	try {
		return m_BuildScene(sceneId, *m_pServices, firstStage);
	} catch (const std::exception& e) {
		m_pServices->m_pConsole->Printf("Scene %d could not be built: %s\n", sceneId, e.what());
		return nullptr;
	}
}

void CSceneManager::SwitchTo(int sceneId, int firstStage) {
	// The old scene releases its sounds before the new one loads its own.
	DeleteScene();
	m_nSceneId = sceneId;
	m_pScene = BuildScene(sceneId, firstStage);
	if (m_pScene) return;

	// Without a scene the game would show black forever: fall back to the
	// title, and end the game when not even the title can be built.
	if (sceneId != SCENE_TITLE) {
		m_nSceneId = SCENE_TITLE;
		m_pScene = BuildScene(SCENE_TITLE, 1);
		if (m_pScene) return;
	}
	QuitGame();
}

void CSceneManager::QuitGame() {
	if (m_pServices->m_pWindow) m_pServices->m_pWindow->PostDestroy();
}

void CSceneManager::Update(const CFrameInput& input) {
	// Asked before the scene updates, since the update may change the answer to a key press it has
	// just used.
	const bool sceneTakesEscape = m_pScene && m_pScene->TakesEscape();
	// With no scene the current id stands, so a failed build is not tried again every frame.
	int next = m_pScene ? m_pScene->Update(input) : m_nSceneId;

	// The latch makes one press act once: it is set even when the scene takes the key, and only a
	// release clears it. A key held across a switch therefore does nothing in the new scene.
	if (!input.IsDown(KEY_ESCAPE)) {
		m_nEscapeLatch = 0;
	} else if (m_nEscapeLatch == 0 && sceneTakesEscape) {
		m_nEscapeLatch = 1;
	} else if (m_nEscapeLatch == 0) {
		if (m_nSceneId == SCENE_TITLE) QuitGame();
		else next = SCENE_TITLE;
		m_nEscapeLatch = 1;
	}

	if (next == m_nSceneId) return;
	if (next != SCENE_TITLE && next != SCENE_GAME) return;
	// The stage is read from the old scene while it still exists; SwitchTo deletes it first thing.
	SwitchTo(next, next == SCENE_GAME && m_pScene ? m_pScene->GameStage() : 1);
}

void CSceneManager::Render() {
	CDevice* device = m_pServices->m_pDevice;
	if (!device) return;

	device->BeginScene();
	device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
	m_pGraphics->m_matProjection = MakeFrameProjection();
	device->SetTransform(TS_PROJECTION, m_pGraphics->m_matProjection);
	if (CCamera* camera = m_pServices->m_pCamera) camera->UpdateView(device);
	if (m_pScene) m_pScene->Draw(device);
	device->EndScene();
	if (!device->Present()) device->Reset();

	// Whatever a scene queued and did not draw must not pile up frame after frame.
	m_pServices->m_pSprites->ClearQueues();
}
