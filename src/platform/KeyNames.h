#pragma once

#include <string>
#include <vector>

// Every key the game reads by two names: the one scripts and the settings file write ("W", "Space",
// "LButton", "Keypad5"), letter case aside, and the one a player reads on a board or the options
// screen ("W", "Space", "Left mouse button", "Keypad 5").

// The written name of a key code, or null for codes the game does not read.
const char* KeyName(int key);
// The key code of a written name (letter case does not matter), or -1.
int KeyFromName(const std::string& name);
// What a player reads for a key code; empty for codes the game does not read.
std::string KeyLabel(int key);
// Every key code that has a name, in a fixed order.
std::vector<int> NamedKeys();
