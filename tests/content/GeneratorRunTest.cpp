#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The generator is a program of the build: running it again must write the same bytes as the run that
// made the build's content root, so a build is the same on every machine and a change shows in a diff.

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(ContentGenerator, AnotherRunWritesTheSameFiles) {
	const fs::path content = MG_CONTENT_DIR;
	const fs::path generator = content.parent_path() / "tools" / "mg_contentgen";
	if (!fs::exists(generator)) GTEST_SKIP() << "no generator beside " << content;
	const fs::path again = fs::temp_directory_path() / ("mg_contentgen_again_" + std::to_string(getpid()));
	fs::remove_all(again);
	fs::create_directories(again);
	const std::string command = "'" + generator.string() + "' '" + again.string() + "' >/dev/null 2>&1";
	ASSERT_EQ(std::system(command.c_str()), 0);

	const fs::path handmade = fs::path(MG_SOURCE_DIR) / "content";
	int files = 0;
	for (const auto& entry : fs::recursive_directory_iterator(again)) {
		if (!entry.is_regular_file()) continue;
		const fs::path relative = fs::relative(entry.path(), again);
		// A hand-made file of the same name stands in the build's root instead.
		if (fs::exists(handmade / relative)) continue;
		SCOPED_TRACE(relative.string());
		++files;
		ASSERT_TRUE(fs::exists(content / relative)) << "not in the build's content root";
		EXPECT_TRUE(ReadBytes(entry.path()) == ReadBytes(content / relative)) << "differs between two runs";
	}
	EXPECT_GT(files, 0);
	fs::remove_all(again);
}

// A content root that cannot be written must fail the build instead of leaving the game without content.
TEST(ContentGenerator, FailsWhenItCannotWrite) {
	const fs::path content = MG_CONTENT_DIR;
	const fs::path generator = content.parent_path() / "tools" / "mg_contentgen";
	if (!fs::exists(generator)) GTEST_SKIP() << "no generator beside " << content;
	const fs::path blocker = fs::temp_directory_path() / ("mg_contentgen_blocker_" + std::to_string(getpid()));
	std::ofstream(blocker) << "a file where the content root should be\n";
	const std::string command = "'" + generator.string() + "' '" + (blocker / "content").string() + "' >/dev/null 2>&1";
	EXPECT_NE(std::system(command.c_str()), 0);
	fs::remove(blocker);
}

}  // namespace
