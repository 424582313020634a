// The texture cache's image decoding on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "resource/TextureManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	CImage image;
	std::string error;
	if (!DecodeTextureImage(data, size, &image, &error)) return 0;
	if (image.m_nWidth <= 0 || image.m_nHeight <= 0 || image.m_nWidth > kMaxTextureSide ||
	    image.m_nHeight > kMaxTextureSide ||
	    image.m_Pixels.size() != static_cast<size_t>(image.m_nWidth) * image.m_nHeight * 4) {
		__builtin_trap();
	}
	return 0;
}
