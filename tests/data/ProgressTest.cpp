/*
 * Checks which stage number is read from a progress file, when the file is written back, and which
 * stage Continue then offers. The fixture gives a test its own folder and a console whose notes
 * land in a string, so both the bytes on disk and the messages can be compared. Tests put raw text
 * in place or call Reach, then look at GetReached, at the file, or at a second CProgressFile that
 * loads the same path and so knows only what was saved.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/Progress.h"
#include "platform/Console.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own for the progress file.
class ProgressFileTest : public ::testing::Test {
protected:
	void SetUp() override {
		// The process id and the test's name keep runs that overlap out of one another's folder.
		m_Dir = fs::temp_directory_path() / ("mg_progress_" + std::to_string(::getpid()) + "_" +
		                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
		fs::remove_all(m_Dir);
		// The morrowgate folder is named here but not made: one test expects nothing on disk until
		// a stage beyond the first is reached.
		m_Path = (m_Dir / "morrowgate" / "Progress.txt").string();
		m_Console.SetNoteCapture(&m_Notes);
	}
	void TearDown() override {
		// m_Notes is declared after m_Console and so is destroyed first; the console has to let go
		// of it before that.
		m_Console.SetNoteCapture(nullptr);
		fs::remove_all(m_Dir);
	}
	// Binary mode keeps null bytes and line ends as given. The unnamed stream closes at the end of
	// its statement, so the text is on disk before a Load.
	void WriteFile(const std::string& text) {
		fs::create_directories(m_Dir / "morrowgate");
		std::ofstream(m_Path, std::ios::binary) << text;
	}
	std::string Contents() const {
		std::ifstream in(m_Path, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	fs::path m_Dir;
	std::string m_Path;
	CConsole m_Console;
	std::string m_Notes;
};

TEST_F(ProgressFileTest, ReadsTheStageReachedAndTakesStageOneForAnythingDamaged) {
	// A bad block does not use up the first place: Reached{ x } before Reached{ 3 } gives 3, while
	// 2 before 3 gives 2.
	const struct {
		const char* m_pName;
		std::string m_Text;
		int m_nReached;
		const char* m_pNote;  // a piece of the note, or "" for none
	} cases[] = {
	    {"a stage", "Reached{ 3 }\n", 3, ""},
	    {"the first stage", "Reached{ 1 }", 1, ""},
	    {"with a comment", "//how //far\nReached{ 2 }\n", 2, ""},
	    {"the last stage a file can name", "Reached{ 99 }", 99, ""},
	    {"an empty file", "", 1, ""},
	    {"zero", "Reached{ 0 }", 1, "Reached{ 0 } (a stage number from 1 to 99 was expected)"},
	    {"negative", "Reached{ -2 }", 1, "a stage number from 1 to 99 was expected"},
	    {"past the last", "Reached{ 100 }", 1, "a stage number from 1 to 99 was expected"},
	    {"not a number", "Reached{ Stage2 }", 1, "a stage number from 1 to 99 was expected"},
	    {"a fraction", "Reached{ 2.5 }", 1, "a stage number from 1 to 99 was expected"},
	    {"huge", "Reached{ 99999999999999999999999 }", 1, "a stage number from 1 to 99 was expected"},
	    {"no value", "Reached{ }", 1, "a stage number from 1 to 99 was expected"},
	    {"two values", "Reached{ 2 3 }", 1, "a stage number from 1 to 99 was expected"},
	    {"cut short", "Reached{ 3", 1, "Reached{ 3 (cut short)"},
	    {"given twice", "Reached{ 2 }\nReached{ 3 }", 2, "Reached{ 3 } (given again; the first good one counts)"},
	    {"a bad one before a good one", "Reached{ x }\nReached{ 3 }", 3, "Reached{ x }"},
	    {"an unknown keyword", "Reached{ 2 } Best{ 7 }", 2, "Best{ 7 } (unknown keyword)"},
	    {"words outside a block", "hello Reached{ 2 }", 2, "hello (outside every block)"},
	    {"not text", std::string("\0\x01Reached{ 3 }", 15), 1, "is not a text file"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.m_pName);
		m_Notes.clear();
		WriteFile(c.m_Text);
		CProgressFile progress(m_Path, &m_Console);
		progress.Load();
		EXPECT_EQ(progress.GetReached(), c.m_nReached);
		if (c.m_pNote[0] == '\0') EXPECT_EQ(m_Notes, "");
		else EXPECT_NE(m_Notes.find(c.m_pNote), std::string::npos) << m_Notes;
		// Whatever one Load ignores is gathered into a single line, so a second line end fails the
		// case.
		EXPECT_LE(std::count(m_Notes.begin(), m_Notes.end(), '\n'), 1) << "said once: " << m_Notes;
	}
}

TEST_F(ProgressFileTest, IsWrittenOnlyWhenAStageBeyondTheHighestIsReached) {
	CProgressFile progress(m_Path, &m_Console);
	progress.Load();
	EXPECT_EQ(progress.GetReached(), 1);
	EXPECT_TRUE(progress.Reach(1));
	EXPECT_FALSE(fs::exists(m_Dir)) << "a first stage writes nothing";

	ASSERT_TRUE(progress.Reach(2));
	EXPECT_NE(Contents().find("Reached{ 2 }"), std::string::npos) << Contents();
	// The time stamp stands in for "was written": reaching 1 or 2 again must succeed and leave it
	// as it is.
	const fs::file_time_type written = fs::last_write_time(m_Path);
	EXPECT_TRUE(progress.Reach(1)) << "going back to the first stage (Start) keeps the progress";
	EXPECT_TRUE(progress.Reach(2));
	EXPECT_EQ(fs::last_write_time(m_Path), written);
	EXPECT_EQ(progress.GetReached(), 2);

	ASSERT_TRUE(progress.Reach(3));
	CProgressFile again(m_Path, &m_Console);
	again.Load();
	EXPECT_EQ(again.GetReached(), 3);
	EXPECT_EQ(m_Notes, "");
}

TEST_F(ProgressFileTest, ADamagedFileIsMendedByTheNextStageAndItsUnknownBlocksSurvive) {
	// Three kinds of damage at once: a bad value, an unknown block and a block cut short. Only the
	// unknown block may come through the rewrite.
	WriteFile("Reached{ lots }\nBest{ 7 }\nReached{ 4");
	CProgressFile progress(m_Path, &m_Console);
	progress.Load();
	EXPECT_EQ(progress.GetReached(), 1);
	ASSERT_TRUE(progress.Reach(2));
	const std::string text = Contents();
	EXPECT_NE(text.find("Reached{ 2 }"), std::string::npos) << text;
	EXPECT_NE(text.find("Best{ 7 }"), std::string::npos) << text;
	EXPECT_EQ(text.find("lots"), std::string::npos) << text;
	m_Notes.clear();
	CProgressFile again(m_Path, &m_Console);
	again.Load();
	EXPECT_EQ(again.GetReached(), 2);
	// Best{ 7 } may still be noted as unknown, so only complaints about Reached are ruled out.
	EXPECT_EQ(m_Notes.find("Reached"), std::string::npos) << m_Notes;
}

TEST_F(ProgressFileTest, AFolderThatCannotBeWrittenKeepsTheProgressForTheRunAndSaysSoOnce) {
	// A file where the folder should be stops every write, even one by a user who may write anywhere.
	fs::create_directories(m_Dir);
	std::ofstream(m_Dir / "morrowgate") << "not a folder";
	CProgressFile progress(m_Path, &m_Console);
	progress.Load();
	EXPECT_FALSE(progress.Reach(2));
	EXPECT_FALSE(progress.Reach(3));
	// Both writes failed, yet the stage in memory went on to 3.
	EXPECT_EQ(progress.GetReached(), 3);
	EXPECT_EQ(std::count(m_Notes.begin(), m_Notes.end(), '\n'), 1) << m_Notes;
	EXPECT_NE(m_Notes.find("cannot be written"), std::string::npos) << m_Notes;
}

TEST_F(ProgressFileTest, ContinueEntersTheHighestStageReachedThatTheGameStillHas) {
	const struct {
		int m_nReached;
		int m_nLastStage;
		int m_nContinue;  // 0: no Continue
	} cases[] = {
	    {1, 3, 0}, {2, 3, 2}, {3, 3, 3}, {3, 2, 2}, {5, 1, 0},
	};
	// Continue takes the smaller of the two numbers, and none is offered when that is 1: reached 3
	// of 2 gives 2, reached 5 of 1 gives 0.
	for (const auto& c : cases) {
		SCOPED_TRACE(std::to_string(c.m_nReached) + " of " + std::to_string(c.m_nLastStage));
		fs::remove_all(m_Dir);
		CProgressFile progress(m_Path, &m_Console);
		progress.Reach(c.m_nReached);
		EXPECT_EQ(ContinueStage(&progress, c.m_nLastStage), c.m_nContinue);
	}
	EXPECT_EQ(ContinueStage(nullptr, 3), 0) << "no progress file: no Continue";
}

}  // namespace
