/*
 * Holds the settings in use beside a copy of what the file holds, so that Save writes only on a
 * difference.
 */
#include "data/SettingsFile.h"

void CSettingsFile::Load() {
	const CBlockFile file = m_File.Read();
	CIgnoredList ignored;
	m_Unknown.clear();
	m_Settings = SettingsFromBlocks(file, &ignored, &m_Unknown);
	m_Saved = m_Settings;
	m_File.NoteIgnored(ignored);
}

std::string CSettingsFile::Text() const {
	std::string text = SettingsText(m_Settings);
	for (const CBlock& block : m_Unknown) text += BlockText(block) + "\n";
	return text;
}

bool CSettingsFile::Save() {
	if (m_Settings == m_Saved) return true;
	// A failed write leaves m_Saved as it was, so a later Save still sees the difference.
	if (!m_File.Write(Text())) return false;
	m_Saved = m_Settings;
	return true;
}

CSettings SettingsOrDefaults(const CSettingsFile* file) { return file ? file->Get() : CSettings(); }
