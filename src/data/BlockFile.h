#pragma once

#include <string>
#include <vector>

// A keyword-block file read block by block and forgivingly, for the files a player's game writes and a
// player may edit by hand (the settings, the progress): `Volume{ 80 }`, one keyword token ending in "{",
// its value tokens, and a token beginning with "}". Tokens are the text reader's own (comments of "//"
// skipped, a value cut at ";;"). Whatever does not make a block is set aside to be reported, never read.
struct CBlock {
	std::string m_Keyword;  // with its "{"
	std::vector<std::string> m_Values;
	// False when the file ended, or the next keyword began, before the block's "}": its values may be
	// cut short and are not to be trusted.
	bool m_bClosed = false;
};

struct CBlockFile {
	std::vector<CBlock> m_Blocks;
	// Tokens outside every block.
	std::vector<std::string> m_Stray;
	// False for bytes that are not UTF-8 text (a NUL byte, a broken sequence): no block is read from them.
	bool m_bText = true;

	// The first block of a keyword, or null.
	const CBlock* Find(const std::string& keyword) const;
};

// Splits text into blocks; `name` stands for the file in the reader's notes.
CBlockFile ReadBlocks(const std::string& name, const std::string& text);
// Whether the bytes are UTF-8 text without NUL bytes.
bool IsUtf8Text(const std::string& bytes);
// A block as it is written back: "Keyword{ v1 v2 }".
std::string BlockText(const CBlock& block);
// A block or a token as a note quotes it: short, in printable ASCII whatever the file held.
std::string QuoteBlock(const CBlock& block);
std::string QuoteToken(const std::string& token);

// What a forgiving read left out, said in one line once the read is over: "Settings.txt: ignored
// Volume{ 150 } (out of range 0 to 100), Frobnicate{ } (unknown keyword); the rest was read".
class CIgnoredList {
public:
	void Add(const std::string& what, const std::string& why) { m_Items.push_back(what + " (" + why + ")"); }
	bool IsEmpty() const { return m_Items.empty(); }
	const std::vector<std::string>& GetItems() const { return m_Items; }
	// The one line, without its end; empty when nothing was ignored.
	std::string Line(const std::string& fileName) const;

private:
	std::vector<std::string> m_Items;
};
