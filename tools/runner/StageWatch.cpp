/*
 * Keeps the presence, time and size of each file a stage depends on and reports those that differ
 * at a later look. Watching gathers the names from the stage text and the meshes it mentions, and
 * its first look is the baseline. The list of names stays fixed until the next watch or clear.
 */
#include "runner/StageWatch.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "MeshList.h"
#include "StageChecker.h"
#include "ValueShapes.h"
#include "platform/FileSystem.h"

namespace {

// The data files every stage is played with.
const char* const kDataFiles[] = {"Data/Game.txt", "Data/Player.txt"};
// Mesh files name their textures relative to this folder, as the mesh cache asks the texture cache for them.
const char kMeshTextureFolder[] = "./Xfile/";
constexpr size_t kMaxStageBytes = 64u << 20;

}  // namespace

CStageWatch::SSeen CStageWatch::Look(const std::string& path) {
	SSeen seen;
	std::error_code error;
	const std::filesystem::path resolved = ResolvePath(path);
	const auto status = std::filesystem::status(resolved, error);
	// A missing file or a folder keeps the default values, so two looks at an absent file compare
	// equal.
	if (error || !std::filesystem::is_regular_file(status)) return seen;
	seen.m_bThere = true;
	seen.m_nSize = std::filesystem::file_size(resolved, error);
	const auto time = std::filesystem::last_write_time(resolved, error);
	seen.m_nTime = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
	return seen;
}

void CStageWatch::Clear() {
	m_StageFile.clear();
	m_Files.clear();
}

void CStageWatch::Watch(const std::string& stageFile) {
	// The argument must not be the reference StageFile() returns, since this empties that string
	// before it is copied.
	Clear();
	m_StageFile = stageFile;
	std::vector<std::string> files = {stageFile};
	for (const char* file : kDataFiles) files.push_back(file);
	std::vector<uint8_t> bytes;
	// A stage file that cannot be read is still watched, along with the data files.
	if (ReadWholeFile(stageFile, &bytes, kMaxStageBytes)) {
		const SStageCheck check = CheckStageText(stageFile, std::string(bytes.begin(), bytes.end()), true);
		for (const SBlockRecord& block : check.m_Blocks) {
			for (const auto& [role, file] : block.m_Files) {
				files.push_back(file);
				if (ExtensionOf(file) != "x") continue;
				const SMeshBounds mesh = ReadMeshBounds(file);
				// Splits the joined names: in "a.bmp, b.bmp" the first ends at 5 and the next
				// starts at 7; the last ends at the string's size.
				for (size_t at = 0; at < mesh.m_Textures.size();) {
					const size_t comma = std::min(mesh.m_Textures.find(", ", at), mesh.m_Textures.size());
					files.push_back(kMeshTextureFolder + mesh.m_Textures.substr(at, comma - at));
					at = comma + 2;
				}
			}
		}
	}
	// A file named more than once gets a single entry.
	for (const std::string& file : files) m_Files.emplace(file, Look(file));
}

std::vector<std::string> CStageWatch::Changed() {
	std::vector<std::string> changed;
	for (auto& [file, seen] : m_Files) {
		const SSeen now = Look(file);
		if (now.m_bThere == seen.m_bThere && now.m_nTime == seen.m_nTime && now.m_nSize == seen.m_nSize) continue;
		// Stored through the reference into the map, so one change is reported once.
		seen = now;
		changed.push_back(file);
	}
	return changed;
}
