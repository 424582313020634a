#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t ReadBig32(const uint8_t* p) {
	return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

bool IsPng(const uint8_t* data, size_t size) { return size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0; }

// The PNG decoder can spin for minutes on a chunk that claims more bytes than
// the file holds, so a PNG must hold all its chunks, up to IEND, before it is
// decoded.
bool CheckPngChunks(const uint8_t* data, size_t size, std::string* error) {
	if (!IsPng(data, size)) return true;  // not a PNG: the other decoders judge it
	size_t pos = 8;
	while (size - pos >= 12) {
		const uint32_t length = ReadBig32(data + pos);
		if (length > 0x7FFFFFFFu || length > size - pos - 12) break;
		const bool end = std::memcmp(data + pos + 4, "IEND", 4) == 0;
		pos += 12 + static_cast<size_t>(length);
		if (end) return true;
	}
	if (error) *error = "the PNG file is truncated or a chunk claims more bytes than the file holds";
	return false;
}

uint32_t ReadLittle32(const uint8_t* p) {
	return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Also refuses an empty side: the surface copy below the decoder cannot take one.
bool TooLarge(int64_t width, int64_t height) {
	if (width < 0) width = -width;
	if (height < 0) height = -height;
	return width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
	       width * height > kMaxImagePixels;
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

// The JPEG decoder skips bytes it does not understand until it finds a
// marker, so every start-of-frame pattern anywhere in the file counts (inside
// entropy-coded data a 0xFF byte is never followed by one). A file with no
// frame at all, or with any frame too large, is refused.
bool JpegTooLarge(const uint8_t* data, size_t size) {
	bool frame = false;
	for (size_t pos = 2; pos + 9 <= size; ++pos) {
		if (data[pos] != 0xFF) continue;
		const uint8_t marker = data[pos + 1];
		if (marker < 0xC0 || marker > 0xCF || marker == 0xC4 || marker == 0xC8 || marker == 0xCC) continue;
		frame = true;
		if (TooLarge((data[pos + 7] << 8) | data[pos + 8], (data[pos + 5] << 8) | data[pos + 6])) return true;
	}
	return !frame;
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

// Only the four formats the game takes are decoded, each by its own decoder:
// the image library would otherwise sniff and parse any format it knows.
SDL_Surface* DecodeGameFormat(SDL_RWops* rw, const uint8_t* data, size_t size) {
	if (IsPng(data, size)) return IMG_LoadPNG_RW(rw);
	if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return IMG_LoadJPG_RW(rw);
	if (size >= 2 && data[0] == 'B' && data[1] == 'M') return IMG_LoadBMP_RW(rw);
	return IMG_LoadTGA_RW(rw);  // the one format without a signature
}

bool ImageFromSurface(SDL_Surface* surface, CImage* out, std::string* error) {
	if (!surface) {
		if (error) *error = IMG_GetError();
		return false;
	}
	if (surface->w < 1 || surface->h < 1) {
		SDL_FreeSurface(surface);
		if (error) *error = "the image has no pixels";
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
	if (!CheckImageHeader(data, size, error) || !CheckPngChunks(data, size, error)) return false;
	SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
	if (!rw) {
		if (error) *error = SDL_GetError();
		return false;
	}
	SDL_Surface* surface = DecodeGameFormat(rw, data, size);
	SDL_RWclose(rw);
	return ImageFromSurface(surface, out, error);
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
