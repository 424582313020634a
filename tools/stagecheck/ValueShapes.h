#pragma once

#include <map>
#include <string>
#include <vector>

#include "BlockShapes.h"
#include "base/Math.h"
#include "data/Values.h"

// What a token looks like, told apart the way a designer would: the shape tests
// for block values, and the content-root checks for the files they name.

bool IsIntegerToken(const std::string& token);
bool IsNumberToken(const std::string& token);
bool IsVectorToken(const std::string& token);  // exactly three numbers, comma-separated
// A number whose value is whole ("1.0", "2."): read as an integer, it gives what it says.
bool IsWholeNumberToken(const std::string& token);
// The shapes the game reads as integers.
bool IsIntegerShape(EValueShape shape);
// "a vector", "a number", "a file name", "a keyword", "a word", ...
std::string DescribeToken(const std::string& token);
// The extension after the last dot of the file part, lower case; empty when there is none.
std::string ExtensionOf(const std::string& name);
// Null when the token has the shape; otherwise why not ("a vector where a number belongs").
// Files are checked for their name only here.
std::string ShapeMismatch(EValueShape shape, const std::string& token);

// Looks files up the way the game opens them (backslash as separator, letter case forgiven),
// from the current directory, and reads meshes with the game's X reader. Each name is looked at once.
class CContentFiles {
public:
	// Empty when the file is there and fit for the shape; otherwise the problem.
	std::string Problem(EValueShape shape, const std::string& name);
	// True when the mesh exists and the X reader reads it, with every texture it names.
	bool MeshReadable(const std::string& name);

	// The file of the content root a name that finds none probably meant: one of the same name in another
	// folder, or the one a few letters away; empty when none is near.
	std::string NearestFile(const std::string& name);

private:
	std::map<std::string, std::string> m_Problems;
	std::vector<std::string> m_Files;  // every file of the content root, once it is asked for
	bool m_bListed = false;
};
