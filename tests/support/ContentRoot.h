#pragma once

// A working directory of the test's own with Data/ and Xfile/, named after the
// running test; the test works in it, and it is gone afterwards.

#include <filesystem>
#include <string>

class CTestContentRoot {
public:
	CTestContentRoot();
	~CTestContentRoot();
	CTestContentRoot(const CTestContentRoot&) = delete;
	CTestContentRoot& operator=(const CTestContentRoot&) = delete;

	// Writes a file below the root, making its folders.
	void Write(const std::string& relative, const std::string& text) const;
	const std::filesystem::path& Root() const { return m_Root; }

private:
	std::filesystem::path m_Root;
	std::filesystem::path m_Previous;
};
