#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/Texture.h"

#include "platform/Image.h"

class CConsole;

// Images larger than this on either side are refused before decoding.
constexpr int kMaxTextureSide = kMaxImageSide;

// Decodes an image file held in memory as the texture cache does (PNG, JPEG,
// BMP, TGA), refusing absurd sizes; false with a short reason otherwise.
bool DecodeTextureImage(const uint8_t* data, size_t size, CImage* out, std::string* error);

// Creates each texture once from an image file named by path; the textures
// live as long as the cache. A file that cannot be read gives null, with
// nothing on the game's console: designers get one line on standard error
// naming the file and the reason, the first time only. A later request for
// the same name tries again.
class CTextureManager {
public:
	// The console takes the designers' lines.
	explicit CTextureManager(CConsole* console) : m_pConsole(console) {}
	CTextureManager(const CTextureManager&) = delete;
	CTextureManager& operator=(const CTextureManager&) = delete;

	// The file's own size, with mipmaps.
	const CTexture* GetTexture(const std::string& name);
	// Exactly width x height (0: the file's own), no mipmaps, the image copied
	// unscaled to the top-left corner (the rest transparent black, cropped
	// where larger); pixels of colour key (ARGB, 0: none) become transparent black.
	const CTexture* GetTextureEx(const std::string& name, uint32_t width, uint32_t height, uint32_t colorKey);
	// Reads a loaded texture's file again into the same texture (it changed on disk), as it was first asked
	// for; false when none of the name was loaded. A file that no longer reads keeps the old pixels (its
	// reason is noted).
	bool Reload(const std::string& name);

private:
	// How a texture was first asked for.
	struct SRequest {
		bool m_bFileSize = true;
		uint32_t m_nWidth = 0, m_nHeight = 0, m_nColorKey = 0;
	};

	const CTexture* Get(const std::string& name, bool fileSize, uint32_t width, uint32_t height, uint32_t colorKey);

	CConsole* m_pConsole;
	std::map<std::string, std::unique_ptr<CTexture>> m_Textures;
	std::map<std::string, SRequest> m_Requests;
	// Names whose failure was already noted.
	std::set<std::string> m_Noted;
};
