#pragma once

#include <string>

#include "platform/Math.h"

// The one reader of the keyword-block data files: whitespace-separated tokens,
// keywords found as whole tokens, values read one token at a time, tokens
// containing "//" skipped as comments, a value cut at ";;". At most one file
// is open at a time.
class CTextReader {
public:
	// Opens the file and stands just after the first token equal to the
	// keyword: 1. Not found (or no file): closes, prints the not-found line,
	// 0. A file already open, or an empty keyword: 0 at once.
	static int Find(const std::string& file, const std::string& keyword);
	// Find on text already in memory; `name` stands for the file in notes.
	static int FindInText(const std::string& name, std::string text, const std::string& keyword);
	// The next value token; empty when no file is open or at the end.
	static std::string GetString();
	static void Close();
	static bool IsOpen();
	// The file being read (for designer notes); empty when none is open.
	static std::string GetFileName();
};

// Reads one value "x,y,z" (5 gives 5,5,5; 1,2 gives 1,2,2).
void ReadVector(CVector3* out);
