/*
 * Suggests the closest known word for a misspelt one, by case-blind equality first and by edit
 * distance after that.
 */
#include "data/Spelling.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

std::string Lower(std::string s) {
	for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return s;
}

}  // namespace

size_t EditDistance(const std::string& a, const std::string& b) {
	std::vector<size_t> row(b.size() + 1);
	for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
	for (size_t i = 1; i <= a.size(); ++i) {
		// One row stands for the whole table: diagonal keeps the previous row's cell j - 1, which
		// row[j - 1] has already overwritten. "cat" to "cut" gives 1.
		size_t diagonal = row[0];
		row[0] = i;
		for (size_t j = 1; j <= b.size(); ++j) {
			const size_t above = row[j];
			row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
			diagonal = above;
		}
	}
	return row[b.size()];
}

std::string NearestWord(const std::string& word, std::span<const std::string> known, size_t most) {
	const std::string lower = Lower(word);
	std::string best;
	size_t bestDistance = most + 1;
	for (const std::string& candidate : known) {
		if (candidate == word) continue;
		const size_t distance = Lower(candidate) == lower ? 0 : EditDistance(candidate, word);
		// Strictly less, so the first of equally near words wins.
		if (distance < bestDistance) {
			best = candidate;
			bestDistance = distance;
		}
	}
	return best;
}
