// What the mesh reader makes of files, as one line per file: refused with its
// reason, or the counts and a hash of every vertex (bit for bit), index,
// subset, material and texture name. Each file is also read cut short at
// sixteen points, so that what the reader refuses is part of the digest. Run
// it before and after a change to the reader and compare the outputs: any
// difference in what a file gives shows as a differing line.
//   bench_xfile_digest FILE_OR_FOLDER...   (folders: every file in them, sorted)

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "resource/XFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCuts = 16;

class CHash {
public:
	void Bytes(const void* data, size_t size) {
		const auto* p = static_cast<const uint8_t*>(data);
		for (size_t i = 0; i < size; ++i) m_nValue = (m_nValue ^ p[i]) * 0x100000001b3ull;
	}
	template <typename T>
	void Value(const T& value) {
		Bytes(&value, sizeof(value));
	}
	uint64_t Get() const { return m_nValue; }

private:
	uint64_t m_nValue = 0xcbf29ce484222325ull;
};

void Color(CHash* hash, const CColorValue& c) {
	hash->Value(c.r);
	hash->Value(c.g);
	hash->Value(c.b);
	hash->Value(c.a);
}

std::string Digest(const uint8_t* data, size_t size) {
	CXFileMesh mesh;
	std::string error;
	if (!ParseXFile(data, size, &mesh, &error)) return "refused: " + error;
	CHash hash;
	const CMeshGeometry& g = mesh.m_Geometry;
	for (const CMeshVertex& v : g.m_Vertices) {
		hash.Value(v.m_vPos.x);
		hash.Value(v.m_vPos.y);
		hash.Value(v.m_vPos.z);
		hash.Value(v.m_vNormal.x);
		hash.Value(v.m_vNormal.y);
		hash.Value(v.m_vNormal.z);
		hash.Value(v.m_fU);
		hash.Value(v.m_fV);
		hash.Value(v.m_nColor);
	}
	hash.Value(g.m_bHasVertexColors);
	hash.Bytes(g.m_Indices.data(), g.m_Indices.size() * sizeof(uint32_t));
	for (const CMeshSubset& s : g.m_Subsets) {
		hash.Value(s.m_nFaceStart);
		hash.Value(s.m_nFaceCount);
	}
	for (const CXMaterial& m : mesh.m_Materials) {
		Color(&hash, m.m_Material.Diffuse);
		Color(&hash, m.m_Material.Ambient);
		Color(&hash, m.m_Material.Specular);
		Color(&hash, m.m_Material.Emissive);
		hash.Value(m.m_Material.Power);
		hash.Bytes(m.m_TextureFile.data(), m.m_TextureFile.size());
		hash.Value('\0');
	}
	char line[160];
	std::snprintf(line, sizeof(line), "%zu vertices, %zu faces, %zu materials, %016llx", g.m_Vertices.size(),
	              g.m_Indices.size() / 3, mesh.m_Materials.size(), static_cast<unsigned long long>(hash.Get()));
	return line;
}

}  // namespace

int main(int argc, char** argv) {
	std::vector<std::string> files;
	for (int i = 1; i < argc; ++i) {
		if (fs::is_directory(argv[i])) {
			for (const auto& entry : fs::directory_iterator(argv[i])) {
				if (entry.is_regular_file()) files.push_back(entry.path().string());
			}
		} else {
			files.push_back(argv[i]);
		}
	}
	std::sort(files.begin(), files.end());
	uint64_t all = 0xcbf29ce484222325ull;
	for (const std::string& file : files) {
		std::vector<uint8_t> bytes;
		if (!ReadWholeFile(file, &bytes, kMaxXFileBytes + 1)) {
			std::printf("%s: cannot be read\n", file.c_str());
			continue;
		}
		for (int cut = kCuts; cut >= 1; --cut) {
			const size_t size = bytes.size() * static_cast<size_t>(cut) / kCuts;
			const std::string digest = Digest(bytes.data(), size);
			std::printf("%s [%zu bytes]: %s\n", fs::path(file).filename().c_str(), size, digest.c_str());
			for (char c : digest) all = (all ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
		}
	}
	std::printf("all: %016llx\n", static_cast<unsigned long long>(all));
	return 0;
}
