/*
 * Checks path resolution, whole-file reading and the search for the content folder against real
 * files in a temporary directory. The fixture builds a small tree there and makes it the working
 * directory, so the relative paths in the tests resolve inside it. The working directory belongs
 * to the whole process and some calls under test may change it, so the fixture saves it first and
 * restores it afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/FileSystem.h"

namespace {

class FileSystemTest : public ::testing::Test {
protected:
	void SetUp() override {
		// The process id and the test's name keep runs going on at the same time out of each
		// other's directories.
		m_Dir =
		    std::filesystem::temp_directory_path() / ("mg_fs_" + std::to_string(::getpid()) + "_" +
		                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
		std::filesystem::create_directories(m_Dir / "Xfile" / "Sub");
		std::ofstream(m_Dir / "Xfile" / "Stone.PNG") << "stone";
		std::ofstream(m_Dir / "Xfile" / "Sub" / "door.x") << "door";
		m_OldDir = std::filesystem::current_path();
		std::filesystem::current_path(m_Dir);
	}
	void TearDown() override {
		// Leave the directory before deleting it, or the process would be left with a working
		// directory that no longer exists.
		std::filesystem::current_path(m_OldDir);
		std::filesystem::remove_all(m_Dir);
	}
	std::filesystem::path m_Dir;
	std::filesystem::path m_OldDir;
};

TEST_F(FileSystemTest, ResolvesSeparatorsAndLetterCase) {
	// Separators are converted even where nothing matches: "Xfile\\missing.png" comes back as
	// "Xfile/missing.png", its missing name kept as written. "." components stay in place.
	const struct {
		const char* m_In;
		const char* m_Out;
	} cases[] = {
	    {"Xfile/Stone.PNG", "Xfile/Stone.PNG"},          {"xfile/stone.png", "Xfile/Stone.PNG"},
	    {"XFILE\\sub\\DOOR.X", "Xfile/Sub/door.x"},      {"./Xfile/./stone.png", "./Xfile/./Stone.PNG"},
	    {".\\xfile\\sub\\door.x", "./Xfile/Sub/door.x"}, {"Xfile\\missing.png", "Xfile/missing.png"},
	    {"nothere/Stone.PNG", "nothere/Stone.PNG"},      {"", ""},
	};
	for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.m_In), c.m_Out) << c.m_In;
	const std::string absolute = (m_Dir / "XFILE" / "STONE.png").string();
	EXPECT_EQ(ResolvePath(absolute), (m_Dir / "Xfile" / "Stone.PNG").string());
}

TEST_F(FileSystemTest, ReadsWholeFilesWithinTheLimit) {
	std::vector<uint8_t> bytes;
	ASSERT_TRUE(ReadWholeFile("xfile\\STONE.png", &bytes));
	EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "stone");
	// "stone" is five bytes, one over the limit of 4. The failed read must also empty the vector,
	// which still holds the previous read's bytes.
	EXPECT_FALSE(ReadWholeFile("Xfile/Stone.PNG", &bytes, 4));
	EXPECT_TRUE(bytes.empty());
	EXPECT_FALSE(ReadWholeFile("Xfile/none.png", &bytes));
	EXPECT_FALSE(ReadWholeFile("Xfile", &bytes));
}

TEST_F(FileSystemTest, PipesAndDevicesAreNotRead) {
	// A pipe with no writer would block the game at its open; a device might never end.
	ASSERT_EQ(::mkfifo("Xfile/pipe.x", 0600), 0);
	// Starts with one byte in it, so that the emptiness check shows the first failed read cleared
	// it.
	std::vector<uint8_t> bytes{1};
	for (const char* path : {"Xfile/pipe.x", "xfile\\PIPE.x", "/dev/zero", "/dev/null"}) {
		EXPECT_FALSE(ReadWholeFile(path, &bytes)) << path;
		EXPECT_TRUE(bytes.empty()) << path;
	}
}

TEST_F(FileSystemTest, ContentRootIsTheWorkingDirectoryWhenItHoldsData) {
	std::filesystem::create_directories(m_Dir / "Data");
	ASSERT_TRUE(ChooseContentRoot("/nowhere/morrowgate"));
	EXPECT_EQ(std::filesystem::current_path(), m_Dir);
}

// The cases fix the order: "content" in the executable's folder, then ../share/morrowgate, then
// ../share/games/morrowgate. Only one level up counts: from opt/game/bin the search would reach
// opt/game/share, so opt/share/morrowgate is not found.
TEST_F(FileSystemTest, ContentBesideTheExecutableIsTheBuildFoldersThenAnInstalledOne) {
	// Folders made below the test's directory, and the folder the executable is in.
	const struct {
		std::vector<const char*> m_Folders;
		const char* m_ExeDir;
		const char* m_Found;  // relative to the test's directory; "" for none
	} cases[] = {
	    {{"build/content"}, "build", "build/content"},
	    {{"usr/bin", "usr/share/morrowgate"}, "usr/bin", "usr/bin/../share/morrowgate"},
	    {{"usr/bin", "usr/bin/content", "usr/share/morrowgate"}, "usr/bin", "usr/bin/content"},
	    {{"usr/games", "usr/share/games/morrowgate"}, "usr/games", "usr/games/../share/games/morrowgate"},
	    {{"usr/games", "usr/share/morrowgate", "usr/share/games/morrowgate"},
	     "usr/games",
	     "usr/games/../share/morrowgate"},
	    {{"usr/games", "usr/games/content", "usr/share/games/morrowgate"}, "usr/games", "usr/games/content"},
	    {{"opt/game/bin", "opt/share/morrowgate"}, "opt/game/bin", ""},
	    {{"opt/game/games", "opt/share/games/morrowgate"}, "opt/game/games", ""},
	    {{"bin", "share/games"}, "bin", ""},
	};
	for (const auto& c : cases) {
		const std::filesystem::path root = m_Dir / "case";
		// Without this, folders left by an earlier case could be found in a later one.
		std::filesystem::remove_all(root);
		for (const char* folder : c.m_Folders) std::filesystem::create_directories(root / folder);
		// Compared as text, so the ".." stays in the expected path.
		const std::string expected = *c.m_Found ? (root / c.m_Found).string() : std::string();
		EXPECT_EQ(FindContentBeside((root / c.m_ExeDir).string()), expected) << c.m_ExeDir;
	}
	// A file of that name is not a content folder.
	std::filesystem::create_directories(m_Dir / "pkg" / "bin");
	std::filesystem::create_directories(m_Dir / "pkg" / "share");
	std::ofstream(m_Dir / "pkg" / "share" / "morrowgate") << "not a folder";
	EXPECT_EQ(FindContentBeside((m_Dir / "pkg" / "bin").string()), "");
}

// The outcome depends on where the test binary lies, so both are accepted: with a content folder
// beside it the working directory moves there, otherwise the call returns false and leaves the
// directory alone.
TEST_F(FileSystemTest, ContentRootFallsBackBesideTheExecutable) {
	const std::filesystem::path exeDir = std::filesystem::canonical("/proc/self/exe").parent_path();
	const bool installed = std::filesystem::is_directory(exeDir / "content");
	EXPECT_EQ(ChooseContentRoot("ignored"), installed);
	if (installed) EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(exeDir / "content"));
	else EXPECT_EQ(std::filesystem::current_path(), m_Dir);
}

}  // namespace
