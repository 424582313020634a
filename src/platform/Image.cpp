#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t ReadBigEndian32(const uint8_t* p) {
	return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The PNG decoder can spin for minutes on a chunk that claims more bytes than
// the file holds, so a PNG must hold all its chunks, up to IEND, before it is
// decoded.
bool CheckPngChunks(const uint8_t* data, size_t size, std::string* error) {
	static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
	if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return true;  // not a PNG: the other decoders judge it
	size_t pos = 8;
	while (size - pos >= 12) {
		const uint32_t length = ReadBigEndian32(data + pos);
		if (length > 0x7FFFFFFFu || length > size - pos - 12) break;
		const bool end = std::memcmp(data + pos + 4, "IEND", 4) == 0;
		pos += 12 + static_cast<size_t>(length);
		if (end) return true;
	}
	if (error) *error = "the PNG file is truncated or a chunk claims more bytes than the file holds";
	return false;
}

const char* ImageType(const uint8_t* data, size_t size) {
	if (size >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return "PNG";
	if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return "JPG";
	if (size >= 2 && data[0] == 'B' && data[1] == 'M') return "BMP";
	return "TGA";  // the one format without a signature
}

bool ImageFromSurface(SDL_Surface* surface, CImage* out, std::string* error) {
	if (!surface) {
		if (error) *error = IMG_GetError();
		return false;
	}
	SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
	SDL_FreeSurface(surface);
	if (!rgba) {
		if (error) *error = SDL_GetError();
		return false;
	}
	out->Resize(rgba->w, rgba->h);
	SDL_LockSurface(rgba);
	for (int y = 0; y < rgba->h; ++y) {
		std::memcpy(out->At(0, y), static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
		            static_cast<size_t>(rgba->w) * 4);
	}
	SDL_UnlockSurface(rgba);
	SDL_FreeSurface(rgba);
	return true;
}

}  // namespace

bool LoadImageFile(const std::string& path, CImage* out, std::string* error) {
	std::ifstream file(path, std::ios::binary);
	if (!file) {
		if (error) *error = "the file cannot be opened";
		return false;
	}
	const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	if (bytes.empty()) {
		if (error) *error = "the file is empty";
		return false;
	}
	return LoadImageMemory(bytes.data(), bytes.size(), out, error);
}

bool LoadImageMemory(const uint8_t* data, size_t size, CImage* out, std::string* error) {
	if (!CheckPngChunks(data, size, error)) return false;
	SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
	if (!rw) {
		if (error) *error = SDL_GetError();
		return false;
	}
	// Only the four formats the game takes are decoded: the rest of the
	// decoders behind the image library are not ours to expose to any file.
	return ImageFromSurface(IMG_LoadTyped_RW(rw, 1, ImageType(data, size)), out, error);
}

bool SaveImagePNG(const std::string& path, const CImage& image) {
	if (image.m_nWidth <= 0 || image.m_nHeight <= 0) return false;
	SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
		const_cast<uint8_t*>(image.m_Pixels.data()), image.m_nWidth, image.m_nHeight, 32, image.m_nWidth * 4,
		SDL_PIXELFORMAT_ABGR8888);
	if (!surface) return false;
	const int result = IMG_SavePNG(surface, path.c_str());
	SDL_FreeSurface(surface);
	return result == 0;
}
