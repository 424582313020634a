/*
 * Reads whitespace-separated tokens from a text held whole in memory. Find, FindInText and
 * OpenAtStart fill it through OpenText, the first two then moving past a keyword; the value
 * readers draw on GetString, which takes tokens from NextToken and drops comments and end marks.
 * They all share one position and one end flag, so values must be read in file order.
 */
#include "data/TextReader.h"

#include <cstdlib>
#include <vector>

#include "data/Values.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"

namespace {

// Data files are small; anything beyond this is not a data file.
constexpr size_t kMaxDataFileBytes = 64u << 20;

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string CTextReader::NextToken() {
	const std::string& text = m_Text;
	size_t pos = m_nPos;
	while (pos < text.size() && IsSeparator(text[pos])) {
		if (text[pos] == '\n') ++m_nLine;
		++pos;
	}
	// Taken after the separators, so it names the token's own line; the newline behind the token
	// counts at the next call.
	m_nTokenLine = m_nLine;
	if (pos == text.size()) {
		m_nPos = pos;
		m_bEof = true;
		return std::string();
	}
	const size_t start = pos;
	while (pos < text.size() && !IsSeparator(text[pos])) ++pos;
	// A token that touches the end of the text sets the flag at once; the next GetString then
	// closes the reader and returns empty.
	if (pos == text.size()) m_bEof = true;
	m_nPos = pos;
	return text.substr(start, pos - start);
}

int CTextReader::SearchKeyword(const std::string& keyword) {
	while (!m_bEof) {
		if (NextToken() == keyword) return 1;
	}
	// Close clears m_Name, which the note still needs.
	const std::string name = m_Name;
	Close();
	if (!m_pConsole) return 0;
	m_pConsole->Printf("%s\n", m_pConsole->Message(MESSAGE_KEYWORD_NOT_FOUND));
	m_pConsole->FileNote(name, "%s: keyword \"%s\" not found\n", name.c_str(), keyword.c_str());
	return 0;
}

void CTextReader::OpenText(const std::string& name, std::string text) {
	m_bOpen = true;
	m_bEof = false;
	m_Name = name;
	m_Text = static_cast<std::string&&>(text);
	m_nPos = 0;
	m_nLine = m_nTokenLine = 1;
	m_EndMark = ";;";
}

int CTextReader::Find(const std::string& file, const std::string& keyword) {
	if (m_bOpen || keyword.empty()) return 0;
	std::vector<uint8_t> bytes;
	if (!ReadWholeFile(file, &bytes, kMaxDataFileBytes)) {
		OpenText(file, std::string());
		// With the flag set SearchKeyword reads nothing, so a file that cannot be read takes the
		// same path as a missing keyword.
		m_bEof = true;
		return SearchKeyword(keyword);
	}
	OpenText(file, std::string(bytes.begin(), bytes.end()));
	return SearchKeyword(keyword);
}

int CTextReader::FindInText(const std::string& name, std::string text, const std::string& keyword) {
	if (m_bOpen || keyword.empty()) return 0;
	OpenText(name, static_cast<std::string&&>(text));
	return SearchKeyword(keyword);
}

int CTextReader::OpenAtStart(const std::string& name, std::string text) {
	if (m_bOpen) return 0;
	OpenText(name, static_cast<std::string&&>(text));
	return 1;
}

std::string CTextReader::GetString() {
	if (!m_bOpen) return std::string();
	if (m_bEof) {
		Close();
		return std::string();
	}
	std::string token = NextToken();
	while (token.find("//") != std::string::npos) token = NextToken();
	const size_t mark = token.find(m_EndMark);
	// "12;;" becomes "12".
	if (mark != std::string::npos) token.resize(mark);
	return token;
}

void CTextReader::Close() {
	m_bOpen = false;
	m_bEof = false;
	m_Name.clear();
	m_Text.clear();
	m_Text.shrink_to_fit();
	m_nPos = 0;
	m_nLine = m_nTokenLine = 0;
	m_EndMark.clear();
}

CVector3 CTextReader::ReadVector() { return VectorFromToken(GetString()); }

int CTextReader::ReadInt() { return IntFromToken(GetString()); }

float CTextReader::ReadFloat() { return FloatFromToken(GetString()); }

CRect CTextReader::ReadRect() {
	CRect rect;
	rect.left = ReadInt();
	rect.top = ReadInt();
	rect.right = ReadInt();
	rect.bottom = ReadInt();
	return rect;
}

std::string CTextReader::ReadValueAt(const std::string& file, const std::string& keyword) {
	Find(file, keyword);
	// When the keyword was not found the reader is closed by now, and this gives an empty string.
	std::string value = GetString();
	Close();
	return value;
}

CRect CTextReader::ReadRectAt(const std::string& file, const std::string& keyword) {
	Find(file, keyword);
	const CRect rect = ReadRect();
	Close();
	return rect;
}
