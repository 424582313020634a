#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "resource/XFileTokens.h"

bool ReadGeneralNumberByCLibrary(const char* first, const char* last, double* out) {
	// strtod needs the text to end; it also reads hexadecimal, which the
	// general reader takes only as far as the 0 before the x.
	std::string text(first, last);
	const size_t digits = text[0] == '-' ? 1 : 0;
	if (text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
		text.resize(digits + 1);
	char* end = nullptr;
	errno = 0;
	const double value = std::strtod(text.c_str(), &end);
	if (end == text.c_str()) return false;
	// Too large, or so small that it is gone, as from_chars tells them; the
	// C library also calls a value it could only keep subnormal out of range.
	const bool outOfRange = errno == ERANGE && (value == 0.0 || std::isinf(value));
	*out = outOfRange ? HUGE_VAL : value;
	return true;
}

bool ReadGeneralNumber(const char* first, const char* last, double* out) {
#if defined(__cpp_lib_to_chars)
	const auto result = std::from_chars(first, last, *out);
	if (result.ec == std::errc::result_out_of_range) *out = HUGE_VAL;
	return result.ec == std::errc() || result.ec == std::errc::result_out_of_range;
#else
	// A standard library without from_chars for doubles (the browser's).
	return ReadGeneralNumberByCLibrary(first, last, out);
#endif
}

// Names, strings, GUIDs, braces and the numbers that are not plain decimals,
// between separators and comments.
SXToken CXTokenStream::NextText() {
	while (SkipToToken()) {
		const uint8_t c = m_pData[m_nPos];
		SXToken token;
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
			if (begin < last && ReadGeneralNumber(begin, last, &token.m_fNumber)) {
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
