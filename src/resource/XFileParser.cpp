/*
 * Turns the token stream into two flat lists, frames and mesh parts, by recursive descent. The
 * parser takes top-level tokens one at a time and picks a reader by type name; on success each
 * reader consumes its object through the closing brace, so the caller resumes at the next sibling.
 * Frames are linked by index into the shared frame list, and named materials gather in one map as
 * they are met, so a mesh can refer only to those read before it. The first failure stays in the
 * token stream: the loops stop on it, and the results are handed over only if none occurred.
 */
#include "resource/XFileParser.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace {

// Frames within frames; real files nest a handful deep.
constexpr int kMaxFrameDepth = 64;

// The lengths are compared first because a token's text points into the file and has no
// terminating zero. Only ASCII letters are folded.
bool EqualsNoCase(const SXToken& token, const char* name) {
	if (token.m_nKind != TOKEN_NAME || std::strlen(name) != token.m_nLength) return false;
	for (uint32_t i = 0; i < token.m_nLength; ++i) {
		char a = token.m_pText[i];
		char b = name[i];
		if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
		if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
		if (a != b) return false;
	}
	return true;
}

uint32_t ColorByte(double v) {
	// Written as a negation so that NaN also gives 0 instead of reaching lround. Values in range
	// round to nearest: 0.5 gives 127.5 and so 128.
	if (!(v > 0.0)) return 0;
	if (v >= 1.0) return 255;
	return static_cast<uint32_t>(std::lround(v * 255.0));
}

// Exporters write a backslash in a path as two.
std::string UnescapeBackslashes(const std::string& text) {
	std::string out;
	out.reserve(text.size());
	for (size_t i = 0; i < text.size(); ++i) {
		out.push_back(text[i]);
		// Drops the second of each pair, so four backslashes become two, three also become two,
		// and a single one stays.
		if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
	}
	return out;
}

class CXParser {
public:
	explicit CXParser(CXTokenStream& tokens) : m_Tokens(tokens) {}

	bool Parse() {
		while (!m_Tokens.Failed()) {
			const SXToken token = m_Tokens.Next();
			if (token.m_nKind == TOKEN_END) break;
			if (token.m_nKind == TOKEN_TEMPLATE) {
				SkipTemplate();
			} else if (token.m_nKind == TOKEN_NAME) {
				// A parent of -1 marks an object outside any frame.
				ParseObject(token, -1, 1);
			} else if (token.m_nKind == TOKEN_OPEN) {
				// A brace without a type name is skipped whole, so that names inside it are not
				// taken for top-level objects.
				SkipBody();
			}
		}
		return !m_Tokens.Failed();
	}

	std::vector<SXFrame> m_Frames;
	std::vector<SXMeshPart> m_Parts;

private:
	MG_XFILE_INLINE bool ReadNumber(double* out) {
		if (m_Tokens.NextNumber(out)) return true;
		// NextNumber leaves a token that is not a number in place, so this takes that same token
		// to tell a cut-off file from a wrong one.
		const SXToken token = m_Tokens.Next();
		m_Tokens.Fail(token.m_nKind == TOKEN_END ? "the file ends inside an object" : "a number was expected");
		return false;
	}
	MG_XFILE_INLINE bool ReadFloat(float* out) {
		double value;
		if (!ReadNumber(&value)) return false;
		*out = static_cast<float>(value);
		return true;
	}
	// A count of elements of `numbersEach` numbers; refused when the rest of
	// the file cannot hold that many.
	MG_XFILE_INLINE bool ReadCount(uint32_t* out, size_t numbersEach, const char* what) {
		uint32_t whole;
		if (m_Tokens.NextWholeNumber(&whole)) {
			// Widened to 64 bits because a binary count can fill 32: 2,000,000,000 vertices of 3
			// numbers would wrap. The callers size their vectors from the count, so this check
			// also bounds the allocation.
			if (static_cast<uint64_t>(whole) * numbersEach > m_Tokens.NumbersLeft()) {
				m_Tokens.Fail(std::string("the count of ") + what + " is larger than the file holds");
				return false;
			}
			*out = whole;
			return true;
		}
		// Reached for spellings such as "3.0", and also for a plain count straight after
		// OpenObject: looking for a GUID leaves that number peeked, and NextWholeNumber declines a
		// peeked token.
		double value;
		if (!ReadNumber(&value)) return false;
		// Bounded by the file size first, so that the whole-number test can go through an integer.
		if (!(value >= 0.0) || value * static_cast<double>(numbersEach) > static_cast<double>(m_Tokens.NumbersLeft()) ||
		    static_cast<double>(static_cast<uint32_t>(value)) != value) {
			m_Tokens.Fail(std::string("the count of ") + what + " is larger than the file holds");
			return false;
		}
		*out = static_cast<uint32_t>(value);
		return true;
	}
	// The limit is exclusive, so a limit of 0 refuses every index. On the slower path a fraction
	// is cut off, 2.7 reading as 2; the range test before the cast keeps the conversion within 32
	// bits.
	MG_XFILE_INLINE bool ReadIndex(uint32_t* out, uint32_t limit, const char* what) {
		uint32_t whole;
		if (m_Tokens.NextWholeNumber(&whole)) {
			if (whole >= limit) {
				m_Tokens.Fail(std::string(what) + " index out of range");
				return false;
			}
			*out = whole;
			return true;
		}
		double value;
		if (!ReadNumber(&value)) return false;
		if (!(value >= 0.0) || value >= static_cast<double>(limit)) {
			m_Tokens.Fail(std::string(what) + " index out of range");
			return false;
		}
		*out = static_cast<uint32_t>(value);
		return true;
	}

	// After the opening brace: everything up to and including its closing brace.
	void SkipBody() {
		// Starts at 1 for the brace the caller has already taken.
		size_t depth = 1;
		while (depth > 0 && !m_Tokens.Failed()) {
			const SXToken token = m_Tokens.Next();
			if (token.m_nKind == TOKEN_END) {
				m_Tokens.Fail("the file ends inside an object");
				return;
			}
			if (token.m_nKind == TOKEN_OPEN) ++depth;
			if (token.m_nKind == TOKEN_CLOSE) --depth;
		}
	}

	void SkipTemplate() {
		while (!m_Tokens.Failed()) {
			const SXToken token = m_Tokens.Next();
			if (token.m_nKind == TOKEN_END) {
				m_Tokens.Fail("the file ends inside a template");
				return;
			}
			if (token.m_nKind == TOKEN_OPEN) {
				SkipBody();
				return;
			}
		}
	}

	// After the type name: the optional object name, the brace and the optional GUID.
	bool OpenObject(std::string* name) {
		if (m_Tokens.Peek().m_nKind == TOKEN_NAME) {
			const SXToken token = m_Tokens.Next();
			if (name) *name = token.Text();
		}
		const SXToken open = m_Tokens.Next();
		if (open.m_nKind != TOKEN_OPEN) {
			m_Tokens.Fail(open.m_nKind == TOKEN_END ? "the file ends inside an object"
			                                        : "an opening brace was expected");
			return false;
		}
		// The GUID is taken only if present; otherwise the peeked token stays for the body's
		// reader.
		if (m_Tokens.Peek().m_nKind == TOKEN_GUID) m_Tokens.Next();
		return true;
	}

	void SkipObject() {
		if (OpenObject(nullptr)) SkipBody();
	}

	void ParseObject(const SXToken& type, int frame, int depth) {
		// Bounds the recursion between ParseObject and ParseFrameBody. Every object inside a frame
		// counts as a level, so a mesh within 64 nested frames is at depth 65 and fails.
		if (depth > kMaxFrameDepth) {
			m_Tokens.Fail("frames are nested too deeply");
			return;
		}
		if (type.Is("Frame")) {
			if (!OpenObject(nullptr)) return;
			// Added before its children are read, so a parent's index is always lower than its
			// children's. The index is passed on, not a reference, because nested frames can make
			// the vector reallocate.
			m_Frames.push_back(SXFrame{frame, CMatrix()});
			ParseFrameBody(static_cast<int>(m_Frames.size()) - 1, depth);
		} else if (type.Is("FrameTransformMatrix")) {
			if (!OpenObject(nullptr)) return;
			CMatrix matrix;
			for (int i = 0; i < 16; ++i) {
				// Fills the matrix row by row: the sixth number, i = 5, goes to m[1][1].
				if (!ReadFloat(&matrix.m[i / 4][i % 4])) return;
			}
			// A matrix outside any frame is read and dropped; a second one in the same frame
			// replaces the first.
			if (frame >= 0) m_Frames[frame].m_matLocal = matrix;
			SkipBody();
		} else if (type.Is("Mesh")) {
			if (!OpenObject(nullptr)) return;
			ParseMesh(frame);
		} else if (type.Is("Material")) {
			std::string name;
			if (!OpenObject(&name)) return;
			CXMaterial material;
			if (!ParseMaterialBody(&material)) return;
			// Materials inside frames land in the same map as top-level ones, and a repeated name
			// replaces the earlier entry. Without a name nothing could refer to it.
			if (!name.empty()) m_NamedMaterials[name] = material;
		} else {
			SkipObject();
		}
	}

	void ParseFrameBody(int frame, int depth) {
		while (!m_Tokens.Failed()) {
			const SXToken token = m_Tokens.Next();
			switch (token.m_nKind) {
				case TOKEN_CLOSE:
					return;
				case TOKEN_END:
					m_Tokens.Fail("the file ends inside a frame");
					return;
				case TOKEN_NAME:
					ParseObject(token, frame, depth + 1);
					break;
				case TOKEN_OPEN:
					SkipBody();
					break;
				default:
					break;
			}
		}
	}

	bool ParseMaterialBody(CXMaterial* material) {
		CMaterial& m = material->m_Material;
		m = DefaultMaterial().m_Material;
		// The order here is the order of the numbers in the file. Members not listed keep the
		// default material's values.
		float* fields[] = {&m.Diffuse.r,  &m.Diffuse.g,  &m.Diffuse.b,  &m.Diffuse.a,  &m.Power,     &m.Specular.r,
		                   &m.Specular.g, &m.Specular.b, &m.Emissive.r, &m.Emissive.g, &m.Emissive.b};
		for (float* field : fields) {
			if (!ReadFloat(field)) return false;
		}
		while (!m_Tokens.Failed()) {
			const SXToken token = m_Tokens.Next();
			if (token.m_nKind == TOKEN_CLOSE) return true;
			if (token.m_nKind == TOKEN_END) {
				m_Tokens.Fail("the file ends inside a material");
				return false;
			}
			if (token.m_nKind == TOKEN_OPEN) {
				SkipBody();
				continue;
			}
			if (token.m_nKind != TOKEN_NAME) continue;
			if (!EqualsNoCase(token, "TextureFilename")) {
				SkipObject();
				continue;
			}
			if (!OpenObject(nullptr)) return false;
			if (m_Tokens.Peek().m_nKind == TOKEN_STRING)
				material->m_TextureFile = UnescapeBackslashes(m_Tokens.Next().Text());
			SkipBody();
		}
		// Reached only once the stream has failed, since the closing brace returns from within the
		// loop.
		return false;
	}

	bool ReadFaces(uint32_t vertexLimit, const char* what, std::vector<uint32_t>* starts,
	               std::vector<uint32_t>* corners) {
		uint32_t faceCount;
		if (!ReadCount(&faceCount, 1, "faces")) return false;
		starts->reserve(static_cast<size_t>(faceCount) + 1);
		// One entry more than there are faces, so each face's end is the next one's start: a
		// triangle and a quad give 0, 3, 7.
		starts->push_back(0);
		// Triangles mostly; no more than the rest of the file can hold.
		corners->reserve(std::min(static_cast<size_t>(faceCount) * kCornersOfATriangle, m_Tokens.NumbersLeft()));
		for (uint32_t f = 0; f < faceCount; ++f) {
			uint32_t cornerCount;
			if (!ReadCount(&cornerCount, 1, "face corners")) return false;
			for (uint32_t c = 0; c < cornerCount; ++c) {
				uint32_t index;
				if (!ReadIndex(&index, vertexLimit, what)) return false;
				corners->push_back(index);
			}
			starts->push_back(static_cast<uint32_t>(corners->size()));
		}
		return true;
	}

	bool ReadVectors(uint32_t count, std::vector<CVector3>* out) {
		out->resize(count);
		for (CVector3& v : *out) {
			if (!ReadFloat(&v.x) || !ReadFloat(&v.y) || !ReadFloat(&v.z)) return false;
		}
		return true;
	}

	void ParseMesh(int frame) {
		SXMeshPart part;
		part.m_nFrame = frame;
		uint32_t vertexCount;
		if (!ReadCount(&vertexCount, 3, "vertices") || !ReadVectors(vertexCount, &part.m_Positions)) return;
		if (!ReadFaces(vertexCount, "vertex", &part.m_FaceStarts, &part.m_Corners)) return;
		while (!m_Tokens.Failed()) {
			const SXToken token = m_Tokens.Next();
			if (token.m_nKind == TOKEN_CLOSE) {
				// The part is added only at its closing brace, so a mesh that fails midway never
				// enters the list.
				m_Parts.push_back(static_cast<SXMeshPart&&>(part));
				return;
			}
			if (token.m_nKind == TOKEN_END) {
				m_Tokens.Fail("the file ends inside a mesh");
				return;
			}
			if (token.m_nKind == TOKEN_OPEN) {
				SkipBody();
				continue;
			}
			if (token.m_nKind != TOKEN_NAME) continue;
			if (token.Is("MeshNormals")) {
				if (!OpenObject(nullptr) || !ParseNormals(&part)) return;
			} else if (token.Is("MeshTextureCoords")) {
				if (!OpenObject(nullptr) || !ParseTexCoords(&part)) return;
			} else if (token.Is("MeshVertexColors")) {
				if (!OpenObject(nullptr) || !ParseVertexColors(&part)) return;
			} else if (token.Is("MeshMaterialList")) {
				if (!OpenObject(nullptr) || !ParseMaterialList(&part)) return;
			} else {
				SkipObject();
			}
		}
	}

	bool ParseNormals(SXMeshPart* part) {
		uint32_t normalCount;
		if (!ReadCount(&normalCount, 3, "normals") || !ReadVectors(normalCount, &part->m_Normals)) return false;
		std::vector<uint32_t> starts;
		std::vector<uint32_t> corners;
		if (!ReadFaces(normalCount, "normal", &starts, &corners)) return false;
		// Equal starts mean the same number of faces and the same corners in each, which lets one
		// corner position index both the vertex and the normal list.
		if (starts != part->m_FaceStarts) {
			m_Tokens.Fail("the normals' faces do not match the mesh faces");
			return false;
		}
		part->m_NormalCorners = static_cast<std::vector<uint32_t>&&>(corners);
		SkipBody();
		return !m_Tokens.Failed();
	}

	bool ParseTexCoords(SXMeshPart* part) {
		uint32_t count;
		if (!ReadCount(&count, 2, "texture coordinates")) return false;
		part->m_TexCoords.resize(static_cast<size_t>(count) * 2);
		for (float& value : part->m_TexCoords) {
			if (!ReadFloat(&value)) return false;
		}
		SkipBody();
		return !m_Tokens.Failed();
	}

	bool ParseVertexColors(SXMeshPart* part) {
		uint32_t count;
		// Five numbers per entry: the vertex index and four channels.
		if (!ReadCount(&count, 5, "vertex colours")) return false;
		// Vertices without an entry stay opaque white. Entries can come in any order, and the last
		// one for a vertex wins.
		part->m_Colors.assign(part->m_Positions.size(), 0xFFFFFFFFu);
		for (uint32_t i = 0; i < count; ++i) {
			uint32_t index;
			double rgba[4];
			if (!ReadIndex(&index, static_cast<uint32_t>(part->m_Positions.size()), "vertex colour")) return false;
			for (double& channel : rgba) {
				if (!ReadNumber(&channel)) return false;
			}
			// The file gives red, green, blue, alpha; the result is packed as ARGB, so 1, 0, 0, 1
			// becomes 0xFFFF0000.
			part->m_Colors[index] = (ColorByte(rgba[3]) << 24) | (ColorByte(rgba[0]) << 16) |
			                        (ColorByte(rgba[1]) << 8) | ColorByte(rgba[2]);
		}
		SkipBody();
		return !m_Tokens.Failed();
	}

	bool ParseMaterialList(SXMeshPart* part) {
		uint32_t materialCount;
		uint32_t indexCount;
		if (!ReadCount(&materialCount, 1, "materials") || !ReadCount(&indexCount, 1, "face materials")) return false;
		// An empty list still allows index 0, which the resize at the end backs with one default
		// material.
		const uint32_t limit = materialCount == 0 ? 1 : materialCount;
		part->m_FaceMaterials.resize(indexCount);
		for (uint32_t& index : part->m_FaceMaterials) {
			if (!ReadIndex(&index, limit, "material")) return false;
		}
		part->m_bHasMaterialList = true;
		while (!m_Tokens.Failed()) {
			const SXToken token = m_Tokens.Next();
			if (token.m_nKind == TOKEN_CLOSE) break;
			if (token.m_nKind == TOKEN_END) {
				m_Tokens.Fail("the file ends inside a material list");
				return false;
			}
			if (token.m_nKind == TOKEN_OPEN) {
				std::string name;
				if (m_Tokens.Peek().m_nKind == TOKEN_NAME) name = m_Tokens.Next().Text();
				SkipBody();
				// An unknown name still adds a default material, so that the entries after it keep
				// the positions the face indices count on.
				const auto found = m_NamedMaterials.find(name);
				part->m_Materials.push_back(found != m_NamedMaterials.end() ? found->second : DefaultMaterial());
				continue;
			}
			if (token.Is("Material")) {
				CXMaterial material;
				if (!OpenObject(nullptr) || !ParseMaterialBody(&material)) return false;
				part->m_Materials.push_back(material);
				continue;
			}
			if (token.m_nKind == TOKEN_NAME) SkipObject();
		}
		if (m_Tokens.Failed()) return false;
		// Makes every accepted face index valid: with three materials declared and two given, the
		// third is the default. Extra ones are cut off.
		part->m_Materials.resize(limit, DefaultMaterial());
		return true;
	}

	// Held by reference, so the stream must outlive the parser; the caller reads the error from it
	// afterwards.
	CXTokenStream& m_Tokens;
	std::unordered_map<std::string, CXMaterial> m_NamedMaterials;
};

}  // namespace

bool ParseXObjects(CXTokenStream& tokens, std::vector<SXFrame>* frames, std::vector<SXMeshPart>* parts) {
	CXParser parser(tokens);
	// On failure both output lists are left untouched; on success their former contents are
	// replaced.
	if (!parser.Parse()) return false;
	*frames = static_cast<std::vector<SXFrame>&&>(parser.m_Frames);
	*parts = static_cast<std::vector<SXMeshPart>&&>(parser.m_Parts);
	return true;
}
