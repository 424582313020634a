#pragma once

#include <span>
#include <string>

// What a designer probably meant by a word the game does not know: the nearest of the known words.

// The number of single-letter edits (insert, delete, replace) that turn a into b.
size_t EditDistance(const std::string& a, const std::string& b);
// The known word nearest to the word, comparing letters without their case first: a word that differs only in
// case is always the nearest; otherwise the one fewest edits away, when that is at most `most` edits. Empty when
// none is that near.
std::string NearestWord(const std::string& word, std::span<const std::string> known, size_t most);
