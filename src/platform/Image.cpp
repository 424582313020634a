#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <libdeflate.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

uint32_t ReadBig32(const uint8_t* p) {
	return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
	       (static_cast<uint32_t>(p[2]) << 8) | p[3];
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
	return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
	       (static_cast<uint32_t>(p[3]) << 24);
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
	const bool knownType =
	    imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 || imageType == 10 || imageType == 11;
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

// The predictor of the Paeth filter: of left, up and upper left, the one
// nearest to left + up - upper left, in that order on a tie.
int Paeth(int a, int b, int c) {
	const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
	if (pa <= pb && pa <= pc) return a;
	return pb <= pc ? b : c;
}

#if defined(__SSE2__)
__m128i LoadPixel(const uint8_t* p) {
	int32_t v;
	std::memcpy(&v, p, 4);
	return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

void StorePixel(uint8_t* p, __m128i v) {
	const int32_t t = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
	std::memcpy(p, &t, 4);
}

__m128i Select(__m128i mask, __m128i yes, __m128i no) {
	return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

__m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// Four channels at once, the four channels of a pixel being independent.
void Paeth4(uint8_t* cur, const uint8_t* previous, size_t rowBytes) {
	const __m128i low = _mm_set1_epi16(0xFF);
	__m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
	for (size_t i = 0; i + 4 <= rowBytes; i += 4) {
		const __m128i b = LoadPixel(previous + i);
		__m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
		__m128i pc = Abs16(_mm_add_epi16(pa, pb));
		pa = Abs16(pa);
		pb = Abs16(pb);
		const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
		const __m128i nearest = Select(_mm_cmpeq_epi16(smallest, pa), a, Select(_mm_cmpeq_epi16(smallest, pb), b, c));
		a = _mm_and_si128(_mm_add_epi16(LoadPixel(cur + i), nearest), low);
		StorePixel(cur + i, a);
		c = b;
	}
}

void Average4(uint8_t* cur, const uint8_t* previous, size_t rowBytes) {
	const __m128i low = _mm_set1_epi16(0xFF);
	__m128i a = _mm_setzero_si128();
	for (size_t i = 0; i + 4 <= rowBytes; i += 4) {
		const __m128i mean = _mm_srli_epi16(_mm_add_epi16(a, LoadPixel(previous + i)), 1);
		a = _mm_and_si128(_mm_add_epi16(LoadPixel(cur + i), mean), low);
		StorePixel(cur + i, a);
	}
}
#endif

// Undoes each row's filter in place; rows are the filter byte then the bytes.
// The row above the first reads as zeros.
bool Unfilter(uint8_t* raw, uint32_t height, size_t rowBytes, int bpp) {
	const std::vector<uint8_t> zeros(rowBytes, 0);
	const uint8_t* previous = zeros.data();
	const size_t step = static_cast<size_t>(bpp);
	for (uint32_t y = 0; y < height; ++y) {
		uint8_t* row = raw + y * (rowBytes + 1);
		uint8_t* cur = row + 1;
		switch (row[0]) {
			case 0:
				break;
			case 1:
				for (size_t i = step; i < rowBytes; ++i) cur[i] = static_cast<uint8_t>(cur[i] + cur[i - step]);
				break;
			case 2:
				for (size_t i = 0; i < rowBytes; ++i) cur[i] = static_cast<uint8_t>(cur[i] + previous[i]);
				break;
			case 3:
#if defined(__SSE2__)
				if (bpp == 4) {
					Average4(cur, previous, rowBytes);
					break;
				}
#endif
				for (size_t i = 0; i < step; ++i) cur[i] = static_cast<uint8_t>(cur[i] + (previous[i] >> 1));
				for (size_t i = step; i < rowBytes; ++i) {
					cur[i] = static_cast<uint8_t>(cur[i] + ((cur[i - step] + previous[i]) >> 1));
				}
				break;
			case 4:
#if defined(__SSE2__)
				if (bpp == 4) {
					Paeth4(cur, previous, rowBytes);
					break;
				}
#endif
				for (size_t i = 0; i < step; ++i) cur[i] = static_cast<uint8_t>(cur[i] + previous[i]);
				for (size_t i = step; i < rowBytes; ++i) {
					cur[i] = static_cast<uint8_t>(cur[i] + Paeth(cur[i - step], previous[i], previous[i - step]));
				}
				break;
			default:
				return false;
		}
		previous = cur;
	}
	return true;
}

struct SDecompressorFree {
	void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The chunks of a plain PNG: the size and channels its header declares, and its compressed image data.
struct SPlainPng {
	uint32_t m_nWidth = 0, m_nHeight = 0;
	int m_nChannels = 0;
	std::vector<uint8_t> m_Compressed;
};

// Walks the chunks to the end chunk; false for a chunk that changes the pixels, a checksum that fails, or a
// header or image data out of place.
bool ReadPlainChunks(const uint8_t* data, size_t size, SPlainPng* png) {
	size_t pos = 8;
	bool ended = false, imageDone = false;
	while (!ended && size - pos >= 12) {
		const uint32_t length = ReadBig32(data + pos);
		if (length > size - pos - 12) return false;
		const uint8_t* type = data + pos + 4;
		const uint8_t* body = data + pos + 8;
		const bool header = std::memcmp(type, "IHDR", 4) == 0;
		const bool image = std::memcmp(type, "IDAT", 4) == 0;
		ended = std::memcmp(type, "IEND", 4) == 0;
		if (header || image || ended) {
			if (libdeflate_crc32(0, type, length + 4) != ReadBig32(body + length)) return false;
		} else if (!(type[0] & 0x20) || std::memcmp(type, "tRNS", 4) == 0) {
			return false;  // a palette or another chunk that changes the pixels
		}
		if (header) {
			if (pos != 8 || length != 13) return false;
			png->m_nWidth = ReadBig32(body);
			png->m_nHeight = ReadBig32(body + 4);
			const uint8_t depth = body[8], colour = body[9];
			if (depth != 8 || (colour != 2 && colour != 6) || body[10] != 0 || body[11] != 0 || body[12] != 0)
				return false;
			png->m_nChannels = colour == 6 ? 4 : 3;
		} else if (image) {
			if (png->m_nChannels == 0 || imageDone) return false;  // image data before the header, or in two runs
			png->m_Compressed.insert(png->m_Compressed.end(), body, body + length);
		}
		if (!image && !png->m_Compressed.empty()) imageDone = true;
		pos += 12 + static_cast<size_t>(length);
	}
	return ended && png->m_nChannels != 0 && !TooLarge(png->m_nWidth, png->m_nHeight) && !png->m_Compressed.empty();
}

// Exactly the rows the header declares, from all of the compressed data, unfiltered; each row still follows
// its filter byte.
bool InflatePlainRows(const SPlainPng& png, size_t rowBytes, std::vector<uint8_t>* raw) {
	const size_t expected = (rowBytes + 1) * png.m_nHeight;
	raw->resize(expected);
	std::unique_ptr<libdeflate_decompressor, SDecompressorFree> decompressor(libdeflate_alloc_decompressor());
	if (!decompressor) return false;
	size_t used = 0, got = 0;
	if (libdeflate_zlib_decompress_ex(decompressor.get(), png.m_Compressed.data(), png.m_Compressed.size(), raw->data(),
	                                  expected, &used, &got) != LIBDEFLATE_SUCCESS ||
	    used != png.m_Compressed.size() || got != expected) {
		return false;
	}
	return Unfilter(raw->data(), png.m_nHeight, rowBytes, png.m_nChannels);
}

// The PNGs the game's content is made of (8 bits a channel, RGB or RGBA, not
// interlaced, no palette or transparency chunk) are decoded here in one pass
// over the whole compressed stream, straight into the image. Anything else,
// and any file with a fault (a checksum, a size, a filter), goes to the
// general decoder instead, which decodes it or gives the reason as before.
bool DecodePlainPng(const uint8_t* data, size_t size, CImage* out) {
	SPlainPng png;
	if (!ReadPlainChunks(data, size, &png)) return false;
	const uint32_t width = png.m_nWidth, height = png.m_nHeight;
	const size_t rowBytes = static_cast<size_t>(width) * png.m_nChannels;
	std::vector<uint8_t> raw;
	if (!InflatePlainRows(png, rowBytes, &raw)) return false;
	out->m_nWidth = static_cast<int>(width);
	out->m_nHeight = static_cast<int>(height);
	if (png.m_nChannels == 4) {
		// The rows close up over their filter bytes and become the image's pixels.
		for (uint32_t y = 0; y < height; ++y) std::memmove(&raw[y * rowBytes], &raw[y * (rowBytes + 1) + 1], rowBytes);
		raw.resize(rowBytes * height);
		out->m_Pixels = std::move(raw);
		return true;
	}
	out->m_Pixels.assign(static_cast<size_t>(width) * height * 4, 0);
	for (uint32_t y = 0; y < height; ++y) {
		const uint8_t* row = raw.data() + y * (rowBytes + 1) + 1;
		uint8_t* target = out->At(0, static_cast<int>(y));
		for (uint32_t x = 0; x < width; ++x, row += 3, target += 4) {
			target[0] = row[0];
			target[1] = row[1];
			target[2] = row[2];
			target[3] = 255;
		}
	}
	return true;
}

// Only PNG, JPEG, BMP and TGA reach the decoders, and only with a size that
// the header declares within bounds, checked before anything is allocated.
bool CheckImageHeader(const uint8_t* data, size_t size, std::string* error) {
	std::string reason;
	if (size >= 8 && std::memcmp(data + 4, "ftyp", 4) == 0) {
		reason = "the file is not a PNG, JPEG, BMP or TGA image";
	} else if (IsPng(data, size)) {
		if (size < 24 || TooLarge(ReadBig32(data + 16), ReadBig32(data + 20)))
			reason = "the PNG header declares an unusable size";
	} else if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
		const bool coreHeader = size >= 18 && ReadLittle32(data + 14) == 12;  // 16-bit sides
		const int64_t width = coreHeader ? (size >= 22 ? data[18] | (data[19] << 8) : 0)
		                                 : (size >= 26 ? static_cast<int32_t>(ReadLittle32(data + 18)) : 0);
		const int64_t height = coreHeader ? (size >= 22 ? data[20] | (data[21] << 8) : 0)
		                                  : (size >= 26 ? static_cast<int32_t>(ReadLittle32(data + 22)) : 0);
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

// A file that passed the checks above, through the image library's decoders.
bool DecodeWithLibrary(const uint8_t* data, size_t size, CImage* out, std::string* error) {
	SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
	if (!rw) {
		if (error) *error = SDL_GetError();
		return false;
	}
	SDL_Surface* surface = DecodeGameFormat(rw, data, size);
	SDL_RWclose(rw);
	return ImageFromSurface(surface, out, error);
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
	if (IsPng(data, size) && DecodePlainPng(data, size, out)) return true;
	return DecodeWithLibrary(data, size, out, error);
}

bool LoadImageMemoryGeneral(const uint8_t* data, size_t size, CImage* out, std::string* error) {
	if (!CheckImageHeader(data, size, error) || !CheckPngChunks(data, size, error)) return false;
	return DecodeWithLibrary(data, size, out, error);
}

bool SaveImagePNG(const std::string& path, const CImage& image) {
	if (image.m_nWidth <= 0 || image.m_nHeight <= 0) return false;
	SDL_Surface* surface =
	    SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.m_Pixels.data()), image.m_nWidth, image.m_nHeight,
	                                       32, image.m_nWidth * 4, SDL_PIXELFORMAT_ABGR8888);
	if (!surface) return false;
	const int result = IMG_SavePNG(surface, path.c_str());
	SDL_FreeSurface(surface);
	return result == 0;
}
