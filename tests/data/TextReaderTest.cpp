/*
 * Checks how CTextReader finds a keyword in a settings text and hands out the values after it, and
 * what it prints when the search fails. The fixture gives each test that uses it a directory of
 * its own and captures the console in a string; a test writes a small file, calls Find, then reads
 * with GetString or ReadVector. Find must succeed before values come, and an open reader has to be
 * closed before it can search again. The vector test works on text in memory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/TextReader.h"
#include "platform/Console.h"

namespace {

const char* const kNotFoundLine = "A keyword was not found\n";

class TextReaderTest : public ::testing::Test {
protected:
	void SetUp() override {
		// The process id and the test's name keep runs side by side out of each other's files.
		m_Dir =
		    std::filesystem::temp_directory_path() / ("mg_text_" + std::to_string(::getpid()) + "_" +
		                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
		std::filesystem::create_directories(m_Dir);
		m_Out.SetCapture(&m_Console);
	}
	void TearDown() override {
		m_Out.SetCapture(nullptr);
		// Some tests end with the reader still open, so it lets go of its file before the
		// directory is removed.
		m_Reader.Close();
		std::filesystem::remove_all(m_Dir);
	}
	std::string Write(const std::string& name, const std::string& text) {
		const std::filesystem::path path = m_Dir / name;
		std::filesystem::create_directories(path.parent_path());
		// Binary mode keeps "\r\n" as given, and the temporary stream closes at the end of the
		// statement, so the text is on disk before a reader opens it.
		std::ofstream(path, std::ios::binary) << text;
		return path.string();
	}
	// Gives an empty list when the keyword is not found. The Close lets the next call search
	// again.
	std::vector<std::string> ReadAll(const std::string& file, const std::string& keyword, int count) {
		std::vector<std::string> values;
		if (!m_Reader.Find(file, keyword)) return values;
		for (int i = 0; i < count; ++i) values.push_back(m_Reader.GetString());
		m_Reader.Close();
		return values;
	}

	std::filesystem::path m_Dir;
	std::string m_Console;
	CConsole m_Out;
	// Takes the address of m_Out, so it stays declared after it: built later, destroyed earlier.
	CTextReader m_Reader{&m_Out};
};

struct STokenCase {
	const char* m_Text;
	std::vector<std::string> m_Values;  // the next values after "Key{"
};

TEST_F(TextReaderTest, CutsValuesOutOfTheText) {
	// A value holding "//" is dropped alone, not the rest of its line: "1.5//note 8" gives "8". A
	// value is cut at its first ";;", so "a;;b;;c" gives "a" and a bare ";;" gives an empty value.
	// "Key{1" is one word and no match, so the search goes on to the second "Key{".
	const STokenCase cases[] = {
	    {"Key{ a b c }", {"a", "b", "c", "}"}},
	    {"Key{\ta\r\nb\vc\fd", {"a", "b", "c", "d"}},
	    {"Key{ 1,2,3;4 x{y}", {"1,2,3;4", "x{y}"}},
	    {"Key{1 Key{ 2", {"2"}},
	    {"Key{ //note 7 }", {"7", "}"}},
	    {"Key{ 1.5//note 8", {"8", ""}},
	    {"Key{ //a //b ////c 9", {"9"}},
	    {"Key{ 2.0;; x", {"2.0", "x"}},
	    {"Key{ ;; x", {"", "x"}},
	    {"Key{ a;;b;;c", {"a"}},
	    {"Key{ \xE6\xB0\xB4\x80\xFF z", {"\xE6\xB0\xB4\x80\xFF", "z"}},
	    {"Key{ last", {"last", ""}},
	    {"Key{ last\n", {"last", ""}},
	    {"Key{", {"", ""}},
	};
	for (const STokenCase& c : cases) {
		const std::string file = Write("Data/t.txt", c.m_Text);
		EXPECT_EQ(ReadAll(file, "Key{", static_cast<int>(c.m_Values.size())), c.m_Values) << c.m_Text;
	}
	EXPECT_EQ(m_Console, "");
}

TEST_F(TextReaderTest, FindsOnlyTheWholeKeywordAndTheFirstOccurrence) {
	const std::string file =
	    Write("Data/k.txt", "camera{ 1 }\nCamera { 2 }\nxCamera{ 3 }\nCamera{ 4 }\nCamera{ 5 }\n//Camera{ 6 }");
	EXPECT_EQ(ReadAll(file, "Camera{", 1), std::vector<std::string>{"4"});
	// The search compares raw words, so a keyword starting with "//" is found although such a word
	// is skipped as a value.
	EXPECT_EQ(ReadAll(file, "//Camera{", 1), std::vector<std::string>{"6"});
	EXPECT_EQ(m_Console, "");
}

TEST_F(TextReaderTest, FindsAKeywordThatEndsTheFile) {
	const std::string file = Write("Data/end.txt", "a b end{");
	// Finding the last word still counts as success; the read that meets the end closes the
	// reader.
	ASSERT_EQ(m_Reader.Find(file, "end{"), 1);
	EXPECT_TRUE(m_Reader.IsOpen());
	EXPECT_EQ(m_Reader.GetString(), "");
	EXPECT_FALSE(m_Reader.IsOpen());
}

TEST_F(TextReaderTest, ReadingPastTheEndGivesEmptyValuesAndCloses) {
	const std::string file = Write("Data/e.txt", "Key{ 1\n");
	ASSERT_EQ(m_Reader.Find(file, "Key{"), 1);
	EXPECT_EQ(m_Reader.GetString(), "1");
	EXPECT_EQ(m_Reader.GetString(), "");
	EXPECT_EQ(m_Reader.GetString(), "");
	EXPECT_FALSE(m_Reader.IsOpen());
	EXPECT_EQ(m_Reader.GetString(), "");
}

TEST_F(TextReaderTest, MissingKeywordOrFilePrintsTheLineOnceAndReadsEmpty) {
	const std::string file = Write("Data/m.txt", "Other{ 1 }");
	const std::string missingFile = (m_Dir / "Data/none.txt").string();
	const std::pair<ELanguage, const char*> lines[] = {
	    {LANGUAGE_ENGLISH, kNotFoundLine},
	    {LANGUAGE_JAPANESE, "キーワードが見つかりませんでした\n"},
	};
	for (const auto& [language, line] : lines) {
		m_Out.SetLanguage(language);
		for (const std::string& name : {file, missingFile}) {
			// Cleared on each pass, so the exact comparison below shows that Find printed once and
			// the reads after it added nothing.
			m_Console.clear();
			EXPECT_EQ(m_Reader.Find(name, "Key{"), 0);
			EXPECT_FALSE(m_Reader.IsOpen());
			EXPECT_EQ(m_Reader.GetString(), "");
			EXPECT_EQ(m_Reader.ReadVector(), CVector3(0, 0, 0));
			EXPECT_EQ(m_Console, line) << name;
		}
	}
}

TEST_F(TextReaderTest, DesignersAreToldWhichKeywordAndFileOnStandardError) {
	const std::string file = Write("Data/Stage9.txt", "Other{ 1 }");
	::testing::internal::CaptureStderr();
	EXPECT_EQ(m_Reader.Find(file, "Camera{"), 0);
	const std::string note = ::testing::internal::GetCapturedStderr();
	EXPECT_NE(note.find("Stage9.txt"), std::string::npos) << note;
	EXPECT_NE(note.find("Camera{"), std::string::npos) << note;
	EXPECT_EQ(m_Console.find("Camera{"), std::string::npos);
}

TEST_F(TextReaderTest, AFileThatLostEveryKeywordGivesOneNoteInARun) {
	const std::string damaged = Write("Data/Game.txt", "\x89PNG garbage");
	const std::string other = Write("Data/Title.txt", "Other{ 1 }");
	std::string notes;
	m_Out.SetNoteCapture(&notes);
	for (const char* keyword : {"BGM{", "StageClear{", "GameClear{"}) EXPECT_EQ(m_Reader.Find(damaged, keyword), 0);
	// A different path, so it gets its own note.
	EXPECT_EQ(m_Reader.Find(damaged + ".missing", "BGM{"), 0);
	EXPECT_EQ(m_Reader.Find(other, "Camera{"), 0);
	// Other files have failed in between, yet the damaged one still gets no second note.
	EXPECT_EQ(m_Reader.Find(damaged, "ClearPos{"), 0);
	m_Out.SetNoteCapture(nullptr);
	EXPECT_EQ(notes, damaged + ": keyword \"BGM{\" not found\n" + damaged + ".missing: keyword \"BGM{\" not found\n" +
	                     other + ": keyword \"Camera{\" not found\n");
	// The game's own line stays one a keyword.
	EXPECT_EQ(m_Console, std::string(kNotFoundLine) + kNotFoundLine + kNotFoundLine + kNotFoundLine + kNotFoundLine +
	                         kNotFoundLine);
}

TEST_F(TextReaderTest, SecondFindWhileOpenDoesNothing) {
	const std::string file = Write("Data/two.txt", "A{ 1 2 } B{ 3 }");
	ASSERT_EQ(m_Reader.Find(file, "A{"), 1);
	EXPECT_EQ(m_Reader.Find(file, "B{"), 0);
	EXPECT_EQ(m_Reader.Find(file, "Missing{"), 0);
	// The failed searches did not move the reading position, which is still just after "A{".
	EXPECT_EQ(m_Reader.GetString(), "1");
	EXPECT_EQ(m_Console, "");
	m_Reader.Close();
	ASSERT_EQ(m_Reader.Find(file, "B{"), 1);
	EXPECT_EQ(m_Reader.GetString(), "3");
}

TEST_F(TextReaderTest, EmptyKeywordIsNotSearched) {
	const std::string file = Write("Data/x.txt", "A{ 1 }");
	EXPECT_EQ(m_Reader.Find(file, ""), 0);
	EXPECT_FALSE(m_Reader.IsOpen());
	EXPECT_EQ(m_Console, "");
}

TEST_F(TextReaderTest, OpensPathsWrittenOnWindows) {
	Write("Data/Stage1.txt", "Gimmick{ CBoard{ }end");
	// Both the separator and the letter case differ from the file as written.
	const std::string windowsName = (m_Dir / "data\\STAGE1.TXT").string();
	ASSERT_EQ(m_Reader.Find(windowsName, "Gimmick{"), 1);
	EXPECT_EQ(m_Reader.GetString(), "CBoard{");
}

struct SVectorCase {
	const char* m_Token;
	CVector3 m_Expected;
};

TEST(ReadVectorTest, SplitsAtCommas) {
	// Missing components repeat the last one: "1,2" gives 1, 2, 2. An empty piece counts as 0, so
	// "4," gives 4, 0, 0. A fourth component is ignored, and trailing letters end a number: "1.5x"
	// gives 1.5.
	const SVectorCase cases[] = {
	    {"1,2,3", {1, 2, 3}},          {"5", {5, 5, 5}},   {"1,2", {1, 2, 2}},
	    {"1,2,3,4", {1, 2, 3}},        {";;", {0, 0, 0}},  {"-1.5,2e1,.25", {-1.5f, 20, 0.25f}},
	    {"1.5x,abc,3;", {1.5f, 0, 3}}, {",,7", {0, 0, 7}}, {"4,", {4, 0, 0}},
	    {"0.5;;", {0.5f, 0.5f, 0.5f}},
	};
	CTextReader reader(nullptr);
	for (const SVectorCase& c : cases) {
		ASSERT_EQ(reader.FindInText("vector", std::string("V{ ") + c.m_Token, "V{"), 1);
		const CVector3 v = reader.ReadVector();
		reader.Close();
		EXPECT_EQ(v, c.m_Expected) << c.m_Token;
	}
}

}  // namespace
