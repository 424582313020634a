#include "resource/TextureManager.h"

#include <cstring>
#include <vector>

#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/Image.h"

namespace {

constexpr size_t kMaxImageFileBytes = 64u << 20;

uint32_t ReadBig32(const uint8_t* p) {
	return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

uint32_t ReadLittle32(const uint8_t* p) {
	return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsPng(const uint8_t* data, size_t size) { return size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0; }

// Also refuses an empty side: the surface copy below the decoder cannot take one.
bool TooLarge(int64_t width, int64_t height) {
	if (width < 0) width = -width;
	if (height < 0) height = -height;
	return width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide;
}

// A file without any other signature is read as TGA: refused when its header
// is not one, when a side is too long, or when the file is too short to hold
// the pixels it declares (run-length packets hold at most 128 pixels).
bool DeclaresAbsurdTgaSize(const uint8_t* data, size_t size) {
	if (size < 18) return true;
	const uint8_t colorMapType = data[1];
	const uint8_t imageType = data[2];
	const int width = data[12] | (data[13] << 8);
	const int height = data[14] | (data[15] << 8);
	const int bits = data[16];
	const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 || imageType == 10 || imageType == 11;
	if (colorMapType > 1 || !knownType || bits == 0 || bits > 32) return true;
	if (TooLarge(width, height)) return true;
	const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
	const uint64_t pixelBytes = (static_cast<uint64_t>(bits) + 7) / 8;
	const uint64_t needed = imageType >= 9 ? pixels / 128 * (pixelBytes + 1) : pixels * pixelBytes;
	return needed > size - 18;
}

// The marker walk the image library makes to tell a JPEG file: through the
// segments to the scan and on to the end-of-image marker. A file starting
// like a JPEG that fails it would be offered to every other decoder.
bool IsWholeJpeg(const uint8_t* data, size_t size) {
	size_t pos = 2;
	bool inScan = false;
	for (;;) {
		if (size - pos < 2) return false;
		const uint8_t first = data[pos];
		const uint8_t marker = data[pos + 1];
		pos += 2;
		if (first != 0xFF && !inScan) return false;
		if (first != 0xFF || marker == 0xFF) {
			--pos;
			continue;
		}
		if (marker == 0xD9) return true;
		if (inScan && marker == 0x00) continue;
		if (marker >= 0xD0 && marker < 0xD9) continue;
		if (size - pos < 2) return false;
		const size_t length = (static_cast<size_t>(data[pos]) << 8) | data[pos + 1];
		pos += 2;
		if (length < 2 || length - 2 > size - pos) return false;
		pos += length - 2;
		if (marker == 0xDA) inScan = true;
	}
}

// The JPEG frame size, from the first start-of-frame segment.
bool JpegTooLarge(const uint8_t* data, size_t size) {
	size_t pos = 2;
	while (pos + 9 <= size) {
		if (data[pos] != 0xFF) return false;
		const uint8_t marker = data[pos + 1];
		if (marker == 0xFF) {
			++pos;
			continue;
		}
		if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
			return TooLarge((data[pos + 7] << 8) | data[pos + 8], (data[pos + 5] << 8) | data[pos + 6]);
		}
		if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {
			pos += 2;
			continue;
		}
		pos += 2 + ((static_cast<size_t>(data[pos + 2]) << 8) | data[pos + 3]);
	}
	return false;
}

// Only PNG, JPEG, BMP and TGA reach the decoders, and only with a size that
// the header declares within bounds, checked before anything is allocated.
bool CheckImageHeader(const uint8_t* data, size_t size, std::string* error) {
	std::string reason;
	if (size >= 8 && std::memcmp(data + 4, "ftyp", 4) == 0) {
		reason = "the file is not a PNG, JPEG, BMP or TGA image";
	} else if (IsPng(data, size)) {
		if (size < 24 || TooLarge(ReadBig32(data + 16), ReadBig32(data + 20))) reason = "the PNG header declares an unusable size";
	} else if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
		const bool coreHeader = size >= 18 && ReadLittle32(data + 14) == 12;  // 16-bit sides
		const int64_t width = coreHeader ? (size >= 22 ? data[18] | (data[19] << 8) : 0) : (size >= 26 ? static_cast<int32_t>(ReadLittle32(data + 18)) : 0);
		const int64_t height = coreHeader ? (size >= 22 ? data[20] | (data[21] << 8) : 0) : (size >= 26 ? static_cast<int32_t>(ReadLittle32(data + 22)) : 0);
		if (TooLarge(width, height)) {
			reason = "the BMP header declares an unusable size";
		}
	} else if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
		if (!IsWholeJpeg(data, size)) reason = "the JPEG file is damaged or truncated";
		else if (JpegTooLarge(data, size)) reason = "the JPEG header declares an unusable size";
	} else if (DeclaresAbsurdTgaSize(data, size)) {
		reason = "the file is not a TGA image, or declares more pixels than it holds";
	}
	if (reason.empty()) return true;
	if (error) *error = reason;
	return false;
}

// Exactly width x height, the image at the top-left corner without scaling,
// transparent black elsewhere.
CImage PlaceTopLeft(const CImage& source, int width, int height) {
	CImage placed;
	placed.Resize(width, height);
	const int copyWidth = source.m_nWidth < width ? source.m_nWidth : width;
	const int copyHeight = source.m_nHeight < height ? source.m_nHeight : height;
	for (int y = 0; y < copyHeight; ++y) {
		std::memcpy(placed.At(0, y), source.At(0, y), static_cast<size_t>(copyWidth) * 4);
	}
	return placed;
}

void ApplyColorKey(CImage* image, uint32_t colorKey) {
	const uint8_t key[4] = {static_cast<uint8_t>(colorKey >> 16), static_cast<uint8_t>(colorKey >> 8),
	                        static_cast<uint8_t>(colorKey), static_cast<uint8_t>(colorKey >> 24)};
	for (size_t i = 0; i + 4 <= image->m_Pixels.size(); i += 4) {
		uint8_t* pixel = &image->m_Pixels[i];
		if (std::memcmp(pixel, key, 4) == 0) std::memset(pixel, 0, 4);
	}
}

std::unique_ptr<CTexture> CreateTexture(const std::string& name, bool fileSize, uint32_t width, uint32_t height,
                                        uint32_t colorKey) {
	std::vector<uint8_t> bytes;
	if (!ReadWholeFile(name, &bytes, kMaxImageFileBytes)) {
		ConsolePrintf("Texture \"%s\" was not loaded: the file cannot be read\n", name.c_str());
		return nullptr;
	}
	CImage image;
	std::string error;
	if (!DecodeTextureImage(bytes.data(), bytes.size(), &image, &error)) {
		ConsolePrintf("Texture \"%s\" was not loaded: %s\n", name.c_str(), error.c_str());
		return nullptr;
	}
	if (fileSize) return std::make_unique<CTexture>(static_cast<CImage&&>(image), true);
	if (width > static_cast<uint32_t>(kMaxTextureSide) || height > static_cast<uint32_t>(kMaxTextureSide)) {
		ConsolePrintf("Texture \"%s\" was not loaded: %ux%u is too large\n", name.c_str(), width, height);
		return nullptr;
	}
	const int targetWidth = width == 0 ? image.m_nWidth : static_cast<int>(width);
	const int targetHeight = height == 0 ? image.m_nHeight : static_cast<int>(height);
	if (targetWidth != image.m_nWidth || targetHeight != image.m_nHeight) {
		image = PlaceTopLeft(image, targetWidth, targetHeight);
	}
	if (colorKey != 0) ApplyColorKey(&image, colorKey);
	return std::make_unique<CTexture>(static_cast<CImage&&>(image), false);
}

}  // namespace

bool DecodeTextureImage(const uint8_t* data, size_t size, CImage* out, std::string* error) {
	if (size == 0) {
		if (error) *error = "the file is empty";
		return false;
	}
	if (!CheckImageHeader(data, size, error)) return false;
	if (!LoadImageMemory(data, size, out, error)) return false;
	if (out->m_nWidth <= 0 || out->m_nHeight <= 0 || TooLarge(out->m_nWidth, out->m_nHeight)) {
		*out = CImage();
		if (error) *error = "the image has an unusable size";
		return false;
	}
	return true;
}

const CTexture* CTextureManager::GetTexture(CDevice* device, std::string name) {
	(void)device;
	std::unique_ptr<CTexture>& entry = m_Textures[name];
	if (!entry) entry = CreateTexture(name, true, 0, 0, 0);
	return entry.get();
}

const CTexture* CTextureManager::GetTextureEx(CDevice* device, std::string name, uint32_t width, uint32_t height,
                                              uint32_t colorKey) {
	(void)device;
	std::unique_ptr<CTexture>& entry = m_Textures[name];
	if (!entry) entry = CreateTexture(name, false, width, height, colorKey);
	return entry.get();
}

CTextureManager* GetTextureManager() {
	static CTextureManager manager;
	return &manager;
}
