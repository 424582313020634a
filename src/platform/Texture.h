#pragma once

#include <cstdint>

#include "platform/DeviceToken.h"
#include "platform/Image.h"

// A texture as the game holds it: its pixels stay on the CPU, and a device
// uploads them the first time it draws with the texture.
class CTexture {
public:
	CTexture(CImage image, bool mipmaps) : m_Image(static_cast<CImage&&>(image)), m_bMipmaps(mipmaps) {}

	int GetWidth() const { return m_Image.m_nWidth; }
	int GetHeight() const { return m_Image.m_nHeight; }
	bool HasMipmaps() const { return m_bMipmaps; }
	const CImage& GetImage() const { return m_Image; }
	// New pixels for the same texture (its file changed on disk): a device uploads them anew, as the first time.
	void ReplaceImage(CImage image) {
		m_Image = static_cast<CImage&&>(image);
		m_nDeviceHandle = 0;
		m_pDeviceToken.reset();
	}

	// The device's own name for the uploaded copy, and the device it belongs to;
	// managed by the device alone.
	mutable uint32_t m_nDeviceHandle = 0;
	mutable CDeviceToken m_pDeviceToken;

private:
	CImage m_Image;
	bool m_bMipmaps;
};
