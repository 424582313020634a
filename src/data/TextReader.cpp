#include "data/TextReader.h"
#include "data/Values.h"

#include <cstdlib>
#include <vector>

#include "platform/Console.h"
#include "platform/FileSystem.h"

namespace {

// Data files are small; anything beyond this is not a data file.
constexpr size_t kMaxDataFileBytes = 64u << 20;

// The one open file: its whole text, the read position and whether a read has
// met the end (as a text stream's end-of-file flag would).
struct SReaderState {
	bool m_bOpen = false;
	bool m_bEof = false;
	std::string m_Name;
	std::string m_Text;
	size_t m_nPos = 0;
	std::string m_EndMark;
};

SReaderState& State() {
	static SReaderState state;
	return state;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string NextToken(SReaderState& state) {
	const std::string& text = state.m_Text;
	size_t pos = state.m_nPos;
	while (pos < text.size() && IsSeparator(text[pos])) ++pos;
	if (pos == text.size()) {
		state.m_nPos = pos;
		state.m_bEof = true;
		return std::string();
	}
	const size_t start = pos;
	while (pos < text.size() && !IsSeparator(text[pos])) ++pos;
	if (pos == text.size()) state.m_bEof = true;
	state.m_nPos = pos;
	return text.substr(start, pos - start);
}

int SearchKeyword(SReaderState& state, const std::string& keyword) {
	while (!state.m_bEof) {
		if (NextToken(state) == keyword) return 1;
	}
	const std::string name = state.m_Name;
	CTextReader::Close();
	ConsolePrintf("キーワードが見つかりませんでした\n");
	DesignerFileNote(name, "%s: keyword \"%s\" not found\n", name.c_str(), keyword.c_str());
	return 0;
}

void OpenText(SReaderState& state, const std::string& name, std::string text) {
	state.m_bOpen = true;
	state.m_bEof = false;
	state.m_Name = name;
	state.m_Text = static_cast<std::string&&>(text);
	state.m_nPos = 0;
	state.m_EndMark = ";;";
}

}  // namespace

int CTextReader::Find(const std::string& file, const std::string& keyword) {
	SReaderState& state = State();
	if (state.m_bOpen || keyword.empty()) return 0;
	std::vector<uint8_t> bytes;
	if (!ReadWholeFile(file, &bytes, kMaxDataFileBytes)) {
		OpenText(state, file, std::string());
		state.m_bEof = true;
		return SearchKeyword(state, keyword);
	}
	OpenText(state, file, std::string(bytes.begin(), bytes.end()));
	return SearchKeyword(state, keyword);
}

int CTextReader::FindInText(const std::string& name, std::string text, const std::string& keyword) {
	SReaderState& state = State();
	if (state.m_bOpen || keyword.empty()) return 0;
	OpenText(state, name, static_cast<std::string&&>(text));
	return SearchKeyword(state, keyword);
}

std::string CTextReader::GetString() {
	SReaderState& state = State();
	if (!state.m_bOpen) return std::string();
	if (state.m_bEof) {
		Close();
		return std::string();
	}
	std::string token = NextToken(state);
	while (token.find("//") != std::string::npos) token = NextToken(state);
	const size_t mark = token.find(state.m_EndMark);
	if (mark != std::string::npos) token.resize(mark);
	return token;
}

void CTextReader::Close() {
	SReaderState& state = State();
	state.m_bOpen = false;
	state.m_bEof = false;
	state.m_Name.clear();
	state.m_Text.clear();
	state.m_Text.shrink_to_fit();
	state.m_nPos = 0;
	state.m_EndMark.clear();
}

bool CTextReader::IsOpen() { return State().m_bOpen; }

std::string CTextReader::FileName() { return State().m_bOpen ? State().m_Name : std::string(); }

void ReadVector(CVector3* out) {
	std::string rest = CTextReader::GetString();
	float* components[3] = {&out->x, &out->y, &out->z};
	for (float* component : components) {
		const size_t comma = rest.find(',');
		*component = FloatFromToken(rest.substr(0, comma));
		if (comma != std::string::npos) rest.erase(0, comma + 1);
	}
}
