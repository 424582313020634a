#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace {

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
	return ImageFromSurface(IMG_Load(path.c_str()), out, error);
}

bool LoadImageMemory(const uint8_t* data, size_t size, CImage* out, std::string* error) {
	SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
	if (!rw) {
		if (error) *error = SDL_GetError();
		return false;
	}
	return ImageFromSurface(IMG_Load_RW(rw, 1), out, error);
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
