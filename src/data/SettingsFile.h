#pragma once

#include <string>
#include <vector>

#include "data/Settings.h"
#include "data/UserFile.h"

// The player's settings and the file that keeps them between runs. The application loads them once at the
// start; the options screen edits them and saves when the player leaves it, and the file is written only
// when a setting changed. Blocks of keywords this game does not know are written back as they were read.
class CSettingsFile {
public:
	CSettingsFile(std::string path, CConsole* console) : m_File(std::move(path), console) {}

	// Reads the file: every good value kept, the default for the rest, one note of what was ignored.
	void Load();
	// Writes the settings when they differ from what the file holds; true when the file holds them.
	bool Save();

	const CSettings& Get() const { return m_Settings; }
	CSettings& Edit() { return m_Settings; }
	// The settings as the file holds them (as last read or written).
	const CSettings& GetSaved() const { return m_Saved; }
	const std::string& GetPath() const { return m_File.GetPath(); }
	// The file's whole text for the settings.
	std::string Text() const;

private:
	CUserFile m_File;
	CSettings m_Settings;
	CSettings m_Saved;
	std::vector<CBlock> m_Unknown;
};

// The settings of a file, or the defaults when there is none (a test's world, a tool).
CSettings SettingsOrDefaults(const CSettingsFile* file);
