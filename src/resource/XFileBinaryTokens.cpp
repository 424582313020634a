#include "resource/XFileTokens.h"

// A binary file is a run of 16-bit token codes, each followed by what it
// carries: a counted name or string, an integer, a GUID, or a counted list
// of integers or floats, whose entries come out one number at a time.

bool CXTokenStream::Read16(uint16_t* out) {
	if (m_nSize - m_nPos < 2) return false;
	*out = static_cast<uint16_t>(m_pData[m_nPos] | (m_pData[m_nPos + 1] << 8));
	m_nPos += 2;
	return true;
}
bool CXTokenStream::Read32(uint32_t* out) {
	if (m_nSize - m_nPos < 4) return false;
	std::memcpy(out, m_pData + m_nPos, 4);
	m_nPos += 4;
	return true;
}

SXToken CXTokenStream::ListNumber() {
	SXToken token;
	token.m_nKind = TOKEN_NUMBER;
	token.m_fNumber = ListValue();
	return token;
}

SXToken CXTokenStream::Truncated() {
	Fail("the file ends inside a token");
	return End();
}

SXToken CXTokenStream::NextBinary() {
	if (m_nListLeft > 0) return ListNumber();
	while (m_nPos < m_nSize) {
		uint16_t code;
		if (!Read16(&code)) return Truncated();
		SXToken token;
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
