#pragma once

#include <map>
#include <string>

class CTextReader;

// How far a sound carries: the falloff of the inverse-distance model (reference distance 1) that a sound
// has unless its file's level says otherwise.
constexpr float kSoundRolloff = 0.1f;

// How loud a sound file plays, and how its loudness falls off with distance, as the mix sets it: the
// files are all made at full scale, and the mix alone decides what is heard over what.
struct CSoundLevel {
	int m_nLevel = 0;  // hundredths of a decibel against the file as made: 0 or below
	float m_fRolloff = kSoundRolloff;
};

// By file name, as SoundLevelKey writes it.
using CSoundLevels = std::map<std::string, CSoundLevel>;

// The name a data file writes, in the form the table is looked up by: letter case and the kind of slash
// do not tell two files apart.
std::string SoundLevelKey(const std::string& name);

// The table of a mix file: after "Levels{", a file name, its level and its falloff, again and again, up to
// "}end". An entry cut short at the end keeps what it has; a missing file gives an empty table.
CSoundLevels ReadSoundLevels(CTextReader& reader, const std::string& file);
