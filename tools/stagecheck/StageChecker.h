#pragma once

#include <string>
#include <vector>

#include "BlockShapes.h"
#include "base/Math.h"

// Reads a stage file the way the game's stage loader and gimmick loaders will,
// value by value through the game's text reader, and records what a designer
// needs to know: findings with the line they stand on, every block with where
// it stands, and the chain of flags that links switches and keys to what they
// drive.

struct SFinding {
	int m_nLine = 0;
	bool m_bError = true;  // false: a warning, which does not fail the check
	std::string m_Text;
};

// What a subscriber drives.
constexpr int kDrivesClearFlag = -1;
constexpr int kDrivesNothing = -2;

struct SBlockRecord {
	const SBlockLayout* m_pLayout = nullptr;
	int m_nLine = 0;
	int m_nParent = -1;                          // the block whose header made this sub-gimmick; -1 at the top
	const SBlockLayout* m_pSubLayout = nullptr;  // what the header made
	bool m_bHasPlace = false;
	CVector3 m_vPos;
	CVector3 m_vRot;
	CVector3 m_vScale{1.0f, 1.0f, 1.0f};
	std::string m_Mesh;  // the first mesh named in the block
	bool m_bPublishes = false;
	bool m_bSubscribes = false;
	int m_nDrives = kDrivesNothing;  // subscribers: a block index, or one of the constants above
	bool m_bLightOn = false;         // a light object whose on value is nonzero
	bool m_bBroken = false;          // the block lost its shape; later shape findings would only echo it
	int m_nValues = 0;               // values read so far
	// Subscribers: a block above that lost its shape and may have published what this one takes (-1: none);
	// where its flag goes then is not known, and the links say nothing of it.
	int m_nAfterBroken = -1;
	// Every value as the game reads it, by its role: vectors and numbers (the map draws with them), and the
	// files named, in the order they stand.
	std::vector<std::pair<std::string, CVector3>> m_Vectors;
	std::vector<std::pair<std::string, float>> m_Numbers;
	std::vector<std::pair<std::string, std::string>> m_Files;

	// The value of the role; the fallback when the block has none.
	CVector3 Vector(const std::string& role, CVector3 fallback = CVector3()) const;
	float Number(const std::string& role, float fallback = 0.0f) const;
	std::string File(const std::string& role) const;
};

struct SStageCheck {
	std::string m_Name;           // the stage file as named on the command line
	bool m_bHasClearFlag = true;  // the title's stage has none
	std::vector<SFinding> m_Findings;
	std::vector<SBlockRecord> m_Blocks;   // in file order, sub-gimmicks after their parents
	std::vector<std::string> m_NotBuilt;  // keywords known to the game that make nothing yet

	int Errors() const;
	int Warnings() const;
};

// The file's text as read, checked as a stage of the game (hasClearFlag) or the title.
// File names inside are looked up from the current directory, the content root.
SStageCheck CheckStageText(const std::string& name, const std::string& text, bool hasClearFlag);
// The findings, the links table and a summary line, as the checker prints them.
std::string FormatReport(const SStageCheck& check);
// The findings and the summary line alone.
std::string FormatFindings(const SStageCheck& check);
// The summary line: "Data/Stage1.txt: 112 blocks, 0 errors, 1 warning".
std::string FormatSummary(const SStageCheck& check);

// "CDoor{ (line 12)", "Door (line 12)".
std::string BlockWhere(const SBlockRecord& block);
std::string BlockShortWhere(const SBlockRecord& block);
// The findings of the chain of flags once the whole list is read; listLine is that of "Gimmick{".
void CheckStageLinks(SStageCheck& check, int listLine);
// The findings of the device's lights: lights past the device's limit, a key sharing a light's index.
void CheckStageLights(SStageCheck& check);
