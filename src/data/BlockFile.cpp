/*
 * Splits keyword-block text into blocks and stray tokens, and turns blocks back into text.
 * ReadBlocks refuses bytes that are not UTF-8, then sorts the reader's tokens with at most one
 * block open at a time. BlockText writes values whole, while the quoting functions shorten and
 * mask them for notes.
 */
#include "data/BlockFile.h"

#include "data/TextReader.h"

namespace {

// A line names what was ignored without quoting a whole damaged file.
constexpr size_t kMaxQuotedValues = 4;
constexpr size_t kMaxQuotedTokenBytes = 24;
constexpr size_t kMaxListedItems = 12;

// A lone "{" is no keyword: at least one character must stand before the brace.
bool IsKeyword(const std::string& token) { return token.size() > 1 && token.back() == '{'; }
bool IsClosing(const std::string& token) { return !token.empty() && token[0] == '}'; }

// A token as it is quoted in a note: short, and printable ASCII only, whatever the file held.
std::string Quoted(const std::string& token) {
	std::string out;
	for (char c : token) {
		// Tested before each byte is added, so a token of 24 bytes is quoted whole and one of 25
		// becomes 24 bytes and "...".
		if (out.size() >= kMaxQuotedTokenBytes) return out + "...";
		const unsigned char u = static_cast<unsigned char>(c);
		out += (u >= 0x20 && u < 0x7F) ? c : '?';
	}
	return out;
}

}  // namespace

// The answer points into m_Blocks, so it holds only until that vector changes. The keyword must be
// given with its "{".
const CBlock* CBlockFile::Find(const std::string& keyword) const {
	for (const CBlock& block : m_Blocks) {
		if (block.m_Keyword == keyword) return &block;
	}
	return nullptr;
}

bool IsUtf8Text(const std::string& bytes) {
	size_t i = 0;
	while (i < bytes.size()) {
		const unsigned char c = static_cast<unsigned char>(bytes[i]);
		if (c == 0) return false;
		int follow = 0;
		unsigned int code = 0;
		if (c < 0x80) {
			++i;
			continue;
		}
		if ((c & 0xE0) == 0xC0) {
			follow = 1;
			code = c & 0x1Fu;
		} else if ((c & 0xF0) == 0xE0) {
			follow = 2;
			code = c & 0x0Fu;
		} else if ((c & 0xF8) == 0xF0) {
			follow = 3;
			code = c & 0x07u;
		} else {
			return false;
		}
		// The sequence's last byte stands at i + follow; one cut off by the end of the text is
		// refused before the loop could read past it.
		if (i + static_cast<size_t>(follow) >= bytes.size()) return false;
		for (int k = 1; k <= follow; ++k) {
			const unsigned char next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
			if ((next & 0xC0) != 0x80) return false;
			code = (code << 6) | (next & 0x3Fu);
		}
		// Overlong forms, surrogates and code points past the last one are not text.
		const unsigned int lowest[4] = {0, 0x80, 0x800, 0x10000};
		// The bytes C0 80 fit the two-byte pattern but decode to 0, below the 0x80 that two bytes
		// must reach, so they are refused as overlong.
		if (code < lowest[follow] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
		i += static_cast<size_t>(follow) + 1;
	}
	return true;
}

CBlockFile ReadBlocks(const std::string& name, const std::string& text) {
	CBlockFile file;
	if (!IsUtf8Text(text)) {
		file.m_bText = false;
		return file;
	}
	CTextReader reader(nullptr);
	reader.OpenAtStart(name, text);
	CBlock* open = nullptr;
	for (;;) {
		const std::string token = reader.GetString();
		// Only the reader closing ends the loop; an empty token alone does not.
		if (!reader.IsOpen()) break;
		if (token.empty()) continue;
		if (IsKeyword(token)) {
			file.m_Blocks.push_back(CBlock());
			// A later push_back may move the blocks, so this pointer is taken anew after each one.
			open = &file.m_Blocks.back();
			open->m_Keyword = token;
			continue;
		}
		// Comes before the test for a closing token, so a "}" with no block open is stray as well.
		if (!open) {
			file.m_Stray.push_back(token);
			continue;
		}
		if (IsClosing(token)) {
			open->m_bClosed = true;
			open = nullptr;
			continue;
		}
		open->m_Values.push_back(token);
	}
	return file;
}

std::string BlockText(const CBlock& block) {
	std::string out = block.m_Keyword;
	for (const std::string& value : block.m_Values) out += " " + value;
	return out + " }";
}

std::string CIgnoredList::Line(const std::string& fileName) const {
	if (m_Items.empty()) return std::string();
	std::string line = fileName + ": ignored ";
	// With 15 items the line lists 12 and ends the list with "and 3 more".
	for (size_t i = 0; i < m_Items.size() && i < kMaxListedItems; ++i) line += (i ? ", " : "") + m_Items[i];
	if (m_Items.size() > kMaxListedItems) line += " and " + std::to_string(m_Items.size() - kMaxListedItems) + " more";
	return line + "; the rest was read";
}

std::string QuoteBlock(const CBlock& block) {
	std::string out = Quoted(block.m_Keyword);
	for (size_t i = 0; i < block.m_Values.size() && i < kMaxQuotedValues; ++i) out += " " + Quoted(block.m_Values[i]);
	if (block.m_Values.size() > kMaxQuotedValues) out += " ...";
	// The brace is shown only if the block had one, so a note reveals a block that was cut short.
	return out + (block.m_bClosed ? " }" : "");
}

std::string QuoteToken(const std::string& token) { return Quoted(token); }
