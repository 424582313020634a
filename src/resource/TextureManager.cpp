#include "resource/TextureManager.h"

#include <cstring>
#include <vector>

#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/Image.h"

namespace {

constexpr size_t kMaxImageFileBytes = 64u << 20;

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

// Null with the reason when the file gives no texture.
std::unique_ptr<CTexture> CreateTexture(const std::string& name, bool fileSize, uint32_t width, uint32_t height,
                                        uint32_t colorKey, std::string* reason) {
	std::vector<uint8_t> bytes;
	if (!ReadWholeFile(name, &bytes, kMaxImageFileBytes)) {
		*reason = "the file cannot be read";
		return nullptr;
	}
	CImage image;
	if (!DecodeTextureImage(bytes.data(), bytes.size(), &image, reason)) return nullptr;
	if (fileSize) return std::make_unique<CTexture>(static_cast<CImage&&>(image), true);
	// A size read from a stage file is held to the same bounds as a decoded picture.
	const uint64_t pixels = static_cast<uint64_t>(width == 0 ? image.m_nWidth : width) *
	                        static_cast<uint64_t>(height == 0 ? image.m_nHeight : height);
	if (width > static_cast<uint32_t>(kMaxTextureSide) || height > static_cast<uint32_t>(kMaxTextureSide) ||
	    pixels > static_cast<uint64_t>(kMaxImagePixels)) {
		*reason = std::to_string(width) + "x" + std::to_string(height) + " is too large";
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
	if (!LoadImageMemory(data, size, out, error)) return false;
	if (out->m_nWidth <= 0 || out->m_nHeight <= 0 || out->m_nWidth > kMaxTextureSide ||
	    out->m_nHeight > kMaxTextureSide) {
		*out = CImage();
		if (error) *error = "the image has an unusable size";
		return false;
	}
	return true;
}

const CTexture* CTextureManager::GetTexture(const std::string& name) { return Get(name, true, 0, 0, 0); }

const CTexture* CTextureManager::GetTextureEx(const std::string& name, uint32_t width, uint32_t height,
                                              uint32_t colorKey) {
	return Get(name, false, width, height, colorKey);
}

const CTexture* CTextureManager::Get(const std::string& name, bool fileSize, uint32_t width, uint32_t height,
                                     uint32_t colorKey) {
	std::unique_ptr<CTexture>& entry = m_Textures[name];
	if (entry) return entry.get();
	std::string reason;
	m_Requests[name] = {fileSize, width, height, colorKey};
	entry = CreateTexture(name, fileSize, width, height, colorKey, &reason);
	if (!entry && m_Noted.insert(name).second && m_pConsole) {
		m_pConsole->Note("Texture \"%s\" was not loaded: %s\n", name.c_str(), reason.c_str());
	}
	return entry.get();
}

bool CTextureManager::Reload(const std::string& name) {
	const auto found = m_Textures.find(name);
	if (found == m_Textures.end()) return false;
	const SRequest& request = m_Requests[name];
	std::string reason;
	std::unique_ptr<CTexture> fresh =
	    CreateTexture(name, request.m_bFileSize, request.m_nWidth, request.m_nHeight, request.m_nColorKey, &reason);
	if (!fresh) {
		if (m_pConsole) m_pConsole->Note("Texture \"%s\" was not read again: %s\n", name.c_str(), reason.c_str());
		return true;
	}
	if (found->second) found->second->ReplaceImage(fresh->GetImage());
	else found->second = std::move(fresh);
	return true;
}
