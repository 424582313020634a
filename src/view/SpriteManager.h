#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "base/Math.h"
#include "base/Rect.h"
#include "platform/Device.h"
#include "platform/Sprite.h"

class CCamera;
class CConsole;
class CWindow;
struct CMeshData;

// A textured quad in its own local space, drawn through the sprite manager.
class CBillboard {
public:
	CBillboard();
	CVertex m_Vertices[4];  // triangle-fan order
	CMatrix m_matWorld;
	const CTexture* m_pTexture = nullptr;
	// Drawn right after the quad, in its place among the others (a board's lettering); none when empty.
	std::function<void(CDevice*)> m_DrawOver;
};

// Queues of items drawn after the stage: camera-facing quads far to near,
// overlay meshes over everything, 2D sprites in order of addition, then 2D
// pictures (panels over the play) in order of addition. Each draw empties its
// queue.
class CSpriteManager {
public:
	// The console takes the trace line of every 2D item drawn.
	explicit CSpriteManager(CConsole* console) : m_pConsole(console) {}
	~CSpriteManager();
	CSpriteManager(const CSpriteManager&) = delete;
	CSpriteManager& operator=(const CSpriteManager&) = delete;

	void SetDevice(CDevice* device) { m_pDevice = device; }
	void SetCamera(CCamera* camera) { m_pCamera = camera; }
	// Takes ownership of the sprite it draws 2D items with.
	void SetSprite(CSprite* sprite);
	CSprite* GetSprite() const { return m_pSprite; }

	void AddBillboard(CBillboard* quad);
	void AddOverlayMesh(CMeshData* mesh, const CMatrix* world);
	void AddSprite(const CTexture* texture, CMatrix transform, CRect source, CVector3 center);
	// A picture over the play, in pixels of the 640 x 480 frame, tinted and faded by its own colour; drawn
	// after the sprites, without a trace line.
	void AddPicture(const CTexture* texture, CMatrix transform, CRect source, uint32_t argb);
	void DrawBillboards();
	void DrawOverlayMeshes();
	// The sprites, then the pictures.
	void DrawSprites();
	// Empties all three queues without drawing (end of every drawn frame).
	void ClearQueues();

	size_t GetBillboardCount() const { return m_Billboards.size(); }
	size_t GetOverlayCount() const { return m_Overlays.size(); }
	size_t GetSpriteCount() const { return m_Sprites.size(); }
	size_t GetPictureCount() const { return m_Pictures.size(); }

private:
	struct SOverlay {
		CMeshData* m_pMesh;
		const CMatrix* m_pWorld;
	};
	struct SSpriteItem {
		const CTexture* m_pTexture;
		CMatrix m_matTransform;
		CRect m_rcSource;
		CVector3 m_vCenter;
		uint32_t m_nColor;
	};
	float DistanceTo(const CMatrix& world) const;

	CConsole* m_pConsole;
	CDevice* m_pDevice = nullptr;
	CCamera* m_pCamera = nullptr;
	std::map<float, CBillboard*> m_Billboards;
	std::map<float, SOverlay> m_Overlays;
	std::vector<SSpriteItem> m_Sprites;
	std::vector<SSpriteItem> m_Pictures;
	CSprite* m_pSprite = nullptr;
};

// The world matrix of a quad at `position` facing the camera whose view is given.
CMatrix* MakeBillboardMatrix(CMatrix* out, const CVector3& position, CMatrix view);
// The texture over the whole client area, blackened, at opacity alpha (0-255).
void DrawScreenFade(CWindow* window, CSprite* sprite, int alpha, const CTexture* texture);
