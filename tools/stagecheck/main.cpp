// morrowgate-stagecheck: checks a stage file the way the game will read it and
// prints what a designer should fix, each finding with its line; draws a map.
//
//   morrowgate-stagecheck [--root DIR] [--map FILE.png] [--title] Data/Stage1.txt
//   morrowgate-stagecheck --layouts
//   morrowgate-stagecheck [--root DIR] --meshes
//
// Exit code 0 when clean (warnings allowed), 1 with errors, 2 when the stage
// file cannot be read or the map cannot be written.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MeshList.h"
#include "StageChecker.h"
#include "StageMap.h"
#include "TokenCursor.h"
#include "ValueShapes.h"
#include "data/TextReader.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitFindings = 1;
constexpr int kExitUnreadable = 2;
constexpr size_t kMaxStageBytes = 64u << 20;

const char kUsage[] =
    "usage: morrowgate-stagecheck [--root DIR] [--map FILE.png] [--title] STAGEFILE\n"
    "       morrowgate-stagecheck --layouts\n"
    "       morrowgate-stagecheck [--root DIR] --meshes\n"
    "  STAGEFILE  the stage file, from the current directory or else from the content root\n"
    "  --root     the content root (default: the current directory when it holds Data/,\n"
    "             otherwise the content folder beside this program)\n"
    "  --map      write a top-down picture of the stage as PNG\n"
    "  --title    read it as the title's backdrop, which has no stage-clear flag\n"
    "             (the default for a file named Title.txt)\n"
    "  --layouts  print the values of every block in order, with what each means, its unit and its\n"
    "             axes, and an example of each block, and stop\n"
    "  --meshes   print every mesh of the content root with its size and where its origin stands, and stop\n";

bool ReadText(const std::string& path, std::string* text) {
	std::vector<uint8_t> bytes;
	if (!ReadWholeFile(path, &bytes, kMaxStageBytes)) return false;
	text->assign(bytes.begin(), bytes.end());
	return true;
}

std::string BaseNameLower(const std::string& path) {
	const size_t slash = path.find_last_of("/\\");
	std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
	for (char& c : base) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
	return base;
}

// The player's start from "Data/Player.txt" in the content root, read with the game's reader.
SMapStart PlayerStart() {
	SMapStart start;
	std::string text;
	if (!ReadText("Data/Player.txt", &text)) return start;
	// Asked first, so that a file without it does not make the reader print its not-found line here.
	CTokenCursor tokens;
	tokens.Load(text);
	if (tokens.LineOfKeyword("Position{") == 0) return start;
	CTextReader reader(nullptr);
	if (reader.FindInText("Data/Player.txt", text, "Position{") != 1) return start;
	const std::string value = reader.GetString();
	reader.Close();
	if (!IsVectorToken(value)) return start;
	start.m_bKnown = true;
	start.m_vPos = VectorFromToken(value);
	return start;
}

std::string CurrentDirectory() {
	char buffer[4096];
	return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string(".");
}

// Moves into the content root: the one given, or the one the game would choose. False, with the reason told,
// when there is none.
bool EnterContentRoot(const std::string& root, const char* argv0) {
	if (!root.empty()) {
		if (chdir(ResolvePath(root).c_str()) == 0) return true;
		std::fprintf(stderr, "morrowgate-stagecheck: no content root at %s\n", root.c_str());
		return false;
	}
	if (ChooseContentRoot(argv0)) return true;
	std::fprintf(stderr,
	             "morrowgate-stagecheck: no content root (no Data/ here, no content folder beside the program)\n");
	return false;
}

}  // namespace

int main(int argc, char** argv) {
	std::string root, mapPath, stagePath;
	bool title = false;
	bool meshes = false;
	for (int i = 1; i < argc; ++i) {
		const std::string arg = argv[i];
		if ((arg == "--root" || arg == "--map") && i + 1 < argc) {
			(arg == "--root" ? root : mapPath) = argv[++i];
		} else if (arg == "--title") {
			title = true;
		} else if (arg == "--layouts") {
			std::fputs(DescribeLayouts().c_str(), stdout);
			return kExitClean;
		} else if (arg == "--meshes") {
			meshes = true;
		} else if (arg == "--help" || arg == "-h") {
			std::fputs(kUsage, stdout);
			return kExitClean;
		} else if (!arg.empty() && arg[0] != '-' && stagePath.empty()) {
			stagePath = arg;
		} else {
			std::fputs(kUsage, stderr);
			return kExitUnreadable;
		}
	}
	if (meshes) {
		if (!stagePath.empty() || !mapPath.empty() || title) {
			std::fputs(kUsage, stderr);
			return kExitUnreadable;
		}
		if (!EnterContentRoot(root, argv[0])) return kExitUnreadable;
		std::printf("meshes of the content root %s\n", CurrentDirectory().c_str());
		std::fputs(DescribeMeshes().c_str(), stdout);
		return kExitClean;
	}
	if (stagePath.empty()) {
		std::fputs(kUsage, stderr);
		return kExitUnreadable;
	}
	if (title || BaseNameLower(stagePath) == "title.txt") title = true;

	// The stage file as named from here, before moving into the content root.
	std::string text;
	const bool readHere = ReadText(stagePath, &text);
	if (!mapPath.empty() && mapPath[0] != '/') mapPath = CurrentDirectory() + "/" + mapPath;
	if (!EnterContentRoot(root, argv[0])) return kExitUnreadable;
	if (!readHere && !ReadText(stagePath, &text)) {
		std::fprintf(stderr, "morrowgate-stagecheck: cannot read %s\n", stagePath.c_str());
		return kExitUnreadable;
	}

	std::printf("checking %s%s in the content root %s\n", stagePath.c_str(), title ? " as the title" : "",
	            CurrentDirectory().c_str());
	const SStageCheck check = CheckStageText(stagePath, text, !title);
	std::fputs(FormatReport(check).c_str(), stdout);

	if (!mapPath.empty()) {
		// The title shows no player.
		const CImage map = DrawStageMap(check, title ? SMapStart() : PlayerStart());
		if (!SaveImagePNG(mapPath, map)) {
			std::fprintf(stderr, "morrowgate-stagecheck: cannot write the map %s\n", mapPath.c_str());
			return kExitUnreadable;
		}
		std::printf("map: %s (%d x %d)\n", mapPath.c_str(), map.m_nWidth, map.m_nHeight);
	}
	std::fflush(stdout);
	return check.Errors() > 0 ? kExitFindings : kExitClean;
}
