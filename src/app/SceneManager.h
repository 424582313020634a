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
	// Builds the scene of an id with the services, a game scene entering the stage given; the title and game
	// scenes unless replaced.
	using CSceneFactory = std::function<CSceneBase*(int sceneId, const CServices& services, int firstStage)>;

	// Draws with the services' device, camera and sprite queue and ends the game through their window; keeps
	// the frame's projection in the graphics context. Both outlive the manager. The first scene is the title,
	// or with a first stage (a designer's start) the game entering that stage; later games begin at stage 1.
	CSceneManager(const CServices* services, CGraphics* graphics, CSceneFactory factory = CSceneFactory(),
	              int firstStage = 0);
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
	CSceneBase* BuildScene(int sceneId, int firstStage);
	void SwitchTo(int sceneId, int firstStage = 1);
	void QuitGame();

	const CServices* m_pServices;
	CGraphics* m_pGraphics;
	CSceneFactory m_BuildScene;
	CSceneBase* m_pScene = nullptr;
	int m_nSceneId = 0;
	int m_nEscapeLatch = 0;
};
