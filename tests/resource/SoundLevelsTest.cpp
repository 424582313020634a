/*
 * Feeds small sound tables to ReadSoundLevels through a text reader and compares the resulting map
 * with the expected entries. A table of cases covers notes, spelling of names, out-of-range
 * numbers, repeated files and tables that stop early. Each case gets its own content root, console
 * and reader, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TextReader.h"
#include "platform/Console.h"
#include "resource/SoundLevels.h"
#include "support/ContentRoot.h"

// The mix's table as designers write it: a file, its level, its falloff, up to "}end".

namespace {

struct SWant {
	const char* m_pKey;
	// In hundredths of a decibel, so -850 is 8.5 dB down.
	int m_nLevel;
	float m_fRolloff;
};

TEST(SoundLevels, ReadsEachFileWithItsLevelAndFalloff) {
	struct SCase {
		const char* m_pName;
		const char* m_pText;
		std::vector<SWant> m_Want;
	};
	// Levels are held to -10000..0, so 600 becomes 0 and -20000 becomes -10000; a falloff of -3
	// becomes 0. An entry without its third value gets kSoundRolloff.
	const SCase cases[] = {
	    {"entries in threes, notes skipped",
	     "//the //mix\nLevels{\n//music\nSound/Game.wav -850 0\nSound/Shot.wav -250 0.1\n}end\n",
	     {{"sound/game.wav", -850, 0.0f}, {"sound/shot.wav", -250, 0.1f}}},
	    {"letter case and backslashes name the same file",
	     "Levels{ Sound\\FIRE.wav -300 0.2 }end",
	     {{"sound/fire.wav", -300, 0.2f}}},
	    {"a level above the file as made is the file as made; below silence, silence",
	     "Levels{ a.wav 600 0.1 b.wav -20000 0.1 }end",
	     {{"a.wav", 0, 0.1f}, {"b.wav", -10000, 0.1f}}},
	    {"a falloff below zero never grows with distance", "Levels{ a.wav -100 -3 }end", {{"a.wav", -100, 0.0f}}},
	    {"the later of two entries for one file",
	     "Levels{ a.wav -100 0.1 A.WAV -200 0.3 }end",
	     {{"a.wav", -200, 0.3f}}},
	    {"an entry cut short by the end keeps the usual falloff",
	     "Levels{ a.wav -100 0.2 b.wav -400 }end",
	     {{"a.wav", -100, 0.2f}, {"b.wav", -400, kSoundRolloff}}},
	    {"a table that never ends ends with the file", "Levels{ a.wav -100 0.2", {{"a.wav", -100, 0.2f}}},
	    {"no table", "Music{ a.wav }", {}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		CTestContentRoot root;
		root.Write("Data/Sound.txt", c.m_pText);
		CConsole console;
		std::string lines;
		console.SetCapture(&lines);
		CTextReader reader(&console);
		const CSoundLevels levels = ReadSoundLevels(reader, "Data/Sound.txt");
		// Detached before the checks, since a failed ASSERT leaves the loop body and "lines" is
		// destroyed before the console.
		console.SetCapture(nullptr);
		// The reader must be closed however the table ended, even when "}end" never came.
		EXPECT_FALSE(reader.IsOpen());
		// Comparing sizes catches surplus entries, which the lookups below would not notice.
		ASSERT_EQ(levels.size(), c.m_Want.size());
		for (const SWant& want : c.m_Want) {
			const auto found = levels.find(want.m_pKey);
			ASSERT_NE(found, levels.end()) << want.m_pKey;
			EXPECT_EQ(found->second.m_nLevel, want.m_nLevel) << want.m_pKey;
			EXPECT_FLOAT_EQ(found->second.m_fRolloff, want.m_fRolloff) << want.m_pKey;
		}
	}
}

TEST(SoundLevels, AMissingFileGivesAnEmptyTable) {
	CTestContentRoot root;
	CTextReader reader(nullptr);
	EXPECT_TRUE(ReadSoundLevels(reader, "Data/Sound.txt").empty());
	// Keys are lower case with forward slashes, which is how different spellings meet in one
	// entry.
	EXPECT_EQ(SoundLevelKey("Sound\\Game.WAV"), "sound/game.wav");
}

}  // namespace
