// Image decoding on arbitrary bytes: the texture cache's checked path, and the
// platform decoder that every other caller uses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "resource/TextureManager.h"

namespace {

void CheckImage(const CImage& image, int maxSide) {
	if (image.m_nWidth <= 0 || image.m_nHeight <= 0 || image.m_nWidth > maxSide || image.m_nHeight > maxSide ||
	    image.m_Pixels.size() != static_cast<size_t>(image.m_nWidth) * image.m_nHeight * 4) {
		__builtin_trap();
	}
}

}  // namespace

// The image library keeps a per-thread error buffer that it allocates on its
// first error and never frees; make that happen before inputs are checked for leaks.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
	static const uint8_t kNotAnImage[4] = {'B', 'M', 0, 0};
	CImage image;
	LoadImageMemory(kNotAnImage, sizeof(kNotAnImage), &image);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	CImage image;
	std::string error;
	if (DecodeTextureImage(data, size, &image, &error)) CheckImage(image, kMaxTextureSide);
	// Small inputs only: the unchecked decoder may honestly allocate what a header declares.
	if (size <= 512) {
		CImage raw;
		if (LoadImageMemory(data, size, &raw)) CheckImage(raw, 1 << 16);
	}
	return 0;
}
