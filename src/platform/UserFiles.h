#pragma once

#include <string>

// The files that belong to the player rather than to the game: what they set, and how far they came.
// They live where the desktop keeps a user's configuration and state (the XDG base directories), apart
// from the content, which an installed game cannot write. This room is the one place that knows where;
// the browser keeps the same files in its own storage.
enum EUserFile {
	USER_FILE_SETTINGS,  // $XDG_CONFIG_HOME/morrowgate/Settings.txt, ~/.config/... when unset
	USER_FILE_PROGRESS,  // $XDG_STATE_HOME/morrowgate/Progress.txt, ~/.local/state/... when unset
};

// Where the file of a kind is kept. An unset, empty or relative XDG variable stands for its default below
// HOME, as the XDG rules say; empty when there is no HOME either (the file is then neither read nor written).
std::string UserFilePath(EUserFile kind);

enum EUserFileRead {
	USER_FILE_READ,     // the text was read
	USER_FILE_MISSING,  // there is no such file (a first start)
	USER_FILE_UNREADABLE,
};
// Reads a player's file, whole; files larger than maxBytes are unreadable, as are folders and devices.
EUserFileRead ReadUserFile(const std::string& path, std::string* text, size_t maxBytes);
// Writes it atomically (see WriteFileAtomically); false with the reason in *error.
bool WriteUserFile(const std::string& path, const std::string& text, std::string* error);
