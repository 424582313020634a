#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The mixed sound of a run, written as it is rendered: a WAV file of 32-bit float stereo frames whose
// sizes are filled in when it is finished, so that a run cut short still leaves a file up to its last pass.
class CMixFile {
public:
	CMixFile() = default;
	~CMixFile();
	CMixFile(const CMixFile&) = delete;
	CMixFile& operator=(const CMixFile&) = delete;

	bool Open(const std::string& path, uint32_t rate);
	// Two floats a frame, left then right.
	bool Write(const std::vector<float>& frames);
	// Fills in the sizes and closes the file; false when something could not be written.
	bool Close();
	bool IsOpen() const { return m_pFile != nullptr; }

	// How many frames of mix a pass of the frame loop holds, so that passes add up to the rate
	// exactly: the pass's share of the running total, rounded down.
	static int FramesOfPass(uint64_t pass, uint32_t rate, uint32_t periodMs);

private:
	bool WriteHeader();

	std::FILE* m_pFile = nullptr;
	uint32_t m_nRate = 0;
	uint64_t m_nDataBytes = 0;
	bool m_bFailed = false;
};
