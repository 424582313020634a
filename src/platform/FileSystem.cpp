/*
 * Finds, reads and replaces files by POSIX calls, and picks the working directory that relative
 * paths start from. ResolvePath mends a path and is the way in for IsFile, ReadWholeFile and the
 * search for Data, while the writing functions and MakeFolders take their paths exactly as given.
 * Writing goes through a temporary file in the target's folder, then a rename over the target.
 * ChooseContentRoot has to run before relative content paths are used, since it may change the
 * working directory of the whole process.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Where an executable's content lives, relative to its folder, in the order
// tried: a build folder, an install under a prefix (PREFIX/bin/morrowgate reads
// PREFIX/share/morrowgate/), and Debian's layout for games
// (/usr/games/morrowgate reads /usr/share/games/morrowgate/).
const char* const kContentBesideExecutable[] = {"content", "../share/morrowgate", "../share/games/morrowgate"};

bool PathExists(const std::string& path) {
	struct stat info;
	return stat(path.c_str(), &info) == 0;
}

// Pipes and devices are not data: opening a pipe waits for a writer, and a
// device may never end.
bool IsRegularFile(const std::string& path) {
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The end of b is tested before its character is compared, so a shorter b is never read past. The
// final test refuses a longer one: "map" against "MAPS" passes the loop and fails there.
bool EqualsNoCase(const std::string& a, const char* b) {
	size_t i = 0;
	for (; i < a.size(); ++i) {
		if (b[i] == '\0' || LowerAscii(a[i]) != LowerAscii(b[i])) return false;
	}
	return b[i] == '\0';
}

// The entry of directory `dir` whose name equals `name` ignoring ASCII case;
// empty when there is none.
std::string FindEntryNoCase(const std::string& dir, const std::string& name) {
	// An empty directory stands for the working directory, which is how ResolvePath starts a
	// relative path.
	DIR* handle = opendir(dir.empty() ? "." : dir.c_str());
	if (!handle) return std::string();
	std::string found;
	while (dirent* entry = readdir(handle)) {
		if (EqualsNoCase(name, entry->d_name)) {
			found = entry->d_name;
			break;
		}
	}
	closedir(handle);
	return found;
}

std::string JoinPath(const std::string& base, const std::string& name) {
	if (base.empty()) return name;
	if (base.back() == '/') return base + name;
	return base + "/" + name;
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives an empty string, which callers take
// as the working directory.
std::string DirectoryOf(const std::string& path) {
	const size_t slash = path.rfind('/');
	if (slash == std::string::npos) return std::string();
	if (slash == 0) return "/";
	return path.substr(0, slash);
}

}  // namespace

std::string ResolvePath(const std::string& path) {
	std::string mended = path;
	for (char& c : mended) {
		if (c == '\\') c = '/';
	}
	if (mended.empty() || PathExists(mended)) return mended;

	// Rebuilds the path part by part. With only Data/Maps on disk, "data\maps" finds no "data",
	// takes the entry "Data", then looks for "maps" inside it and ends as "Data/Maps".
	std::string resolved = mended[0] == '/' ? "/" : "";
	size_t start = 0;
	while (start <= mended.size()) {
		size_t end = mended.find('/', start);
		if (end == std::string::npos) end = mended.size();
		const std::string part = mended.substr(start, end - start);
		start = end + 1;
		// Leading, doubled and trailing slashes give empty parts; the leading one is already in
		// resolved.
		if (part.empty()) continue;
		const std::string exact = JoinPath(resolved, part);
		// An exact name wins over one that differs in case, so the folder is scanned only when
		// needed.
		if (part == "." || part == ".." || PathExists(exact)) {
			resolved = exact;
			continue;
		}
		const std::string entry = FindEntryNoCase(resolved, part);
		if (entry.empty()) return mended;
		resolved = JoinPath(resolved, entry);
	}
	return resolved;
}

bool IsFile(const std::string& path) { return IsRegularFile(ResolvePath(path)); }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes) {
	out->clear();
	const std::string resolved = ResolvePath(path);
	if (!IsRegularFile(resolved)) return false;
	FILE* file = std::fopen(resolved.c_str(), "rb");
	if (!file) return false;
	bool ok = true;
	uint8_t chunk[65536];
	for (;;) {
		const size_t n = std::fread(chunk, 1, sizeof(chunk), file);
		if (n == 0) {
			// fread returns 0 both at the end and on an error; only ferror tells them apart.
			ok = !std::ferror(file);
			break;
		}
		// Tested before the chunk is added, so the output never outgrows the limit; a file of
		// exactly maxBytes still passes.
		if (out->size() + n > maxBytes) {
			ok = false;
			break;
		}
		out->insert(out->end(), chunk, chunk + n);
	}
	(void)std::fclose(file);  // read, not written: closing loses nothing
	if (!ok) out->clear();
	return ok;
}

bool MakeFolders(const std::string& folder, std::string* error) {
	if (folder.empty() || IsDirectory(folder)) return true;
	const std::string parent = DirectoryOf(folder);
	// Parents come first: "a/b/c" makes a, then a/b, then a/b/c.
	if (!parent.empty() && parent != folder && !MakeFolders(parent, error)) return false;
	// Something else may have made the folder since the check above, which is success as long as
	// it is a folder.
	if (mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectory(folder))) return true;
	if (error) *error = "cannot make the folder " + folder + ": " + std::strerror(errno);
	return false;
}

namespace {

// Writes all of the text to a descriptor, through short writes and interruptions.
bool WriteAll(int fd, const std::string& text) {
	size_t done = 0;
	while (done < text.size()) {
		const ssize_t n = write(fd, text.data() + done, text.size() - done);
		if (n < 0 && errno == EINTR) continue;
		if (n <= 0) return false;
		done += static_cast<size_t>(n);
	}
	return true;
}

}  // namespace

bool WriteTemporaryBeside(const std::string& path, const std::string& text, std::string* temporary,
                          std::string* error) {
	const std::string folder = DirectoryOf(path);
	if (!MakeFolders(folder, error)) return false;
	// mkstemp makes a new file of a name nobody else holds, readable by the user alone, and follows no link.
	std::string name = path + ".XXXXXX";
	// mkstemp writes the chosen name over the X's, so from here name is the real file.
	const int fd = mkstemp(name.data());
	if (fd < 0) {
		if (error)
			*error = "cannot write in " + (folder.empty() ? std::string(".") : folder) + ": " + std::strerror(errno);
		return false;
	}
	// Flushed before any rename, or a crash could leave the final name on content that never
	// reached the disk.
	const bool written = WriteAll(fd, text) && fsync(fd) == 0;
	// Kept because close may overwrite errno.
	const int writeError = errno;
	if (close(fd) != 0 || !written) {
		if (error) *error = "cannot write " + name + ": " + std::strerror(written ? errno : writeError);
		unlink(name.c_str());
		return false;
	}
	*temporary = name;
	return true;
}

bool ReplaceWithTemporary(const std::string& temporary, const std::string& path, std::string* error) {
	if (rename(temporary.c_str(), path.c_str()) != 0) {
		if (error) *error = "cannot replace " + path + ": " + std::strerror(errno);
		unlink(temporary.c_str());
		return false;
	}
	// The rename itself is made lasting by flushing the folder that holds it.
	const std::string folder = DirectoryOf(path);
	const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	// The new file is already in place, so failing to open or flush the folder does not fail the
	// call.
	if (dir >= 0) {
		fsync(dir);
		close(dir);
	}
	return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
	std::string temporary;
	return WriteTemporaryBeside(path, text, &temporary, error) && ReplaceWithTemporary(temporary, path, error);
}

std::string FindContentBeside(const std::string& exeDir) {
	const std::string dir = exeDir.empty() ? "." : exeDir;
	for (const char* layout : kContentBesideExecutable) {
		std::string content = JoinPath(dir, layout);
		if (IsDirectory(content)) return content;
	}
	return std::string();
}

bool ChooseContentRoot(const char* argv0) {
	if (IsDirectory(ResolvePath("Data"))) return true;

	std::string exeDir;
	char buffer[PATH_MAX];
	// readlink adds no terminator, so the string is built from the returned length.
	const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (n > 0) {
		exeDir = DirectoryOf(std::string(buffer, static_cast<size_t>(n)));
	} else if (argv0) {
		exeDir = DirectoryOf(argv0);
	}
	const std::string content = FindContentBeside(exeDir);
	if (content.empty()) return false;
	return chdir(content.c_str()) == 0;
}
