/*
 * Collects what a frame shows on top of the stage and draws it in passes, each of which empties
 * its queue. Billboards and overlay meshes sit in maps keyed by distance, so the map's order is
 * the drawing order; sprites and pictures sit in vectors and keep the order of addition. The
 * overlay pass wipes the depth buffer, so billboards that the stage should hide have to be drawn
 * before it. Without a device or a sprite the queues are emptied all the same.
 */
#include "view/SpriteManager.h"

#include <cmath>
#include <limits>
#include <memory>

#include "platform/Console.h"
#include "platform/Window.h"
#include "resource/MeshManager.h"
#include "view/Camera.h"

namespace {
constexpr uint32_t kSpriteColor = 0x6464FFFF;
constexpr float kKeyStep = 0.001f;

// The next key to try after one that is taken: 0.001 further, or the next
// float where 0.001 is too small to change it, so the search always ends.
float NextKey(float key) {
	// Near 40000 neighbouring floats lie about 0.004 apart, so adding 0.001 gives the same value
	// back and the next float is taken instead.
	const float stepped = key + kKeyStep;
	if (stepped != key) return stepped;
	return std::nextafter(key, std::numeric_limits<float>::infinity());
}

// Keys stay finite and ordered: a distance that is not a number or too large
// to step from is kept as the farthest one.
constexpr float kFarthestKey = 1.0e30f;

template <typename T>
void InsertByDistance(std::map<float, T>* queue, float key, const T& item) {
	// Written as a negated comparison so that NaN is caught too; a NaN key would break the map's
	// ordering.
	if (!(key <= kFarthestKey)) key = kFarthestKey;
	while (!queue->emplace(key, item).second) key = NextKey(key);
}
}  // namespace

CBillboard::CBillboard() {
	m_Vertices[1].u = 1.0f;
	m_Vertices[2].u = 1.0f;
	m_Vertices[2].v = 1.0f;
	m_Vertices[3].v = 1.0f;
}

CSpriteManager::~CSpriteManager() { delete m_pSprite; }

void CSpriteManager::SetSprite(CSprite* sprite) {
	// Setting the same sprite again must not delete the one about to be kept.
	if (sprite == m_pSprite) return;
	delete m_pSprite;
	m_pSprite = sprite;
}

float CSpriteManager::DistanceTo(const CMatrix& world) const {
	const CVector3 target = m_pCamera ? m_pCamera->m_vTarget : CVector3();
	const float dx = world._41 - target.x;
	const float dy = world._42 - target.y;
	const float dz = world._43 - target.z;
	return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void CSpriteManager::AddBillboard(CBillboard* quad) {
	if (!quad) return;
	InsertByDistance(&m_Billboards, DistanceTo(quad->m_matWorld), quad);
}

// Only the pointer to the matrix is kept: it must stay valid until the queue is drawn or cleared.
// The sorting distance is taken now, the matrix itself is read when drawing.
void CSpriteManager::AddOverlayMesh(CMeshData* mesh, const CMatrix* world) {
	if (!world) return;
	InsertByDistance(&m_Overlays, DistanceTo(*world), SOverlay{mesh, world});
}

void CSpriteManager::AddSprite(const CTexture* texture, CMatrix transform, CRect source, CVector3 center) {
	m_Sprites.push_back(SSpriteItem{texture, transform, source, center, kSpriteColor});
}

void CSpriteManager::AddPicture(const CTexture* texture, CMatrix transform, CRect source, uint32_t argb) {
	m_Pictures.push_back(SSpriteItem{texture, transform, source, CVector3(), argb});
}

void CSpriteManager::DrawBillboards() {
	if (!m_pDevice) {
		m_Billboards.clear();
		return;
	}
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	m_pDevice->SetRenderState(RS_ZWRITEENABLE, 0);
	m_pDevice->SetRenderState(RS_CULLMODE, CULL_NONE);
	// Backwards through the map is far to near, so nearer quads blend over farther ones; with
	// depth writes off, no quad hides another.
	for (auto it = m_Billboards.rbegin(); it != m_Billboards.rend(); ++it) {
		const CBillboard* quad = it->second;
		m_pDevice->SetTransform(TS_WORLD, quad->m_matWorld);
		// A quad without a texture keeps the one already set.
		if (quad->m_pTexture) m_pDevice->SetTexture(0, quad->m_pTexture);
		m_pDevice->DrawQuadFan(quad->m_Vertices);
		if (quad->m_DrawOver) quad->m_DrawOver(m_pDevice);
	}
	m_pDevice->SetRenderState(RS_CULLMODE, CULL_CCW);
	m_pDevice->SetRenderState(RS_ZWRITEENABLE, 1);
	m_pDevice->SetRenderState(RS_LIGHTING, 1);
	m_Billboards.clear();
}

void CSpriteManager::DrawOverlayMeshes() {
	if (!m_pDevice) {
		m_Overlays.clear();
		return;
	}
	// With the stage's depth gone the overlays cover it, yet they still test against each other,
	// so their order here need not be far to near.
	m_pDevice->Clear(CLEAR_ZBUFFER, 0xFF000000, 1.0f);
	for (const auto& entry : m_Overlays) {
		m_pDevice->SetTransform(TS_WORLD, *entry.second.m_pWorld);
		if (entry.second.m_pMesh) DrawMesh(entry.second.m_pMesh, m_pDevice);
	}
	m_Overlays.clear();
}

void CSpriteManager::DrawSprites() {
	if (!m_pSprite) {
		m_Sprites.clear();
		m_Pictures.clear();
		return;
	}
	m_pSprite->Begin();
	for (const SSpriteItem& item : m_Sprites) {
		if (m_pConsole) m_pConsole->Printf("%d\n", item.m_rcSource.right);
		m_pSprite->SetTransform(item.m_matTransform);
		m_pSprite->Draw(item.m_pTexture, &item.m_rcSource, &item.m_vCenter, nullptr, item.m_nColor);
	}
	for (const SSpriteItem& item : m_Pictures) {
		m_pSprite->SetTransform(item.m_matTransform);
		m_pSprite->Draw(item.m_pTexture, &item.m_rcSource, &item.m_vCenter, nullptr, item.m_nColor);
	}
	m_pSprite->End();
	m_Sprites.clear();
	m_Pictures.clear();
}

void CSpriteManager::ClearQueues() {
	m_Billboards.clear();
	m_Overlays.clear();
	m_Sprites.clear();
	m_Pictures.clear();
}

CMatrix* MakeBillboardMatrix(CMatrix* out, const CVector3& position, CMatrix view) {
	CMatrix rotation = MatrixInverse(view);
	// The inverse of the view holds the camera's own position in this row; clearing it leaves the
	// pure rotation, and the quad's position is added after it.
	rotation._41 = 0.0f;
	rotation._42 = 0.0f;
	rotation._43 = 0.0f;
	*out = rotation * MatrixTranslation(position.x, position.y, position.z);
	return out;
}

void DrawScreenFade(CWindow* window, CSprite* sprite, int alpha, const CTexture* texture) {
	if (!sprite) return;
	CRect rect;
	if (window) {
		rect = window->GetClientRect();
	} else {
		rect.right = 640;
		rect.bottom = 480;
	}
	const float halfWidth = static_cast<float>(rect.right) * 0.5f;
	const float halfHeight = static_cast<float>(rect.bottom) * 0.5f;
	sprite->SetTransform(MatrixTranslation(halfWidth, halfHeight, 0.0f));
	const CVector3 center(halfWidth, halfHeight, 0.0f);
	// Only the alpha byte is set, so the tint is black: alpha 128 gives 0x80000000.
	const uint32_t color = static_cast<uint32_t>(alpha) << 24;
	sprite->Draw(texture, &rect, &center, nullptr, color);
}
