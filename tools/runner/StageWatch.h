#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The files a stage is played from, looked at for changes while a designer plays (the runner's --watch): the
// stage file, the game's data files, and every file the stage names, meshes with the textures they name,
// pictures and sounds. Paths are the content root's (the current directory).
class CStageWatch {
public:
	// Watches the files of the stage file as it now is; what was watched before is forgotten.
	void Watch(const std::string& stageFile);
	void Clear();
	const std::string& StageFile() const { return m_StageFile; }
	bool IsWatching() const { return !m_StageFile.empty(); }
	// The files whose time or size changed since they were last looked at (one that went or came counts);
	// each is then taken as seen.
	std::vector<std::string> Changed();

private:
	struct SSeen {
		bool m_bThere = false;
		int64_t m_nTime = 0;  // the last change, in nanoseconds
		uintmax_t m_nSize = 0;
	};
	static SSeen Look(const std::string& path);

	std::string m_StageFile;
	std::map<std::string, SSeen> m_Files;
};
