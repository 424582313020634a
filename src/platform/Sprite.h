#pragma once

#include <cstdint>

#include "base/Math.h"
#include "base/Rect.h"
#include "platform/Device.h"

// Screen-space drawing of texture rectangles in pixels of the 640x480 frame,
// moved by a 2D transform, modulated by a colour and alpha-blended.
class CSprite {
public:
	explicit CSprite(CDevice* device) : m_pDevice(device) {}

	void Begin() { m_bBegun = true; }
	void End() { m_bBegun = false; }
	void SetTransform(const CMatrix& matrix) { m_matTransform = matrix; }
	const CMatrix& GetTransform() const { return m_matTransform; }
	// Draws the source rectangle of the texture (all of it when src is null)
	// with its point `center` (origin when null) at `position` (origin when
	// null), then through the transform. A null texture draws a white rectangle
	// of the source rectangle's size, tinted by the colour.
	void Draw(const CTexture* texture, const CRect* src, const CVector3* center, const CVector3* position,
	          uint32_t argb);

private:
	CDevice* m_pDevice;
	CMatrix m_matTransform;
	bool m_bBegun = false;
};
