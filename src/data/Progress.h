#pragma once

#include <string>
#include <vector>

#include "data/UserFile.h"

class CConsole;

// How far the player came: the highest stage entered, kept between runs in the progress file
// (`Reached{ 2 }`), so that the title can offer to go on from there. Read as the settings are read (every
// trouble said once, a damaged or missing file counting as stage 1) and written atomically, only when the
// player reached a stage beyond the one the file holds. Blocks this game does not know are written back as
// they were read.
class CProgressFile {
public:
	// Stage numbers the file can hold; anything else in it is damage.
	static constexpr int kFirstStage = 1;
	static constexpr int kMaxStage = 99;

	CProgressFile(std::string path, CConsole* console) : m_File(std::move(path), console) {}

	// Reads the file: the stage it names when that is a stage number, stage 1 otherwise.
	void Load();
	// The player has entered a stage: the file is written when it is beyond the highest reached so far.
	// True when the file holds the highest stage reached.
	bool Reach(int stage);

	// The highest stage reached (1 on a first start).
	int GetReached() const { return m_nReached; }
	const std::string& GetPath() const { return m_File.GetPath(); }
	// The file's whole text.
	std::string Text() const;

private:
	CUserFile m_File;
	int m_nReached = kFirstStage;
	int m_nSaved = kFirstStage;  // as the file holds it (as last read or written)
	std::vector<CBlock> m_Unknown;
};

// The stage that Continue enters for a game of `lastStage` stages: the highest reached, no further than the
// last; 0 when no stage after the first was reached (no Continue) or there is no progress file.
int ContinueStage(const CProgressFile* progress, int lastStage);
