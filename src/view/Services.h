#pragma once

class CCamera;
class CConsole;
class CDevice;
class CMeshManager;
class CProgressFile;
class CRandom;
class CSettingsFile;
class CSoundPort;
class CSpriteManager;
class CTextDrawer;
class CTextureManager;
class CWindow;

// What the scenes, the stage, the player and every object are handed to do their work: the services the
// application builds once and passes down. None is owned here; each outlives whatever it was handed to. The
// device, the camera and the window may be missing; the caches, the sprite queue, the sound port, the two
// generators and the console are always there. The player's settings may be missing too (the defaults
// hold then: SettingsOrDefaults). A test builds its own record, with fakes where it needs them.
struct CServices {
	CDevice* m_pDevice = nullptr;  // null: nothing is drawn (loading needs no device)
	CCamera* m_pCamera = nullptr;  // null: nothing follows or faces the camera
	CWindow* m_pWindow = nullptr;  // null: no window to end or to measure (the full frame is 640 x 480)
	CMeshManager* m_pMeshes = nullptr;
	CTextureManager* m_pTextures = nullptr;
	CSpriteManager* m_pSprites = nullptr;
	CSoundPort* m_pSound = nullptr;
	// Gameplay randomness, drawn only by updates and loads; and the randomness of looks, drawn only while
	// drawing. Two generators, so that a run replays the same whether or not its frames are drawn.
	CRandom* m_pRandom = nullptr;
	CRandom* m_pDrawRandom = nullptr;
	CConsole* m_pConsole = nullptr;
	// What the player set (volumes, look speeds, keys); the options screen edits and saves them.
	CSettingsFile* m_pSettings = nullptr;
	// How far the player came (the highest stage entered); null: nothing is kept and the title offers no
	// Continue.
	CProgressFile* m_pProgress = nullptr;
	// Run-time lettering from the glyph atlas (values, key names); null: no text is drawn.
	CTextDrawer* m_pText = nullptr;
};
