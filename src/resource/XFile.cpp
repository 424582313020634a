#include "resource/XFile.h"

#include <zlib.h>

#include <cstring>

#include "platform/FileSystem.h"
#include "resource/XFileMesh.h"
#include "resource/XFileParser.h"
#include "resource/XFileTokens.h"

namespace {

constexpr size_t kDictionaryBytes = 32768;

// MSZIP: a 32-bit total size, then blocks of [uncompressed size, compressed
// size, "CK", deflate data], each block inflated with the previous 32 KiB of
// output as its dictionary.
bool Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>* out, std::string* error) {
	if (size < kXFileHeaderBytes + 4) {
		*error = "the compressed file has no size";
		return false;
	}
	out->assign(data, data + kXFileHeaderBytes);
	size_t pos = kXFileHeaderBytes + 4;
	while (pos < size) {
		if (size - pos < 4) {
			*error = "the compressed file ends inside a block header";
			return false;
		}
		const size_t plain = data[pos] | (data[pos + 1] << 8);
		const size_t packed = data[pos + 2] | (data[pos + 3] << 8);
		pos += 4;
		if (packed < 2 || packed > size - pos || data[pos] != 'C' || data[pos + 1] != 'K') {
			*error = "a compressed block is damaged";
			return false;
		}
		if (out->size() + plain > kMaxXFileBytes) {
			*error = "the file is too large";
			return false;
		}
		z_stream stream{};
		if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
			*error = "the decompressor could not start";
			return false;
		}
		const size_t history = out->size() - kXFileHeaderBytes;
		if (history > 0) {
			const size_t dictionary = history < kDictionaryBytes ? history : kDictionaryBytes;
			inflateSetDictionary(&stream, out->data() + out->size() - dictionary, static_cast<uInt>(dictionary));
		}
		const size_t offset = out->size();
		out->resize(offset + plain);
		stream.next_in = const_cast<Bytef*>(data + pos + 2);
		stream.avail_in = static_cast<uInt>(packed - 2);
		stream.next_out = out->data() + offset;
		stream.avail_out = static_cast<uInt>(plain);
		const int result = inflate(&stream, Z_FINISH);
		const bool complete =
		    stream.avail_out == 0 && (result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR);
		inflateEnd(&stream);
		if (!complete) {
			*error = "a compressed block is damaged";
			return false;
		}
		pos += packed;
	}
	return true;
}

}  // namespace

bool ParseXFile(const uint8_t* data, size_t size, CXFileMesh* out, std::string* error) {
	*out = CXFileMesh();
	std::string reason;
	if (!error) error = &reason;
	if (size < kXFileHeaderBytes || std::memcmp(data, "xof ", 4) != 0) {
		*error = "not a DirectX mesh file";
		return false;
	}
	if (size > kMaxXFileBytes) {
		*error = "the file is too large";
		return false;
	}
	const std::string format(reinterpret_cast<const char*>(data) + 8, 4);
	const std::string floatSize(reinterpret_cast<const char*>(data) + 12, 4);
	if (floatSize != "0032" && floatSize != "0064") {
		*error = "unsupported float size " + floatSize;
		return false;
	}
	std::vector<uint8_t> inflated;
	bool binary;
	if (format == "txt " || format == "bin ") {
		binary = format == "bin ";
	} else if (format == "tzip" || format == "bzip") {
		binary = format == "bzip";
		if (!Decompress(data, size, &inflated, error)) return false;
		data = inflated.data();
		size = inflated.size();
	} else {
		*error = "unsupported format \"" + format + "\"";
		return false;
	}

	CXTokenStream tokens(data, size, binary, floatSize == "0064");
	std::vector<SXFrame> frames;
	std::vector<SXMeshPart> parts;
	if (!ParseXObjects(tokens, &frames, &parts)) {
		*error = tokens.Error();
		return false;
	}
	if (parts.empty()) {
		*error = "the file holds no mesh";
		return false;
	}
	BuildXFileMesh(frames, parts, out);
	return true;
}

bool LoadXFile(const std::string& path, CXFileMesh* out, std::string* error) {
	std::vector<uint8_t> bytes;
	if (!ReadWholeFile(path, &bytes, kMaxXFileBytes)) {
		*out = CXFileMesh();
		if (error) *error = "the file cannot be read";
		return false;
	}
	return ParseXFile(bytes.data(), bytes.size(), out, error);
}
