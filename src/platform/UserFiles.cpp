/*
 * Turns a kind of player file into a path and reads or writes the text kept there. The path comes
 * from the environment at each call and nothing is cached. An empty path, meaning no usable base
 * folder, reads as missing and makes a write fail.
 */
#include "platform/UserFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/FileSystem.h"

namespace {

struct SUserFilePlace {
	const char* m_pVariable;      // the XDG variable naming the base folder
	const char* m_pHomeFallback;  // below HOME when it is not set
	const char* m_pFileName;
};

// Indexed directly by EUserFile, so the rows must stay in the enum's order.
constexpr SUserFilePlace kPlaces[] = {
    {"XDG_CONFIG_HOME", ".config", "Settings.txt"},
    {"XDG_STATE_HOME", ".local/state", "Progress.txt"},
};

const char* const kGameFolder = "morrowgate";

}  // namespace

std::string UserFilePath(EUserFile kind) {
	const SUserFilePlace& place = kPlaces[kind];
	const char* base = std::getenv(place.m_pVariable);
	std::string folder;
	if (base && base[0] == '/') {
		folder = base;
	} else {
		const char* home = std::getenv("HOME");
		if (!home || home[0] != '/') return std::string();
		folder = std::string(home) + "/" + place.m_pHomeFallback;
	}
	// The base may or may not end in a slash: /data and /data/ both lead to /data/morrowgate/.
	if (folder.back() != '/') folder += '/';
	return folder + kGameFolder + "/" + place.m_pFileName;
}

EUserFileRead ReadUserFile(const std::string& path, std::string* text, size_t maxBytes) {
	text->clear();
	if (path.empty()) return USER_FILE_MISSING;
	struct stat info;
	if (stat(path.c_str(), &info) != 0)
		return errno == ENOENT || errno == ENOTDIR ? USER_FILE_MISSING : USER_FILE_UNREADABLE;
	if (!S_ISREG(info.st_mode) || static_cast<unsigned long long>(info.st_size) > maxBytes) return USER_FILE_UNREADABLE;
	FILE* file = std::fopen(path.c_str(), "rb");
	if (!file) return USER_FILE_UNREADABLE;
	char chunk[4096];
	bool ok = true;
	for (;;) {
		const size_t n = std::fread(chunk, 1, sizeof(chunk), file);
		if (n == 0) {
			// fread gives 0 both at the end and on failure; only ferror tells them apart.
			ok = !std::ferror(file);
			break;
		}
		// The file can grow after stat, so the limit is checked again on the bytes that arrive.
		if (text->size() + n > maxBytes) {
			ok = false;
			break;
		}
		text->append(chunk, n);
	}
	(void)std::fclose(file);  // read, not written: closing loses nothing
	if (!ok) text->clear();
	return ok ? USER_FILE_READ : USER_FILE_UNREADABLE;
}

bool WriteUserFile(const std::string& path, const std::string& text, std::string* error) {
	if (path.empty()) {
		if (error) *error = "no home folder to keep it in";
		return false;
	}
	return WriteFileAtomically(path, text, error);
}
