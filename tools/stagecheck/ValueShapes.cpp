/*
 * Judges a value token by its spelling alone, then looks on disk for the file it names. The token
 * tests build on one another: DescribeToken puts a token into words with them and ExtensionOf, and
 * ShapeMismatch sets that wording against the wanted shape. CContentFiles resolves names from the
 * current directory, so the process has to stand in the content root before the first question. It
 * keeps both its answers and its listing of files, so a later change of directory or of the files
 * goes unnoticed by the same object.
 */
#include "ValueShapes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "data/Spelling.h"
#include "data/Values.h"
#include "platform/FileSystem.h"
#include "resource/XFile.h"

namespace {

// Mesh files name their textures relative to this folder, as the mesh cache reads them.
const char* const kMeshTextureFolder = "./Xfile/";

// Tests the half-open range from..to. An empty range is false, which is how a lone sign fails in
// IsIntegerToken.
bool IsDigits(const std::string& s, size_t from, size_t to) {
	if (from >= to) return false;
	for (size_t i = from; i < to; ++i) {
		if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
	}
	return true;
}

bool IsRegularFile(const std::string& path) {
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

const char* KindOfExtension(const std::string& extension) {
	if (extension == "x") return "a mesh file";
	if (extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "bmp" || extension == "tga")
		return "a picture file";
	if (extension == "wav") return "a sound file";
	return nullptr;
}

// Folds the optional mesh into the plain one, so both get the same wording in ShapeMismatch and
// the same reading in Problem.
EValueShape FileShapeOf(EValueShape shape) { return shape == SHAPE_OPTIONAL_MESH ? SHAPE_MESH : shape; }

}  // namespace

bool IsIntegerToken(const std::string& token) {
	const size_t start = (!token.empty() && (token[0] == '+' || token[0] == '-')) ? 1 : 0;
	return IsDigits(token, start, token.size());
}

// Walks sign, whole part, fraction and exponent, and passes only if that uses up the token. Digits
// on one side of the point are enough: "5." and ".5" pass, "." does not. For "-.5e3" the whole
// part is empty, the fraction supplies the digits, and i ends at 5, the token's length.
bool IsNumberToken(const std::string& token) {
	size_t i = (!token.empty() && (token[0] == '+' || token[0] == '-')) ? 1 : 0;
	const size_t whole = i;
	while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
	bool digits = i > whole;
	if (i < token.size() && token[i] == '.') {
		const size_t fraction = ++i;
		while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
		digits = digits || i > fraction;
	}
	if (!digits) return false;
	if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
		++i;
		if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
		const size_t exponent = i;
		while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
		// An exponent mark needs digits after it, so "1e" and "1e+" are not numbers.
		if (i == exponent) return false;
	}
	return i == token.size();
}

bool IsWholeNumberToken(const std::string& token) {
	if (!IsNumberToken(token)) return false;
	const double value = std::atof(token.c_str());
	return value == static_cast<double>(IntFromToken(token));
}

// The same five shapes share one case in ShapeMismatch; a new integer shape has to be added in
// both places.
bool IsIntegerShape(EValueShape shape) {
	return shape == SHAPE_INTEGER || shape == SHAPE_PUBLISH || shape == SHAPE_SUBSCRIBE || shape == SHAPE_CHOICE ||
	       shape == SHAPE_VISIBILITY;
}

bool IsVectorToken(const std::string& token) {
	const size_t first = token.find(',');
	if (first == std::string::npos) return false;
	const size_t second = token.find(',', first + 1);
	if (second == std::string::npos || token.find(',', second + 1) != std::string::npos) return false;
	// An empty part fails IsNumberToken, so "1,,3" and "1,2," are not vectors. Spaces around a
	// comma fail too.
	return IsNumberToken(token.substr(0, first)) && IsNumberToken(token.substr(first + 1, second - first - 1)) &&
	       IsNumberToken(token.substr(second + 1));
}

std::string ExtensionOf(const std::string& name) {
	const size_t slash = name.find_last_of("/\\");
	const size_t dot = name.rfind('.');
	// A dot before the last slash belongs to a folder, as in "a.b/c", and a dot at the very end
	// has nothing after it.
	if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == name.size()) return "";
	std::string extension = name.substr(dot + 1);
	for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	for (char c : extension) {
		if (!std::isalnum(static_cast<unsigned char>(c))) return "";
	}
	return extension;
}

// The order of the tests matters. Integers also pass as numbers, so they come first, and numbers
// come before extensions because ExtensionOf gives "5" for "1.5", which would make it a file name.
std::string DescribeToken(const std::string& token) {
	if (token.empty()) return "an empty value";
	if (token == "}") return "a closing \"}\"";
	if (token.find('{') != std::string::npos) return "a keyword";
	if (IsVectorToken(token)) return "a vector";
	if (token.find(',') != std::string::npos) return "a list that is not three numbers";
	if (IsIntegerToken(token)) return "an integer";
	if (IsNumberToken(token)) return "a number";
	if (const char* kind = KindOfExtension(ExtensionOf(token))) return kind;
	if (!ExtensionOf(token).empty()) return "a file name";
	if (token.find('/') != std::string::npos || token.find('\\') != std::string::npos)
		return "a file name without an extension";
	return "a word";
}

std::string ShapeMismatch(EValueShape shape, const std::string& token) {
	const std::string what = DescribeToken(token);
	switch (shape) {
		case SHAPE_VECTOR:
			if (IsVectorToken(token)) return "";
			if (IsNumberToken(token))
				return what + " where a vector x,y,z belongs (the game reads " + token + "," + token + "," + token +
				       ")";
			return what + " where a vector x,y,z belongs";
		case SHAPE_NUMBER:
			if (IsNumberToken(token)) return "";
			return what + " where a number belongs";
		case SHAPE_INTEGER:
		case SHAPE_PUBLISH:
		case SHAPE_SUBSCRIBE:
		case SHAPE_CHOICE:
		case SHAPE_VISIBILITY:
			// A closing brace in place of the value is accepted for SHAPE_VISIBILITY alone.
			if (IsIntegerToken(token) || (shape == SHAPE_VISIBILITY && token == "}")) return "";
			return what + " where " + ShapeName(shape) + " belongs (the game reads " +
			       std::to_string(IntFromToken(token)) + ")";
		case SHAPE_MESH:
		case SHAPE_OPTIONAL_MESH:
		case SHAPE_PICTURE:
		// The braces give the locals their own scope; without them the jump to default would cross
		// their initialisation, which C++ rejects.
		case SHAPE_SOUND: {
			const std::string extension = ExtensionOf(token);
			if (extension.empty())
				return what == "a file name without an extension" ? what
				                                                  : what + " where " + ShapeName(shape) + " belongs";
			const char* kind = KindOfExtension(extension);
			const char* wanted = ShapeName(FileShapeOf(shape));
			// The kinds are compared as text, so the wording in KindOfExtension must stay
			// identical to what ShapeName gives for the file shapes.
			if (kind && std::string(kind) != wanted) return std::string(kind) + " where " + wanted + " belongs";
			return "";
		}
		default:
			return "";
	}
}

std::string CContentFiles::Problem(EValueShape shape, const std::string& name) {
	const auto found = m_Problems.find(name);
	// An empty string is a stored answer too, so a mesh found fit is not loaded again.
	if (found != m_Problems.end()) return found->second;
	std::string problem;
	const std::string resolved = ResolvePath(name);
	if (!IsRegularFile(resolved)) {
		problem = "is not in the content root";
		const std::string nearest = NearestFile(name);
		if (!nearest.empty()) problem += " (did you mean " + nearest + "?)";
	} else if (FileShapeOf(shape) == SHAPE_MESH) {
		CXFileMesh mesh;
		std::string error;
		if (!LoadXFile(name, &mesh, &error)) {
			problem = "cannot be read as a mesh: " + error;
		} else {
			for (const CXMaterial& material : mesh.m_Materials) {
				if (material.m_TextureFile.empty()) continue;
				if (!IsRegularFile(ResolvePath(kMeshTextureFolder + material.m_TextureFile))) {
					problem = "names the texture " + material.m_TextureFile + ", which is not in Xfile/";
					// Only the first missing texture is reported.
					break;
				}
			}
		}
	}
	m_Problems[name] = problem;
	return problem;
}

bool CContentFiles::MeshReadable(const std::string& name) { return Problem(SHAPE_MESH, name).empty(); }

std::string CContentFiles::NearestFile(const std::string& name) {
	if (!m_bListed) {
		// Set before the walk, so an empty or failed listing is not tried again on each call.
		m_bListed = true;
		std::error_code error;
		// The content's own folders are shallow; a deep one is not the content's.
		constexpr int kDeepest = 4;
		for (auto it = std::filesystem::recursive_directory_iterator(".", error);
		     !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
			// Depth counts from 0 for entries directly in the root: a file in a/b/c/d has depth 4
			// and is still listed, but a folder at that depth is not entered.
			if (it.depth() >= kDeepest) it.disable_recursion_pending();
			if (it->is_regular_file(error)) m_Files.push_back(it->path().lexically_relative(".").generic_string());
		}
		// Directory order is unspecified; sorting makes the first match below the same on every
		// run.
		std::sort(m_Files.begin(), m_Files.end());
	}
	std::string mended = name;
	for (char& c : mended) {
		if (c == '\\') c = '/';
	}
	const auto baseOf = [](const std::string& path) {
		// Without a slash, npos + 1 wraps to 0 and the whole path is kept.
		std::string base = path.substr(path.find_last_of('/') + 1);
		for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		return base;
	};
	const std::string base = baseOf(mended);
	// The same file name in another folder wins over a similar spelling, whatever the letter case.
	for (const std::string& file : m_Files) {
		if (baseOf(file) == base) return file;
	}
	// A letter or two in a short name, a few more in a long one.
	const size_t most = std::max<size_t>(2, base.size() / 4);
	// The limit comes from the file part, extension included, though whole paths are compared: up
	// to 11 characters give 2, 12 give 3, 20 give 5.
	return NearestWord(mended, m_Files, most);
}
