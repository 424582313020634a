/*
 * Reads and writes one player file through the platform's functions and turns their failures into
 * console notes. Read gives an empty CBlockFile when the file is missing or unreadable, so that a
 * loader runs the same way and ends with its defaults.
 */
#include "data/UserFile.h"

#include "platform/Console.h"
#include "platform/UserFiles.h"

namespace {
// A player's file is a few lines; anything past this is not one of ours.
constexpr size_t kMaxUserFileBytes = 1u << 20;
}  // namespace

std::string CUserFile::GetName() const { return m_Path.empty() ? std::string("(no home folder)") : m_Path; }

void CUserFile::Note(const std::string& line) {
	if (m_pConsole) m_pConsole->Note("morrowgate: %s\n", line.c_str());
}

CBlockFile CUserFile::Read() {
	std::string text;
	const EUserFileRead read = ReadUserFile(m_Path, &text, kMaxUserFileBytes);
	if (read == USER_FILE_MISSING) return CBlockFile();
	if (read == USER_FILE_UNREADABLE) {
		Note(GetName() + " cannot be read; the defaults stand");
		return CBlockFile();
	}
	CBlockFile file = ReadBlocks(GetName(), text);
	if (!file.m_bText) Note(GetName() + " is not a text file; the defaults stand");
	return file;
}

void CUserFile::NoteIgnored(const CIgnoredList& ignored) {
	if (!ignored.IsEmpty()) Note(ignored.Line(GetName()));
}

bool CUserFile::Write(const std::string& text) {
	std::string error;
	if (WriteUserFile(m_Path, text, &error)) return true;
	if (!m_bSaidCannotWrite)
		Note(GetName() + " cannot be written (" + error + "); what was set holds until the game ends");
	// Not cleared by a later success, so a write that fails after one stays silent.
	m_bSaidCannotWrite = true;
	return false;
}
