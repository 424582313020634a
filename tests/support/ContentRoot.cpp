/*
 * Gives a test its own directory tree and makes it the process's working directory, so relative
 * paths resolve inside it. The working directory is shared by the whole process, so nested roots
 * must be destroyed in reverse order.
 */
#include "support/ContentRoot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

CTestContentRoot::CTestContentRoot() {
	const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
	std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : std::string("outside_a_test");
	// Parameterised tests have slashes in their names, which would otherwise split the name into
	// nested folders.
	for (char& c : name) {
		if (c == '/') c = '_';
	}
	m_Root = std::filesystem::temp_directory_path() / ("mg_world_" + std::to_string(getpid()) + "_" + name);
	// Process ids are reused, so an earlier run may have left this folder behind.
	std::filesystem::remove_all(m_Root);
	std::filesystem::create_directories(m_Root / "Data");
	std::filesystem::create_directories(m_Root / "Xfile");
	m_Previous = std::filesystem::current_path();
	std::filesystem::current_path(m_Root);
}

CTestContentRoot::~CTestContentRoot() {
	// Step out before deleting, so the process is not left in a removed directory.
	std::filesystem::current_path(m_Previous);
	std::error_code ignored;
	std::filesystem::remove_all(m_Root, ignored);
}

void CTestContentRoot::Write(const std::string& relative, const std::string& text) const {
	const std::filesystem::path path = m_Root / relative;
	std::filesystem::create_directories(path.parent_path());
	std::ofstream(path, std::ios::binary) << text;
}
