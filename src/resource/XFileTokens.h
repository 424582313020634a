#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The tokens of a DirectX mesh file, text or binary, as one stream. The
// number readers are written here, inline: they run once for every number of
// a file, and a call each costs more than the reading. The rest of each form
// is read in XFileTextTokens.cpp and XFileBinaryTokens.cpp.

#define MG_XFILE_INLINE [[gnu::always_inline]] inline

// "xof ", the version, the format and the float size; the tokens follow.
constexpr size_t kXFileHeaderBytes = 16;
// Whole numbers of up to nine digits fit 32 bits.
constexpr size_t kMaxPlainDigits = 9;
// A decimal of at most this many digits fits a 64-bit integer.
constexpr int kMaxExactDigits = 19;
// Integers up to 2^53 are exact doubles.
constexpr uint64_t kMaxExactMantissa = uint64_t(1) << 53;
// The powers of ten that are exact doubles.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A number in any spelling the general reader (std::from_chars) takes, read
// from first as far as it goes: false when nothing there is a number; too
// large or too small for a double reads as HUGE_VAL. The second gives the
// same through the C library, for standard libraries without from_chars for
// doubles.
bool ReadGeneralNumber(const char* first, const char* last, double* out);
bool ReadGeneralNumberByCLibrary(const char* first, const char* last, double* out);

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

struct SXToken {
	ETokenKind m_nKind = TOKEN_END;
	const char* m_pText = nullptr;  // names and strings, pointing into the file
	uint32_t m_nLength = 0;
	double m_fNumber = 0.0;

	std::string Text() const { return std::string(m_pText, m_nLength); }
	bool Is(const char* name) const {
		return m_nKind == TOKEN_NAME && std::strlen(name) == m_nLength && std::memcmp(m_pText, name, m_nLength) == 0;
	}
};

// Turns the body of a text or binary file into one stream of tokens. The
// separators of the text form (commas, semicolons) and the punctuation of
// template declarations carry nothing the reader needs and are dropped.
class CXTokenStream {
public:
	CXTokenStream(const uint8_t* data, size_t size, bool binary, bool doubles)
	    : m_pData(data), m_nSize(size), m_nPos(kXFileHeaderBytes), m_bBinary(binary), m_bDoubles(doubles) {}

	const SXToken& Peek() {
		if (!m_bPeeked) {
			m_Peek = m_bBinary ? NextBinary() : NextText();
			m_bPeeked = true;
		}
		return m_Peek;
	}
	SXToken Next() {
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
		const SXToken& token = Peek();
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

	SXToken End() {
		m_nPos = m_nSize;
		return SXToken();
	}

	// The next token of a text file.
	SXToken NextText();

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
	bool Read16(uint16_t* out);
	bool Read32(uint32_t* out);
	SXToken ListNumber();
	SXToken Truncated();
	// The next token of a binary file.
	SXToken NextBinary();

	const uint8_t* m_pData;
	size_t m_nSize;
	size_t m_nPos;
	bool m_bBinary;
	bool m_bDoubles;
	size_t m_nListLeft = 0;
	bool m_bListOfFloats = false;
	bool m_bPeeked = false;
	SXToken m_Peek;
	std::string m_Error;
};
