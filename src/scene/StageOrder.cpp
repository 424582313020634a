/*
 * Converts between stage numbers, names and file paths, and works out how many stages the game
 * plays. ReadLastStage takes the count from the game file, then cuts it to the unbroken run of
 * stage files from the first, noting oddities on the console when there is one. StageNumberOfName
 * undoes StageName, accepting looser spellings.
 */
#include "scene/StageOrder.h"

#include <cctype>

#include "data/TextReader.h"
#include "data/Values.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"

namespace {

const char kGameFile[] = "Data/Game.txt";
const char kLastStageKeyword[] = "LastStage{";
const char kStagePrefix[] = "Stage";
// The designer's notes about the stage count, each told once a run under a name of its own.
const char kValueNote[] = "Data/Game.txt LastStage{ value";
const char kMissingNote[] = "Data/Game.txt LastStage{ missing stage";
const char kUnplayedNote[] = "Data/Game.txt LastStage{ unplayed stage";

bool IsWholeNumber(const std::string& text) {
	size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
	// An empty text or a lone sign has no digit left at this point.
	if (i == text.size()) return false;
	for (; i < text.size(); ++i) {
		if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
	}
	return true;
}

std::string Stages(int count) { return std::to_string(count) + (count == 1 ? " stage" : " stages"); }

bool EqualsNoCase(const std::string& a, const std::string& b) {
	if (a.size() != b.size()) return false;
	for (size_t i = 0; i < a.size(); ++i) {
		if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
			return false;
	}
	return true;
}

}  // namespace

std::string StageName(int number) { return kStagePrefix + std::to_string(number); }

std::string StageFile(int number) { return "Data/" + StageName(number) + ".txt"; }

// Peels off folder, extension and prefix in turn: "data\stage12.TXT" becomes "stage12.TXT",
// "stage12", then "12". Each piece goes only if something remains after it, so a bare "Stage"
// stays whole and gives 0.
int StageNumberOfName(const std::string& name) {
	std::string rest = name;
	for (char& c : rest) {
		if (c == '\\') c = '/';
	}
	if (rest.size() > 5 && EqualsNoCase(rest.substr(0, 5), "Data/")) rest.erase(0, 5);
	if (rest.size() > 4 && EqualsNoCase(rest.substr(rest.size() - 4), ".txt")) rest.resize(rest.size() - 4);
	const std::string prefix = kStagePrefix;
	if (rest.size() > prefix.size() && EqualsNoCase(rest.substr(0, prefix.size()), prefix))
		rest.erase(0, prefix.size());
	// At most two digits keep std::stoi in range. A leading zero is refused, so "0" and "07" both
	// give 0.
	if (rest.empty() || rest.size() > 2 || rest[0] == '0') return 0;
	for (char c : rest) {
		if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
	}
	const int number = std::stoi(rest);
	return number <= kMaxLastStage ? number : 0;
}

int ReadLastStage(CConsole* console) {
	// Asked silently: a data set without the keyword is a data set of two stages, not a damaged one.
	CTextReader reader(nullptr);
	int last = kDefaultLastStage;
	const bool given = reader.Find(kGameFile, kLastStageKeyword) == 1;
	const std::string value = given ? reader.GetString() : std::string();
	reader.Close();
	if (given) {
		const int number = IntFromToken(value);
		// A number out of range, such as 0 or 100, leaves last at the default.
		if (number < 1 || number > kMaxLastStage) {
			if (console)
				console->FileNote(kValueNote,
				                  "%s: LastStage{ %s } is not a stage number from 1 to %d: the game plays %s\n",
				                  kGameFile, value.c_str(), kMaxLastStage, Stages(kDefaultLastStage).c_str());
		} else {
			// The text holds more than a signed number, yet its value is in range: it is used, and
			// the note tells how it was read.
			if (!IsWholeNumber(value) && console)
				console->FileNote(kValueNote, "%s: LastStage{ %s } is read as %d\n", kGameFile, value.c_str(), number);
			last = number;
		}
	}
	// The first gap ends the run: LastStage 5 without Stage3 gives 2, even if Stage4 exists.
	for (int number = 1; number <= last; ++number) {
		if (IsFile(StageFile(number))) continue;
		if (console && number > 1)
			console->FileNote(kMissingNote, "%s: %s is not in the content root: the game plays %s, not %d\n", kGameFile,
			                  StageFile(number).c_str(), Stages(number - 1).c_str(), last);
		// Without its first stage there is still a first stage to enter, whatever it holds.
		last = number > 1 ? number - 1 : 1;
		break;
	}
	// After a cut at stage 2 or later, last + 1 is the absent file itself, so this note stays
	// quiet.
	if (console && last < kMaxLastStage && IsFile(StageFile(last + 1)))
		console->FileNote(kUnplayedNote, "%s: %s is not played: the game plays %s (LastStage{ %d } plays more)\n",
		                  kGameFile, StageFile(last + 1).c_str(), Stages(last).c_str(), last + 1);
	return last;
}
