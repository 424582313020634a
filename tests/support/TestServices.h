#pragma once

// A services record of the test's own, built the way the application builds the game's: a console, the
// texture and mesh caches, a sprite queue, a text drawer, a sound port and the two generators. The sound port is silent
// (it reaches no sound manager) unless the test puts its own in the record; the device, the camera and the
// window are missing until the test sets them.

#include "base/Random.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"
#include "resource/TextureManager.h"
#include "view/Services.h"
#include "view/SpriteManager.h"
#include "view/TextDrawer.h"

class CTestServices {
public:
	CTestServices() {
		m_Services.m_pMeshes = &m_Meshes;
		m_Services.m_pTextures = &m_Textures;
		m_Services.m_pSprites = &m_Sprites;
		m_Services.m_pSound = &m_SilentSound;
		m_Services.m_pRandom = &m_Random;
		m_Services.m_pDrawRandom = &m_DrawRandom;
		m_Services.m_pConsole = &m_Console;
		m_Services.m_pText = &m_Text;
	}
	CTestServices(const CTestServices&) = delete;
	CTestServices& operator=(const CTestServices&) = delete;

	CConsole m_Console;
	CTextureManager m_Textures{&m_Console};
	CMeshManager m_Meshes{&m_Textures, &m_Console};
	CSpriteManager m_Sprites{&m_Console};
	// Without its atlas until a test loads one: it draws nothing then.
	CTextDrawer m_Text{&m_Textures, &m_Console};
	CSoundPort m_SilentSound;
	CRandom m_Random;
	CRandom m_DrawRandom;
	CServices m_Services;
};
