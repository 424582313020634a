/*
 * Keeps the highest stage reached as one Reached block and decides which stage a continued game
 * enters. Load sorts the file's blocks into that one, those to carry over and those to report;
 * Reach raises the number and writes it out through Text, while ContinueStage only reads it. A
 * difference between m_nReached and m_nSaved marks a write still owed.
 */
#include "data/Progress.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

const char* const kHeader = "//Morrowgate //progress, //written //by //the //game //when //a //stage //begins.\n";
const char* const kReached = "Reached{";

// Leaves *out alone on failure, so Load's starting stage survives a bad block. "2x" stops strtol
// at the x and is refused.
bool ParseStage(const CBlock& block, int* out) {
	if (block.m_Values.size() != 1) return false;
	const std::string& token = block.m_Values[0];
	errno = 0;
	char* end = nullptr;
	const long value = std::strtol(token.c_str(), &end, 10);
	if (token.empty() || errno != 0 || *end != '\0') return false;
	if (value < CProgressFile::kFirstStage || value > CProgressFile::kMaxStage) return false;
	*out = static_cast<int>(value);
	return true;
}

}  // namespace

void CProgressFile::Load() {
	const CBlockFile file = m_File.Read();
	CIgnoredList ignored;
	m_Unknown.clear();
	m_nReached = kFirstStage;
	bool read = false;
	for (const std::string& token : file.m_Stray) ignored.Add(QuoteToken(token), "outside every block");
	for (const CBlock& block : file.m_Blocks) {
		if (!block.m_bClosed) {
			ignored.Add(QuoteBlock(block), "cut short");
		} else if (block.m_Keyword != kReached) {
			ignored.Add(QuoteBlock(block), "unknown keyword");
			m_Unknown.push_back(block);
		} else if (read) {
			ignored.Add(QuoteBlock(block), "given again; the first good one counts");
		} else if (ParseStage(block, &m_nReached)) {
			read = true;
		} else {
			ignored.Add(QuoteBlock(block), "a stage number from " + std::to_string(kFirstStage) + " to " +
			                                   std::to_string(kMaxStage) + " was expected");
		}
	}
	m_nSaved = m_nReached;
	m_File.NoteIgnored(ignored);
}

std::string CProgressFile::Text() const {
	std::string text = std::string(kHeader) + kReached + " " + std::to_string(m_nReached) + " }\n";
	for (const CBlock& block : m_Unknown) text += BlockText(block) + "\n";
	return text;
}

bool CProgressFile::Reach(int stage) {
	if (stage > m_nReached && stage <= kMaxStage) m_nReached = stage;
	// After a failed write the two still differ, so a later call with any stage tries again: at 3
	// with 2 saved, Reach(1) writes 3.
	if (m_nReached == m_nSaved) return true;
	if (!m_File.Write(Text())) return false;
	m_nSaved = m_nReached;
	return true;
}

int ContinueStage(const CProgressFile* progress, int lastStage) {
	if (!progress) return 0;
	// Stage 5 reached in a game of 3 gives 3; stage 1 gives 0.
	const int stage = std::min(progress->GetReached(), lastStage);
	return stage > CProgressFile::kFirstStage ? stage : 0;
}
