/*
 * Steps through a token list of its own in parallel with the text reader, which supplies the
 * values, so that each value gets a line number. Open cuts the text and moves both past the first
 * "Gimmick{"; after that Next advances the two together, and they must pass over the same tokens
 * or the lines drift.
 */
#include "TokenCursor.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

void CTokenCursor::Load(const std::string& text) {
	m_Tokens.clear();
	int line = 1;
	size_t i = 0;
	while (i < text.size()) {
		if (IsSeparator(text[i])) {
			if (text[i] == '\n') ++line;
			++i;
			continue;
		}
		const size_t start = i;
		while (i < text.size() && !IsSeparator(text[i])) ++i;
		m_Tokens.push_back({text.substr(start, i - start), line});
	}
	m_nLastLine = m_Tokens.empty() ? 1 : m_Tokens.back().m_nLine;
}

bool CTokenCursor::Open(const std::string& name, const std::string& text) {
	Load(text);
	m_bHeld = false;
	m_bEnd = false;
	m_nNext = 0;
	const int keywordLine = LineOfKeyword("Gimmick{");
	// Finding the keyword first is what bounds the search loop below, which has no end check.
	if (keywordLine == 0) return false;
	while (m_Tokens[m_nNext].m_Text != "Gimmick{") ++m_nNext;
	++m_nNext;
	m_nLine = keywordLine;
	m_Reader.Close();
	return m_Reader.FindInText(name, text, "Gimmick{") == 1;
}

void CTokenCursor::Close() { m_Reader.Close(); }

std::string CTokenCursor::Next() {
	if (m_bHeld) {
		m_bHeld = false;
		return m_Held;
	}
	// Asked before the read, so a read that closes the reader still counts as a value.
	const bool open = m_Reader.IsOpen();
	m_Held = m_Reader.GetString();
	// The reader passes over comment tokens (those holding "//") before a value: so does the line count.
	while (open && m_nNext < m_Tokens.size() && m_Tokens[m_nNext].m_Text.find("//") != std::string::npos) ++m_nNext;
	m_bEnd = !open || m_nNext >= m_Tokens.size();
	if (m_bEnd) {
		m_nLine = m_nLastLine;
	} else {
		m_nLine = m_Tokens[m_nNext].m_nLine;
		++m_nNext;
	}
	return m_Held;
}

// Holds one value only; its line and end state stay as Next left them.
void CTokenCursor::Unread() { m_bHeld = true; }

bool CTokenCursor::AtEnd() const { return !m_bHeld && m_bEnd; }

int CTokenCursor::LineOfKeyword(const std::string& keyword) const {
	for (const SToken& token : m_Tokens) {
		if (token.m_Text == keyword) return token.m_nLine;
	}
	return 0;
}
