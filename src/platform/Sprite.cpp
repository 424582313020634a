/*
 * Turns a texture rectangle into four screen vertices with position, texture coordinates and
 * colour, and hands them to the device as one quad.
 */
#include "platform/Sprite.h"

void CSprite::Draw(const CTexture* texture, const CRect* src, const CVector3* center, const CVector3* position,
                   uint32_t argb) {
	if (!m_pDevice) return;
	CRect rect;
	if (src) {
		rect = *src;
	} else if (texture) {
		rect.right = texture->GetWidth();
		rect.bottom = texture->GetHeight();
	} else {
		// Without a texture or a rectangle there is no size to draw.
		return;
	}
	const float w = static_cast<float>(rect.right - rect.left);
	const float h = static_cast<float>(rect.bottom - rect.top);
	const CVector3 c = center ? *center : CVector3();
	const CVector3 p = position ? *position : CVector3();
	// The fallback of 1 avoids dividing by zero for a missing or zero-sized texture.
	const float texW = texture && texture->GetWidth() > 0 ? static_cast<float>(texture->GetWidth()) : 1.0f;
	const float texH = texture && texture->GetHeight() > 0 ? static_cast<float>(texture->GetHeight()) : 1.0f;

	const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
	CScreenVertex v[4];
	for (int i = 0; i < 4; ++i) {
		// With center x 16 and position x 100, the left edge lies at 84 before the transform.
		const CVector3 local(corners[i][0] - c.x + p.x, corners[i][1] - c.y + p.y, 0.0f);
		const CVector3 screen = Vec3TransformCoord(local, m_matTransform);
		v[i].x = screen.x;
		v[i].y = screen.y;
		v[i].u = (static_cast<float>(rect.left) + corners[i][0]) / texW;
		v[i].v = (static_cast<float>(rect.top) + corners[i][1]) / texH;
		v[i].color = argb;
	}
	m_pDevice->DrawScreenQuad(texture, v);
}
