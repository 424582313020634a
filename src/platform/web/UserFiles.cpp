#include "platform/UserFiles.h"

#include <emscripten.h>

#include <string>
#include <utility>

// The browser keeps a player's files in the page's local storage, one item a
// file, named as the file is below the desktop's base folder
// ("morrowgate/Settings.txt"). An item is replaced whole, so a write is
// atomic as the desktop's rename is; it lasts across visits of the same site.

namespace {

const char* const kNames[] = {
    "morrowgate/Settings.txt",
    "morrowgate/Progress.txt",
};

// The item's length in UTF-8 bytes; -1 when there is none, -2 when the
// storage cannot be used (turned off, or a page without it).
EM_JS(int, StoredLength, (const char* name), {
	try {
		const text = window.localStorage.getItem(UTF8ToString(name));
		return text == null ? -1 : lengthBytesUTF8(text);
	} catch (error) {
		return -2;
	}
});

// Copies the item into out, which holds size bytes and its terminating zero.
EM_JS(void, CopyStored, (const char* name, char* out, int size), {
	let text = null;
	try {
		text = window.localStorage.getItem(UTF8ToString(name));
	} catch (error) {}
	stringToUTF8(text == null ? "" : text, out, size + 1);
});

// 1 when stored; 0 when the storage refused it (full, or turned off).
EM_JS(int, Store, (const char* name, const char* text), {
	try {
		window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
		return 1;
	} catch (error) {
		return 0;
	}
});

}  // namespace

std::string UserFilePath(EUserFile kind) { return kNames[kind]; }

EUserFileRead ReadUserFile(const std::string& path, std::string* text, size_t maxBytes) {
	text->clear();
	if (path.empty()) return USER_FILE_MISSING;
	const int length = StoredLength(path.c_str());
	if (length == -1) return USER_FILE_MISSING;
	if (length < 0 || static_cast<size_t>(length) > maxBytes) return USER_FILE_UNREADABLE;
	std::string stored(static_cast<size_t>(length) + 1, '\0');
	CopyStored(path.c_str(), stored.data(), length);
	// The item may have changed between the two looks; what was copied ends at its zero.
	stored.resize(std::char_traits<char>::length(stored.c_str()));
	*text = std::move(stored);
	return USER_FILE_READ;
}

bool WriteUserFile(const std::string& path, const std::string& text, std::string* error) {
	if (path.empty()) {
		if (error) *error = "no place to keep it in";
		return false;
	}
	if (Store(path.c_str(), text.c_str())) return true;
	if (error) *error = "the browser's storage refused it (full, or turned off for this site)";
	return false;
}
