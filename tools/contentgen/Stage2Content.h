#pragma once

#include <string>

// The sandstone courts' own pieces: the raft pool, the high terrace, the arrival seal and the boards.
void GenerateStage2Content(const std::string& root);
