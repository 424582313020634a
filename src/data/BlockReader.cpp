/*
 * Reads a block's values from the text reader while walking the block's layout alongside. A read
 * such as Integer calls Expect, which moves the layout on by one value and notes a mismatch, then
 * converts the token NextToken gives. m_Levels is a stack, so that chosen values can be read in
 * the middle of the layout, and m_Held passes a token that an optional read did not want to the
 * next read. Finish belongs after the last read, since it empties the stack.
 */
#include "data/BlockReader.h"

#include "data/TextReader.h"
#include "data/Values.h"

namespace {

const char kHeaderKeyword[] = "SubGimmick{";
const char kMoverKeyword[] = "Sub1{";
const char kNoFile[] = "0";

const char* ShapeWord(EValueShape shape) {
	switch (shape) {
		case SHAPE_VECTOR:
			return "a vector";
		case SHAPE_NUMBER:
			return "a number";
		case SHAPE_INTEGER:
			return "an integer";
		case SHAPE_MESH:
			return "a mesh";
		case SHAPE_PICTURE:
			return "a picture";
		case SHAPE_SOUND:
			return "a sound";
		case SHAPE_PUBLISH:
			return "a publish value";
		case SHAPE_SUBSCRIBE:
			return "a subscribe value";
		case SHAPE_IGNORED:
			return "a dropped value";
		case SHAPE_HEADER:
			return "a header";
		case SHAPE_OPTIONAL_HEADER:
			return "an optional header";
		case SHAPE_SUB_BLOCK:
			return "a sub-gimmick block";
		case SHAPE_SUB1_BLOCK:
			return "a Sub1 block";
		case SHAPE_OPTIONAL_MESH:
			return "an optional mesh";
		case SHAPE_VISIBILITY:
			return "a visibility";
		case SHAPE_CHOICE:
			return "a choice";
		default:
			return "the chosen values";
	}
}

}  // namespace

// Without a layout the stack stays empty, and Expect and Finish return before touching it.
CBlockReader::CBlockReader(CTextReader* reader, const SBlockLayout* layout) : m_pReader(reader), m_pLayout(layout) {
	if (layout) m_Levels.push_back({layout->m_Values, 0});
}

// Needs a layout, as it takes the keyword from it; Expect and Finish check for one first.
void CBlockReader::Note(const std::string& what) { m_Drift.push_back(std::string(m_pLayout->m_pKeyword) + " " + what); }

void CBlockReader::Expect(EValueShape shape) {
	if (!m_pLayout) return;
	while (!m_Levels.empty()) {
		SLevel& level = m_Levels.back();
		if (level.m_nNext >= level.m_Values.size()) {
			// A used-up inner level is popped, so reading goes on in the level below. The
			// outermost one stays, and a read beyond it ends in the note after the loop.
			if (m_Levels.size() == 1) break;
			m_Levels.pop_back();
			continue;
		}
		const SBlockValue& value = level.m_Values[level.m_nNext++];
		if (value.m_nShape == SHAPE_CHOSEN) {
			// The chosen place takes no token itself; the loop goes on with the first chosen
			// value. The push may move the levels, so the reference must not be used after it, and
			// the parent's position was advanced beforehand.
			m_Levels.push_back({m_Chosen, 0});
			continue;
		}
		if (value.m_nShape != shape)
			Note(std::string("reads ") + ShapeWord(shape) + " where its layout has the " + value.m_pRole);
		// Forgets an earlier selection, so a choice that matches no entry leaves the chosen place
		// empty.
		if (shape == SHAPE_CHOICE) m_Chosen = {};
		// Goes by the layout's shape, not the one asked for: Choice gets its entries only when the
		// layout really has a choice here.
		if (value.m_nShape == SHAPE_CHOICE) m_pChoice = &value;
		return;
	}
	Note(std::string("reads ") + ShapeWord(shape) + " past the end of its layout");
}

std::string CBlockReader::NextToken() {
	// A held token is handed out once, before anything more is taken from the text reader.
	if (m_bHeld) {
		m_bHeld = false;
		return m_Held;
	}
	return m_pReader->GetString();
}

CVector3 CBlockReader::Vector() {
	Expect(SHAPE_VECTOR);
	return VectorFromToken(NextToken());
}

float CBlockReader::Number() {
	Expect(SHAPE_NUMBER);
	return FloatFromToken(NextToken());
}

int CBlockReader::Integer() {
	Expect(SHAPE_INTEGER);
	return IntFromToken(NextToken());
}

std::string CBlockReader::Mesh() {
	Expect(SHAPE_MESH);
	return NextToken();
}

std::string CBlockReader::Picture() {
	Expect(SHAPE_PICTURE);
	return NextToken();
}

std::string CBlockReader::Sound() {
	Expect(SHAPE_SOUND);
	return NextToken();
}

std::string CBlockReader::PictureOrNone() {
	const std::string name = Picture();
	return name == kNoFile ? std::string() : name;
}

std::string CBlockReader::SoundOrNone() {
	const std::string name = Sound();
	return name == kNoFile ? std::string() : name;
}

bool CBlockReader::Publish() {
	Expect(SHAPE_PUBLISH);
	return IntFromToken(NextToken()) != 0;
}

bool CBlockReader::Subscribe() {
	Expect(SHAPE_SUBSCRIBE);
	return IntFromToken(NextToken()) != 0;
}

void CBlockReader::Skip() {
	Expect(SHAPE_IGNORED);
	NextToken();
}

int CBlockReader::Choice() {
	// Cleared first, so that a non-null pointer after Expect belongs to this read and not to an
	// earlier choice.
	m_pChoice = nullptr;
	Expect(SHAPE_CHOICE);
	const int number = IntFromToken(NextToken());
	if (!m_pChoice) return number;
	for (const SBlockChoice& choice : m_pChoice->m_Choices) {
		// The first match wins and an m_bOther entry matches any number, so it must stand after
		// the entries with numbers of their own. With entries 1, 2 and other, 2 picks the second
		// and 7 the third.
		if (choice.m_bOther || choice.m_nValue == number) {
			m_Chosen = choice.m_Values;
			break;
		}
	}
	return number;
}

std::string CBlockReader::Header() {
	Expect(SHAPE_HEADER);
	if (NextToken() != kHeaderKeyword) return std::string();
	std::string name = NextToken();
	// The token after the name is dropped without a check.
	NextToken();
	return name;
}

std::string CBlockReader::OptionalHeader() {
	Expect(SHAPE_OPTIONAL_HEADER);
	std::string token = NextToken();
	if (token != kHeaderKeyword) {
		// One slot is enough, because NextToken has just emptied it. The same token can be held
		// again by a following OptionalMesh.
		m_Held = std::move(token);
		m_bHeld = true;
		return std::string();
	}
	std::string name = NextToken();
	NextToken();
	return name;
}

// Takes no token; only the position in the layout moves past the sub-gimmick's values.
void CBlockReader::SubBlock() { Expect(SHAPE_SUB_BLOCK); }

bool CBlockReader::Sub1() {
	Expect(SHAPE_SUB1_BLOCK);
	return NextToken() == kMoverKeyword;
}

std::string CBlockReader::OptionalMesh() {
	Expect(SHAPE_OPTIONAL_MESH);
	std::string token = NextToken();
	// The ".x" may stand anywhere in the token, not just at its end.
	if (token.find(".x") != std::string::npos) return token;
	m_Held = std::move(token);
	m_bHeld = true;
	return std::string();
}

std::string CBlockReader::Visibility() {
	Expect(SHAPE_VISIBILITY);
	return NextToken();
}

const std::vector<std::string>& CBlockReader::Finish() {
	if (!m_pLayout) return m_Drift;
	if (m_bHeld) Note("leaves a value it read ahead unused");
	while (!m_Levels.empty()) {
		SLevel& level = m_Levels.back();
		// Unlike in Expect, the outermost level is popped too, which ends the loop without a note
		// when everything was read.
		if (level.m_nNext >= level.m_Values.size()) {
			m_Levels.pop_back();
			continue;
		}
		const SBlockValue& value = level.m_Values[level.m_nNext++];
		if (value.m_nShape == SHAPE_CHOSEN) {
			m_Levels.push_back({m_Chosen, 0});
			continue;
		}
		// Only the first unread value is named, however many follow it.
		Note(std::string("leaves the ") + value.m_pRole + " unread");
		break;
	}
	m_Levels.clear();
	return m_Drift;
}
