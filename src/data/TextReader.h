#pragma once

#include <string>

#include "base/Math.h"
#include "base/Rect.h"

class CConsole;

// A reader of the keyword-block data files: whitespace-separated tokens,
// keywords found as whole tokens, values read one token at a time, tokens
// containing "//" skipped as comments, a value cut at ";;". A reader has at
// most one file open at a time; whoever reads a file makes a reader for it.
//
// The value readers read one token per value, as data/Values.h reads it. A
// stage block is read through a block reader (data/BlockReader.h), which
// holds its loader to its class's layout.
class CTextReader {
public:
	// The console takes the not-found line and the designer's note (null: the reader stays silent).
	explicit CTextReader(CConsole* console) : m_pConsole(console) {}
	CTextReader(const CTextReader&) = delete;
	CTextReader& operator=(const CTextReader&) = delete;

	// Opens the file and stands just after the first token equal to the
	// keyword: 1. Not found (or no file): closes, prints the not-found line,
	// 0. A file already open, or an empty keyword: 0 at once.
	int Find(const std::string& file, const std::string& keyword);
	// Find on text already in memory; `name` stands for the file in notes.
	int FindInText(const std::string& name, std::string text, const std::string& keyword);
	// Opens text already in memory at its start, for a reader that takes every token in turn (a file whose
	// blocks are read in order, such as a player's own file). 0 when a file is already open.
	int OpenAtStart(const std::string& name, std::string text);
	// The next value token; empty when no file is open or at the end.
	std::string GetString();
	void Close();
	bool IsOpen() const { return m_bOpen; }
	// The name of the file being read (for designers' notes); empty when none is open.
	std::string FileName() const { return m_bOpen ? m_Name : std::string(); }
	// The line of the file (from 1) the token read last stands on; 0 when no file is open.
	int Line() const { return m_bOpen ? m_nTokenLine : 0; }

	// One "x,y,z" token (5 gives 5,5,5; 1,2 gives 1,2,2).
	CVector3 ReadVector();
	int ReadInt();
	float ReadFloat();
	// Four integers: left, top, right, bottom.
	CRect ReadRect();

	// Opens the file at the keyword, reads one value or one rectangle and closes it again.
	std::string ReadValueAt(const std::string& file, const std::string& keyword);
	CRect ReadRectAt(const std::string& file, const std::string& keyword);

private:
	std::string NextToken();
	int SearchKeyword(const std::string& keyword);
	void OpenText(const std::string& name, std::string text);

	CConsole* m_pConsole;
	// The open file: its whole text, the read position and whether a read has
	// met the end (as a text stream's end-of-file flag would).
	bool m_bOpen = false;
	bool m_bEof = false;
	std::string m_Name;
	std::string m_Text;
	size_t m_nPos = 0;
	int m_nLine = 0;       // the line m_nPos stands on
	int m_nTokenLine = 0;  // the line of the last token read
	std::string m_EndMark;
};
