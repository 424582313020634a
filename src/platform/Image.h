#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixels in memory order R, G, B, A, one byte each, rows top to bottom.
struct CImage {
	int m_nWidth = 0;
	int m_nHeight = 0;
	std::vector<uint8_t> m_Pixels;

	void Resize(int width, int height) {
		m_nWidth = width;
		m_nHeight = height;
		m_Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
	}
	uint8_t* At(int x, int y) { return &m_Pixels[(static_cast<size_t>(y) * m_nWidth + x) * 4]; }
	const uint8_t* At(int x, int y) const { return &m_Pixels[(static_cast<size_t>(y) * m_nWidth + x) * 4]; }
};

// Images larger than these (a side, or in all) are refused before anything is allocated.
constexpr int kMaxImageSide = 8192;
constexpr long long kMaxImagePixels = 4096LL * 4096LL;

// Decodes a PNG, JPEG, BMP or TGA file (the path is used as given). On failure
// returns false and, when error is given, a short reason.
bool LoadImageFile(const std::string& path, CImage* out, std::string* error = nullptr);
// Decodes an image held in memory.
bool LoadImageMemory(const uint8_t* data, size_t size, CImage* out, std::string* error = nullptr);
// The same through the image library's decoders alone, without the quicker
// reading of plain PNGs; the pixels are the same.
bool LoadImageMemoryGeneral(const uint8_t* data, size_t size, CImage* out, std::string* error = nullptr);
// Writes the image as a PNG file.
bool SaveImagePNG(const std::string& path, const CImage& image);
