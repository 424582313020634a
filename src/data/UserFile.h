#pragma once

#include <string>

#include "data/BlockFile.h"

class CConsole;

// One of a player's own files (the settings, the progress) as the game keeps it: read forgivingly in the
// keyword-block format, written atomically, and every trouble with it said once on standard error, never
// in the way of play. Where it lives is the platform's UserFilePath.
class CUserFile {
public:
	// An empty path (no home folder) is never read or written. The console takes the notes.
	CUserFile(std::string path, CConsole* console) : m_Path(std::move(path)), m_pConsole(console) {}

	// The file's blocks. A missing file gives none and says nothing (a first start); a file that cannot be
	// read, or is not text, gives none and says so.
	CBlockFile Read();
	// Says, in one line, what a read left out (nothing when nothing was).
	void NoteIgnored(const CIgnoredList& ignored);
	// Writes the whole text in the file's place. When it cannot, the game goes on with what it holds and
	// says so the first time only. True when the file now holds the text.
	bool Write(const std::string& text);

	const std::string& GetPath() const { return m_Path; }
	// The file's own name, as notes give it.
	std::string GetName() const;

private:
	void Note(const std::string& line);

	std::string m_Path;
	CConsole* m_pConsole;
	bool m_bSaidCannotWrite = false;
};
