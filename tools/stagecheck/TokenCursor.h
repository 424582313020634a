#pragma once

#include <string>
#include <vector>

#include "data/TextReader.h"

// Hands out the values of an open stage file from the game's text reader and
// knows the line each one stands on, so that findings can name it. Tokens are
// cut where the reader cuts them (whitespace); the reader itself decides what
// each value is.
class CTokenCursor {
public:
	// Cuts the text into tokens with their lines, without opening it in the reader.
	void Load(const std::string& text);
	// Loads the text and opens it in the reader just after its first "Gimmick{"; false when there is none.
	bool Open(const std::string& name, const std::string& text);
	void Close();

	// The next value, with its line in Line(). A token held back by Unread comes first.
	std::string Next();
	// Gives the value just read back, to be read again as the next one.
	void Unread();
	int Line() const { return m_nLine; }
	// True when the value just read came from past the file's last token.
	bool AtEnd() const;

	// The line of the first token equal to the keyword; 0 when there is none.
	int LineOfKeyword(const std::string& keyword) const;

private:
	struct SToken {
		std::string m_Text;
		int m_nLine;
	};
	std::vector<SToken> m_Tokens;
	size_t m_nNext = 0;
	int m_nLine = 0;
	int m_nLastLine = 1;
	bool m_bHeld = false;
	bool m_bEnd = false;
	std::string m_Held;
	// The game's own reader, silent: the checker tells what it finds in findings of its own.
	CTextReader m_Reader{nullptr};
};
