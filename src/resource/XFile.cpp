#include "resource/XFile.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/FileSystem.h"

namespace {

// The number readers run once for every number of a file; a call each costs
// more than the reading.
#define MG_XFILE_INLINE [[gnu::always_inline]] inline

constexpr size_t kHeaderBytes = 16;
// Frames within frames; real files nest a handful deep.
constexpr int kMaxFrameDepth = 64;
constexpr size_t kDictionaryBytes = 32768;
constexpr size_t kCornersOfATriangle = 3;
// Whole numbers of up to nine digits fit 32 bits.
constexpr size_t kMaxPlainDigits = 9;
// A decimal of at most this many digits fits a 64-bit integer.
constexpr int kMaxExactDigits = 19;
// Integers up to 2^53 are exact doubles.
constexpr uint64_t kMaxExactMantissa = uint64_t(1) << 53;
// The powers of ten that are exact doubles.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

enum ECharClass : uint8_t {
	CHAR_SKIPPED = 1,    // between tokens: whitespace, separators, template brackets
	CHAR_DELIMITER = 2,  // ends a name or a number
};

struct SCharClasses {
	uint8_t m_nClass[256] = {};
	constexpr SCharClasses() {
		for (const char* p = " \t\n\r\v\f,;[]()"; *p; ++p) m_nClass[static_cast<uint8_t>(*p)] |= CHAR_SKIPPED;
		for (const char* p = " \t\n\r\v\f,;{}<>\"[]()"; *p; ++p) m_nClass[static_cast<uint8_t>(*p)] |= CHAR_DELIMITER;
		m_nClass[0] = CHAR_SKIPPED | CHAR_DELIMITER;
	}
};
constexpr SCharClasses kCharClasses;

enum ETokenKind : uint8_t {
	TOKEN_END,
	TOKEN_NAME,
	TOKEN_STRING,
	TOKEN_NUMBER,
	TOKEN_GUID,
	TOKEN_OPEN,
	TOKEN_CLOSE,
	TOKEN_TEMPLATE,
};

struct SToken {
	ETokenKind m_nKind = TOKEN_END;
	const char* m_pText = nullptr;  // names and strings, pointing into the file
	uint32_t m_nLength = 0;
	double m_fNumber = 0.0;

	std::string Text() const { return std::string(m_pText, m_nLength); }
	bool Is(const char* name) const {
		return m_nKind == TOKEN_NAME && std::strlen(name) == m_nLength && std::memcmp(m_pText, name, m_nLength) == 0;
	}
};

bool EqualsNoCase(const SToken& token, const char* name) {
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

// Turns the body of a text or binary file into one stream of tokens. The
// separators of the text form (commas, semicolons) and the punctuation of
// template declarations carry nothing the reader needs and are dropped.
class CTokenStream {
public:
	CTokenStream(const uint8_t* data, size_t size, bool binary, bool doubles)
	    : m_pData(data), m_nSize(size), m_nPos(kHeaderBytes), m_bBinary(binary), m_bDoubles(doubles) {}

	const SToken& Peek() {
		if (!m_bPeeked) {
			m_Peek = m_bBinary ? NextBinary() : NextText();
			m_bPeeked = true;
		}
		return m_Peek;
	}
	SToken Next() {
		Peek();
		m_bPeeked = false;
		return m_Peek;
	}
	// The next token when it is a number (the common case, read without
	// building a token); false with the token left to Peek otherwise.
	MG_XFILE_INLINE bool NextNumber(double* out) {
		if (!m_bPeeked) {
			if (m_nListLeft > 0) {
				*out = ListValue();
				return true;
			}
			if (!m_bBinary && PlainDecimal(out)) return true;
		}
		const SToken& token = Peek();
		if (token.m_nKind != TOKEN_NUMBER) return false;
		m_bPeeked = false;
		*out = token.m_fNumber;
		return true;
	}
	// The next token when it is a whole number written without sign or
	// point, or an entry of a binary integer list: the counts and indices
	// that make most of a mesh. False with nothing taken otherwise.
	MG_XFILE_INLINE bool NextWholeNumber(uint32_t* out) {
		if (m_bPeeked) return false;
		if (m_bBinary) {
			if (m_nListLeft == 0 || m_bListOfFloats) return false;
			--m_nListLeft;
			std::memcpy(out, m_pData + m_nPos, 4);
			m_nPos += 4;
			return true;
		}
		if (!SkipToToken()) return false;
		const uint8_t* p = m_pData + m_nPos;
		const uint8_t* const last = p + std::min<size_t>(m_nSize - m_nPos, kMaxPlainDigits + 1);
		uint32_t value = 0;
		const uint8_t* digit = p;
		while (digit < last && static_cast<uint8_t>(*digit - '0') < 10)
			value = value * 10 + static_cast<uint8_t>(*digit++ - '0');
		const size_t digits = static_cast<size_t>(digit - p);
		if (digits == 0 || digits > kMaxPlainDigits) return false;
		if (m_nPos + digits < m_nSize && !IsDelimiter(*digit)) return false;
		m_nPos += digits;
		*out = value;
		return true;
	}
	// An upper bound on how many numbers the rest of the file can hold.
	size_t NumbersLeft() const {
		const size_t bytes = m_nSize - m_nPos;
		return m_bBinary ? m_nListLeft + bytes / 4 + 1 : bytes / 1 + 1;
	}
	const std::string& Error() const { return m_Error; }
	bool Failed() const { return !m_Error.empty(); }
	void Fail(const std::string& reason) {
		if (m_Error.empty()) m_Error = reason;
	}

private:
	static bool IsSpace(uint8_t c) {
		return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0;
	}
	// Separators that carry nothing: whitespace, commas, semicolons and the
	// brackets of template declarations.
	static bool IsSkipped(uint8_t c) { return kCharClasses.m_nClass[c] & CHAR_SKIPPED; }
	static bool IsDelimiter(uint8_t c) { return kCharClasses.m_nClass[c] & CHAR_DELIMITER; }

	// Skips separators and comments; false at the end of the file.
	MG_XFILE_INLINE bool SkipToToken() {
		while (m_nPos < m_nSize) {
			const uint8_t c = m_pData[m_nPos];
			if (IsSkipped(c)) {
				++m_nPos;
			} else if (c == '#' || (c == '/' && m_nPos + 1 < m_nSize && m_pData[m_nPos + 1] == '/')) {
				const void* newline = std::memchr(m_pData + m_nPos, '\n', m_nSize - m_nPos);
				m_nPos = newline ? static_cast<size_t>(static_cast<const uint8_t*>(newline) - m_pData) : m_nSize;
			} else {
				return true;
			}
		}
		return false;
	}

	// The next token of a text file when it is a plain decimal ("12",
	// "-0.250000"): an optional minus, digits, an optional point and digits,
	// then a delimiter. Read in place when its digits make an exact double
	// and a division by an exact power of ten rounds it, which gives the
	// same value as from_chars; false with nothing taken otherwise.
	MG_XFILE_INLINE bool PlainDecimal(double* out) {
		if (!SkipToToken()) return false;
		const uint8_t* const end = m_pData + m_nSize;
		const uint8_t* p = m_pData + m_nPos;
		const bool negative = *p == '-';
		if (negative) ++p;
		uint64_t mantissa = 0;
		int digits = 0;
		int fraction = 0;
		while (p < end && static_cast<uint8_t>(*p - '0') < 10) {
			mantissa = mantissa * 10 + static_cast<uint8_t>(*p++ - '0');
			++digits;
		}
		if (digits == 0 || digits > kMaxExactDigits) return false;
		if (p < end && *p == '.') {
			++p;
			while (p < end && static_cast<uint8_t>(*p - '0') < 10) {
				mantissa = mantissa * 10 + static_cast<uint8_t>(*p++ - '0');
				++fraction;
				if (digits + fraction > kMaxExactDigits) return false;
			}
		}
		if (p < end && !IsDelimiter(*p)) return false;
		if (mantissa > kMaxExactMantissa || fraction >= static_cast<int>(sizeof(kExactPowersOfTen) / sizeof(double)))
			return false;
		double value = static_cast<double>(mantissa);
		if (fraction > 0) value /= kExactPowersOfTen[fraction];
		*out = negative ? -value : value;
		m_nPos = static_cast<size_t>(p - m_pData);
		return true;
	}

	SToken End() {
		m_nPos = m_nSize;
		return SToken();
	}

	SToken NextText() {
		while (SkipToToken()) {
			const uint8_t c = m_pData[m_nPos];
			SToken token;
			if (c == '{' || c == '}') {
				++m_nPos;
				token.m_nKind = c == '{' ? TOKEN_OPEN : TOKEN_CLOSE;
				return token;
			}
			if (c == '<' || c == '"') {
				const uint8_t close = c == '<' ? '>' : '"';
				const void* end = std::memchr(m_pData + m_nPos + 1, close, m_nSize - m_nPos - 1);
				if (!end) {
					Fail(c == '<' ? "unterminated GUID" : "unterminated string");
					return End();
				}
				const size_t endPos = static_cast<const uint8_t*>(end) - m_pData;
				token.m_nKind = c == '<' ? TOKEN_GUID : TOKEN_STRING;
				token.m_pText = reinterpret_cast<const char*>(m_pData + m_nPos + 1);
				token.m_nLength = static_cast<uint32_t>(endPos - m_nPos - 1);
				m_nPos = endPos + 1;
				return token;
			}
			if (c == '>') {
				++m_nPos;
				continue;
			}
			const size_t start = m_nPos;
			while (m_nPos < m_nSize && !IsDelimiter(m_pData[m_nPos])) ++m_nPos;
			const char* first = reinterpret_cast<const char*>(m_pData + start);
			const char* last = reinterpret_cast<const char*>(m_pData + m_nPos);
			if (c >= '0' && c <= '9' && last - first <= 9) {
				uint32_t value = 0;
				const char* p = first;
				while (p < last && *p >= '0' && *p <= '9') value = value * 10 + static_cast<uint32_t>(*p++ - '0');
				if (p == last) {
					token.m_nKind = TOKEN_NUMBER;
					token.m_fNumber = value;
					return token;
				}
			}
			if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
				const char* begin = c == '+' ? first + 1 : first;
				const auto result = std::from_chars(begin, last, token.m_fNumber);
				if (result.ec == std::errc() || result.ec == std::errc::result_out_of_range) {
					if (result.ec == std::errc::result_out_of_range) token.m_fNumber = HUGE_VAL;
					token.m_nKind = TOKEN_NUMBER;
					return token;
				}
			}
			token.m_pText = first;
			token.m_nLength = static_cast<uint32_t>(last - first);
			token.m_nKind = token.Is("template") ? TOKEN_TEMPLATE : TOKEN_NAME;
			return token;
		}
		return End();
	}

	bool Read16(uint16_t* out) {
		if (m_nSize - m_nPos < 2) return false;
		*out = static_cast<uint16_t>(m_pData[m_nPos] | (m_pData[m_nPos + 1] << 8));
		m_nPos += 2;
		return true;
	}
	bool Read32(uint32_t* out) {
		if (m_nSize - m_nPos < 4) return false;
		std::memcpy(out, m_pData + m_nPos, 4);
		m_nPos += 4;
		return true;
	}

	MG_XFILE_INLINE double ListValue() {
		--m_nListLeft;
		if (m_bListOfFloats && m_bDoubles) {
			double value;
			std::memcpy(&value, m_pData + m_nPos, 8);
			m_nPos += 8;
			return value;
		}
		m_nPos += 4;
		if (m_bListOfFloats) {
			float value;
			std::memcpy(&value, m_pData + m_nPos - 4, 4);
			return value;
		}
		uint32_t value;
		std::memcpy(&value, m_pData + m_nPos - 4, 4);
		return value;
	}
	SToken ListNumber() {
		SToken token;
		token.m_nKind = TOKEN_NUMBER;
		token.m_fNumber = ListValue();
		return token;
	}

	SToken Truncated() {
		Fail("the file ends inside a token");
		return End();
	}

	SToken NextBinary() {
		if (m_nListLeft > 0) return ListNumber();
		while (m_nPos < m_nSize) {
			uint16_t code;
			if (!Read16(&code)) return Truncated();
			SToken token;
			uint32_t count = 0;
			switch (code) {
				case 1:  // name
				case 2:  // string
					if (!Read32(&count) || count > m_nSize - m_nPos) return Truncated();
					token.m_nKind = code == 1 ? TOKEN_NAME : TOKEN_STRING;
					token.m_pText = reinterpret_cast<const char*>(m_pData + m_nPos);
					token.m_nLength = count;
					m_nPos += count;
					if (code == 2) {
						uint16_t terminator;
						if (!Read16(&terminator)) return Truncated();
					}
					if (code == 1 && token.Is("template")) token.m_nKind = TOKEN_TEMPLATE;
					return token;
				case 3:  // integer
					if (!Read32(&count)) return Truncated();
					token.m_nKind = TOKEN_NUMBER;
					token.m_fNumber = count;
					return token;
				case 5:  // GUID
					if (m_nSize - m_nPos < 16) return Truncated();
					m_nPos += 16;
					token.m_nKind = TOKEN_GUID;
					return token;
				case 6:    // integer list
				case 7: {  // float list
					if (!Read32(&count)) return Truncated();
					const size_t width = (code == 7 && m_bDoubles) ? 8 : 4;
					if (count > (m_nSize - m_nPos) / width) return Truncated();
					if (count == 0) continue;
					m_nListLeft = count;
					m_bListOfFloats = code == 7;
					return ListNumber();
				}
				case 0x0a:
					token.m_nKind = TOKEN_OPEN;
					return token;
				case 0x0b:
					token.m_nKind = TOKEN_CLOSE;
					return token;
				case 0x1f:
					token.m_nKind = TOKEN_TEMPLATE;
					return token;
				default:
					if ((code >= 0x0c && code <= 0x14) || (code >= 0x28 && code <= 0x34)) continue;
					Fail("unknown binary token " + std::to_string(code));
					return End();
			}
		}
		return End();
	}

	const uint8_t* m_pData;
	size_t m_nSize;
	size_t m_nPos;
	bool m_bBinary;
	bool m_bDoubles;
	size_t m_nListLeft = 0;
	bool m_bListOfFloats = false;
	bool m_bPeeked = false;
	SToken m_Peek;
	std::string m_Error;
};

struct SFrame {
	int m_nParent = -1;
	CMatrix m_matLocal;
};

// One Mesh object as the file gives it.
struct SMeshPart {
	int m_nFrame = -1;
	std::vector<CVector3> m_Positions;
	std::vector<uint32_t> m_FaceStarts;  // face f has corners [starts[f], starts[f + 1])
	std::vector<uint32_t> m_Corners;
	std::vector<CVector3> m_Normals;
	std::vector<uint32_t> m_NormalCorners;  // parallel to m_Corners when the mesh has normals
	std::vector<float> m_TexCoords;         // u, v per vertex
	std::vector<uint32_t> m_Colors;         // ARGB per vertex when given
	std::vector<uint32_t> m_FaceMaterials;
	std::vector<CXMaterial> m_Materials;
	bool m_bHasMaterialList = false;
};

CXMaterial DefaultMaterial() {
	CXMaterial material;
	material.m_Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
	material.m_Material.Specular = {0.0f, 0.0f, 0.0f, 1.0f};
	material.m_Material.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
	return material;
}

uint32_t ColorByte(double v) {
	if (!(v > 0.0)) return 0;
	if (v >= 1.0) return 255;
	return static_cast<uint32_t>(v * 255.0 + 0.5);
}

// Exporters write a backslash in a path as two.
std::string UnescapeBackslashes(const std::string& text) {
	std::string out;
	out.reserve(text.size());
	for (size_t i = 0; i < text.size(); ++i) {
		out.push_back(text[i]);
		if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
	}
	return out;
}

class CXParser {
public:
	explicit CXParser(CTokenStream& tokens) : m_Tokens(tokens) {}

	bool Parse() {
		while (!m_Tokens.Failed()) {
			const SToken token = m_Tokens.Next();
			if (token.m_nKind == TOKEN_END) break;
			if (token.m_nKind == TOKEN_TEMPLATE) {
				SkipTemplate();
			} else if (token.m_nKind == TOKEN_NAME) {
				ParseObject(token, -1, 1);
			} else if (token.m_nKind == TOKEN_OPEN) {
				SkipBody();
			}
		}
		return !m_Tokens.Failed();
	}

	std::vector<SFrame> m_Frames;
	std::vector<SMeshPart> m_Parts;

private:
	MG_XFILE_INLINE bool ReadNumber(double* out) {
		if (m_Tokens.NextNumber(out)) return true;
		const SToken token = m_Tokens.Next();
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
			if (static_cast<uint64_t>(whole) * numbersEach > m_Tokens.NumbersLeft()) {
				m_Tokens.Fail(std::string("the count of ") + what + " is larger than the file holds");
				return false;
			}
			*out = whole;
			return true;
		}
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
		size_t depth = 1;
		while (depth > 0 && !m_Tokens.Failed()) {
			const SToken token = m_Tokens.Next();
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
			const SToken token = m_Tokens.Next();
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
			const SToken token = m_Tokens.Next();
			if (name) *name = token.Text();
		}
		const SToken open = m_Tokens.Next();
		if (open.m_nKind != TOKEN_OPEN) {
			m_Tokens.Fail(open.m_nKind == TOKEN_END ? "the file ends inside an object"
			                                        : "an opening brace was expected");
			return false;
		}
		if (m_Tokens.Peek().m_nKind == TOKEN_GUID) m_Tokens.Next();
		return true;
	}

	void SkipObject() {
		if (OpenObject(nullptr)) SkipBody();
	}

	void ParseObject(const SToken& type, int frame, int depth) {
		if (depth > kMaxFrameDepth) {
			m_Tokens.Fail("frames are nested too deeply");
			return;
		}
		if (type.Is("Frame")) {
			if (!OpenObject(nullptr)) return;
			m_Frames.push_back(SFrame{frame, CMatrix()});
			ParseFrameBody(static_cast<int>(m_Frames.size()) - 1, depth);
		} else if (type.Is("FrameTransformMatrix")) {
			if (!OpenObject(nullptr)) return;
			CMatrix matrix;
			for (int i = 0; i < 16; ++i) {
				if (!ReadFloat(&matrix.m[i / 4][i % 4])) return;
			}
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
			if (!name.empty()) m_NamedMaterials[name] = material;
		} else {
			SkipObject();
		}
	}

	void ParseFrameBody(int frame, int depth) {
		while (!m_Tokens.Failed()) {
			const SToken token = m_Tokens.Next();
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
		float* fields[] = {&m.Diffuse.r,  &m.Diffuse.g,  &m.Diffuse.b,  &m.Diffuse.a,  &m.Power,     &m.Specular.r,
		                   &m.Specular.g, &m.Specular.b, &m.Emissive.r, &m.Emissive.g, &m.Emissive.b};
		for (float* field : fields) {
			if (!ReadFloat(field)) return false;
		}
		while (!m_Tokens.Failed()) {
			const SToken token = m_Tokens.Next();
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
		return false;
	}

	bool ReadFaces(uint32_t vertexLimit, const char* what, std::vector<uint32_t>* starts,
	               std::vector<uint32_t>* corners) {
		uint32_t faceCount;
		if (!ReadCount(&faceCount, 1, "faces")) return false;
		starts->reserve(static_cast<size_t>(faceCount) + 1);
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
		SMeshPart part;
		part.m_nFrame = frame;
		uint32_t vertexCount;
		if (!ReadCount(&vertexCount, 3, "vertices") || !ReadVectors(vertexCount, &part.m_Positions)) return;
		if (!ReadFaces(vertexCount, "vertex", &part.m_FaceStarts, &part.m_Corners)) return;
		while (!m_Tokens.Failed()) {
			const SToken token = m_Tokens.Next();
			if (token.m_nKind == TOKEN_CLOSE) {
				m_Parts.push_back(static_cast<SMeshPart&&>(part));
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

	bool ParseNormals(SMeshPart* part) {
		uint32_t normalCount;
		if (!ReadCount(&normalCount, 3, "normals") || !ReadVectors(normalCount, &part->m_Normals)) return false;
		std::vector<uint32_t> starts;
		std::vector<uint32_t> corners;
		if (!ReadFaces(normalCount, "normal", &starts, &corners)) return false;
		if (starts != part->m_FaceStarts) {
			m_Tokens.Fail("the normals' faces do not match the mesh faces");
			return false;
		}
		part->m_NormalCorners = static_cast<std::vector<uint32_t>&&>(corners);
		SkipBody();
		return !m_Tokens.Failed();
	}

	bool ParseTexCoords(SMeshPart* part) {
		uint32_t count;
		if (!ReadCount(&count, 2, "texture coordinates")) return false;
		part->m_TexCoords.resize(static_cast<size_t>(count) * 2);
		for (float& value : part->m_TexCoords) {
			if (!ReadFloat(&value)) return false;
		}
		SkipBody();
		return !m_Tokens.Failed();
	}

	bool ParseVertexColors(SMeshPart* part) {
		uint32_t count;
		if (!ReadCount(&count, 5, "vertex colours")) return false;
		part->m_Colors.assign(part->m_Positions.size(), 0xFFFFFFFFu);
		for (uint32_t i = 0; i < count; ++i) {
			uint32_t index;
			double rgba[4];
			if (!ReadIndex(&index, static_cast<uint32_t>(part->m_Positions.size()), "vertex colour")) return false;
			for (double& channel : rgba) {
				if (!ReadNumber(&channel)) return false;
			}
			part->m_Colors[index] = (ColorByte(rgba[3]) << 24) | (ColorByte(rgba[0]) << 16) |
			                        (ColorByte(rgba[1]) << 8) | ColorByte(rgba[2]);
		}
		SkipBody();
		return !m_Tokens.Failed();
	}

	bool ParseMaterialList(SMeshPart* part) {
		uint32_t materialCount;
		uint32_t indexCount;
		if (!ReadCount(&materialCount, 1, "materials") || !ReadCount(&indexCount, 1, "face materials")) return false;
		const uint32_t limit = materialCount == 0 ? 1 : materialCount;
		part->m_FaceMaterials.resize(indexCount);
		for (uint32_t& index : part->m_FaceMaterials) {
			if (!ReadIndex(&index, limit, "material")) return false;
		}
		part->m_bHasMaterialList = true;
		while (!m_Tokens.Failed()) {
			const SToken token = m_Tokens.Next();
			if (token.m_nKind == TOKEN_CLOSE) break;
			if (token.m_nKind == TOKEN_END) {
				m_Tokens.Fail("the file ends inside a material list");
				return false;
			}
			if (token.m_nKind == TOKEN_OPEN) {
				std::string name;
				if (m_Tokens.Peek().m_nKind == TOKEN_NAME) name = m_Tokens.Next().Text();
				SkipBody();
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
		part->m_Materials.resize(limit, DefaultMaterial());
		return true;
	}

	CTokenStream& m_Tokens;
	std::unordered_map<std::string, CXMaterial> m_NamedMaterials;
};

CMatrix NormalMatrix(const CMatrix& world) {
	CMatrix inverse;
	if (!MatrixInverse(&inverse, world)) return world;
	return MatrixTranspose(inverse);
}

// Room for `more` elements, growing at least twofold so that many small
// parts do not copy the merged mesh once each.
template <typename T>
void ReserveMore(std::vector<T>* values, size_t more) {
	const size_t needed = values->size() + more;
	if (needed > values->capacity()) values->reserve(std::max(needed, values->capacity() * 2));
}

// Appends one part to the merged mesh: corners whose normal differs become
// vertices of their own, only referenced vertices are kept, polygons become fans.
void AppendPart(const SMeshPart& part, const CMatrix& world, uint32_t materialBase, CMeshGeometry* geometry,
                std::vector<uint32_t>* triangleMaterials) {
	const bool hasNormals = !part.m_NormalCorners.empty();
	const CMatrix normalMatrix = NormalMatrix(world);
	const uint32_t positionCount = static_cast<uint32_t>(part.m_Positions.size());
	std::vector<uint32_t> firstSlot(positionCount, UINT32_MAX);
	std::vector<uint32_t> firstNormal(positionCount, UINT32_MAX);
	std::unordered_map<uint64_t, uint32_t> extraSlots;

	std::vector<CVector3> smoothNormals;
	if (!hasNormals) {
		smoothNormals.assign(positionCount, CVector3());
		for (size_t f = 0; f + 1 < part.m_FaceStarts.size(); ++f) {
			const uint32_t start = part.m_FaceStarts[f];
			const uint32_t end = part.m_FaceStarts[f + 1];
			for (uint32_t c = start + 1; c + 1 < end; ++c) {
				const CVector3& v0 = part.m_Positions[part.m_Corners[start]];
				const CVector3 n =
				    Vec3Cross(part.m_Positions[part.m_Corners[c]] - v0, part.m_Positions[part.m_Corners[c + 1]] - v0);
				smoothNormals[part.m_Corners[start]] += n;
				smoothNormals[part.m_Corners[c]] += n;
				smoothNormals[part.m_Corners[c + 1]] += n;
			}
		}
	}

	auto vertexFor = [&](uint32_t corner) -> uint32_t {
		const uint32_t position = part.m_Corners[corner];
		const uint32_t normal = hasNormals ? part.m_NormalCorners[corner] : 0;
		if (firstSlot[position] != UINT32_MAX && firstNormal[position] == normal) return firstSlot[position];
		const uint64_t key = (static_cast<uint64_t>(position) << 32) | normal;
		if (firstSlot[position] != UINT32_MAX) {
			const auto found = extraSlots.find(key);
			if (found != extraSlots.end()) return found->second;
		}
		CMeshVertex vertex;
		vertex.m_vPos = Vec3TransformCoord(part.m_Positions[position], world);
		const CVector3 localNormal = hasNormals ? part.m_Normals[normal] : smoothNormals[position];
		vertex.m_vNormal = Vec3Normalize(Vec3TransformNormal(localNormal, normalMatrix));
		if (static_cast<size_t>(position) * 2 + 1 < part.m_TexCoords.size()) {
			vertex.m_fU = part.m_TexCoords[static_cast<size_t>(position) * 2];
			vertex.m_fV = part.m_TexCoords[static_cast<size_t>(position) * 2 + 1];
		}
		if (!part.m_Colors.empty()) vertex.m_nColor = part.m_Colors[position];
		const uint32_t slot = static_cast<uint32_t>(geometry->m_Vertices.size());
		geometry->m_Vertices.push_back(vertex);
		if (firstSlot[position] == UINT32_MAX) {
			firstSlot[position] = slot;
			firstNormal[position] = normal;
		} else {
			extraSlots.emplace(key, slot);
		}
		return slot;
	};

	const size_t faceCount = part.m_FaceStarts.size() - 1;
	size_t triangles = 0;
	for (size_t f = 0; f < faceCount; ++f) {
		const uint32_t corners = part.m_FaceStarts[f + 1] - part.m_FaceStarts[f];
		if (corners >= kCornersOfATriangle) triangles += corners - 2;
	}
	ReserveMore(&geometry->m_Vertices, positionCount);
	ReserveMore(&geometry->m_Indices, triangles * kCornersOfATriangle);
	ReserveMore(triangleMaterials, triangles);
	for (size_t f = 0; f < faceCount; ++f) {
		uint32_t material = 0;
		if (!part.m_FaceMaterials.empty()) {
			material = part.m_FaceMaterials[f < part.m_FaceMaterials.size() ? f : part.m_FaceMaterials.size() - 1];
		}
		const uint32_t start = part.m_FaceStarts[f];
		const uint32_t end = part.m_FaceStarts[f + 1];
		if (end - start < 3) continue;
		const uint32_t first = vertexFor(start);
		uint32_t previous = vertexFor(start + 1);
		for (uint32_t c = start + 2; c < end; ++c) {
			const uint32_t current = vertexFor(c);
			geometry->m_Indices.push_back(first);
			geometry->m_Indices.push_back(previous);
			geometry->m_Indices.push_back(current);
			triangleMaterials->push_back(materialBase + material);
			previous = current;
		}
	}
}

bool BuildMesh(const CXParser& parser, CXFileMesh* out) {
	std::vector<CMatrix> worlds(parser.m_Frames.size());
	for (size_t i = 0; i < parser.m_Frames.size(); ++i) {
		const SFrame& frame = parser.m_Frames[i];
		worlds[i] = frame.m_nParent < 0 ? frame.m_matLocal : frame.m_matLocal * worlds[frame.m_nParent];
	}
	CMeshGeometry merged;
	std::vector<uint32_t> triangleMaterials;
	for (const SMeshPart& part : parser.m_Parts) {
		const uint32_t base = static_cast<uint32_t>(out->m_Materials.size());
		if (part.m_bHasMaterialList) {
			out->m_Materials.insert(out->m_Materials.end(), part.m_Materials.begin(), part.m_Materials.end());
		} else {
			out->m_Materials.push_back(DefaultMaterial());
		}
		if (!part.m_Colors.empty()) merged.m_bHasVertexColors = true;
		AppendPart(part, part.m_nFrame < 0 ? CMatrix() : worlds[part.m_nFrame], base, &merged, &triangleMaterials);
	}

	// Faces grouped by material, keeping their order within each group.
	const size_t materialCount = out->m_Materials.size();
	std::vector<uint32_t> firstFace(materialCount + 1, 0);
	for (uint32_t material : triangleMaterials) ++firstFace[material + 1];
	for (size_t m = 0; m < materialCount; ++m) firstFace[m + 1] += firstFace[m];
	CMeshGeometry& geometry = out->m_Geometry;
	geometry.m_Vertices = static_cast<std::vector<CMeshVertex>&&>(merged.m_Vertices);
	geometry.m_bHasVertexColors = merged.m_bHasVertexColors;
	geometry.m_Indices.resize(merged.m_Indices.size());
	std::vector<uint32_t> next(firstFace.begin(), firstFace.end() - 1);
	for (size_t t = 0; t < triangleMaterials.size(); ++t) {
		const uint32_t slot = next[triangleMaterials[t]]++;
		std::memcpy(&geometry.m_Indices[static_cast<size_t>(slot) * 3], &merged.m_Indices[t * 3], 3 * sizeof(uint32_t));
	}
	geometry.m_Subsets.resize(materialCount);
	for (size_t m = 0; m < materialCount; ++m) {
		geometry.m_Subsets[m].m_nFaceStart = firstFace[m];
		geometry.m_Subsets[m].m_nFaceCount = firstFace[m + 1] - firstFace[m];
	}
	return true;
}

// MSZIP: a 32-bit total size, then blocks of [uncompressed size, compressed
// size, "CK", deflate data], each block inflated with the previous 32 KiB of
// output as its dictionary.
bool Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>* out, std::string* error) {
	if (size < kHeaderBytes + 4) {
		*error = "the compressed file has no size";
		return false;
	}
	out->assign(data, data + kHeaderBytes);
	size_t pos = kHeaderBytes + 4;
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
		const size_t history = out->size() - kHeaderBytes;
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
	if (size < kHeaderBytes || std::memcmp(data, "xof ", 4) != 0) {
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

	CTokenStream tokens(data, size, binary, floatSize == "0064");
	CXParser parser(tokens);
	if (!parser.Parse()) {
		*error = tokens.Error();
		return false;
	}
	if (parser.m_Parts.empty()) {
		*error = "the file holds no mesh";
		return false;
	}
	return BuildMesh(parser, out);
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
