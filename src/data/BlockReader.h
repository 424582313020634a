#pragma once

#include <string>
#include <vector>

#include "base/Math.h"
#include "data/BlockLayout.h"

class CTextReader;

// Reads one block of a stage file value by value, as its class's layout lays it out: each read takes the next
// value of the layout, in the shape the read names, from the text reader (a vector like ReadVector, a number
// like ReadFloat, an integer like ReadInt, a file name as written). What a value reads as never depends on the
// layout; a read whose shape is not the one the layout has next, or a block left with values unread, is noted
// as a drift between the loader and the table, for the tests to find. Without a layout nothing is noted.
class CBlockReader {
public:
	CBlockReader(CTextReader* reader, const SBlockLayout* layout);
	CBlockReader(const CBlockReader&) = delete;
	CBlockReader& operator=(const CBlockReader&) = delete;

	CTextReader& Reader() const { return *m_pReader; }

	CVector3 Vector();
	float Number();
	int Integer();
	// A file name as written; "0" stays "0".
	std::string Mesh();
	std::string Picture();
	std::string Sound();
	// The same where "0" names no file: empty for "0".
	std::string PictureOrNone();
	std::string SoundOrNone();
	bool Publish();
	bool Subscribe();
	// A value read and dropped.
	void Skip();
	// The integer that chooses which values follow at the layout's chosen place.
	int Choice();
	// A sub-gimmick header, "SubGimmick{" name end: the name when the header stands here, empty when another
	// value does (that value is dropped).
	std::string Header();
	// The same, but a value that is not "SubGimmick{" is already the block's next value.
	std::string OptionalHeader();
	// The place of the sub-gimmick's own values, which its loader reads with a block reader of its own.
	void SubBlock();
	// Whether "Sub1{" stands here; the value is read either way.
	bool Sub1();
	// A mesh when the value holds ".x"; empty otherwise, and the value is then the block's next value.
	std::string OptionalMesh();
	// The visibility value as written; "}" when the block ends there instead.
	std::string Visibility();

	// Notes the layout's values left unread; answers what drifted in this block (empty: nothing).
	const std::vector<std::string>& Finish();

private:
	// The next value of the layout; notes a drift when it is not of the shape.
	void Expect(EValueShape shape);
	std::string NextToken();
	void Note(const std::string& what);

	struct SLevel {
		std::span<const SBlockValue> m_Values;
		size_t m_nNext = 0;
	};

	CTextReader* m_pReader;
	const SBlockLayout* m_pLayout;
	std::vector<SLevel> m_Levels;  // the layout's values, and the chosen ones while they are read
	const SBlockValue* m_pChoice = nullptr;
	std::span<const SBlockValue> m_Chosen;
	bool m_bHeld = false;
	std::string m_Held;
	std::vector<std::string> m_Drift;
};
