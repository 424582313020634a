#pragma once

#include <functional>

class CGraphics;
class CSceneBase;
struct CFrameInput;
struct CServices;

// Owns the one current scene, runs it once a frame, switches scenes by the id
// the scene answers and turns Escape into quitting (title) or going back to
// the title (anywhere else).
class CSceneManager {
public:
	// Builds the scene of an id with the services; the title and game scenes unless replaced.
	using CSceneFactory = std::function<CSceneBase*(int sceneId, const CServices& services)>;

	// Draws with the services' device, camera and sprite queue and ends the game through their window; keeps
	// the frame's projection in the graphics context. Both outlive the manager.
	CSceneManager(const CServices* services, CGraphics* graphics, CSceneFactory factory = CSceneFactory());
	~CSceneManager();

	CSceneManager(const CSceneManager&) = delete;
	CSceneManager& operator=(const CSceneManager&) = delete;

	// One frame of the current scene with what the player did in it.
	void Update(const CFrameInput& input);
	// Draws one frame of the current scene and presents it.
	void Render();

	CSceneBase* GetScene() const { return m_pScene; }
	int GetSceneId() const { return m_nSceneId; }
	// Deletes the current scene (shutdown).
	void DeleteScene();

private:
	CSceneBase* BuildScene(int sceneId);
	void SwitchTo(int sceneId);
	void QuitGame();

	const CServices* m_pServices;
	CGraphics* m_pGraphics;
	CSceneFactory m_BuildScene;
	CSceneBase* m_pScene = nullptr;
	int m_nSceneId = 0;
	int m_nEscapeLatch = 0;
};
