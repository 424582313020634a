/*
 * Walks the token sequence of a stage's block list along the block layouts and records where the
 * text departs from them. CheckStageText opens the cursor on the text, lets the reader run to the
 * list end, then adds the link and light findings, which need the finished block records. The
 * reader looks for keywords between blocks, opens a record for a class it can read and takes that
 * layout's values one after another. Findings and blocks go to one shared SStageCheck, where
 * records name each other by index. The link slot carries over from block to block, so blocks must
 * be read in file order.
 */
#include "StageChecker.h"

#include <algorithm>
#include <cctype>

#include "TokenCursor.h"
#include "ValueShapes.h"
#include "data/Values.h"
#include "gimmick/GimmickBlocks.h"
#include "gimmick/GimmickClasses.h"

namespace {

// Holds no "{", so a search for keywords by their brace passes over it; ReadList and NextValue
// have to compare against it themselves.
const char kListEnd[] = "}end";
const char kHeaderKeyword[] = "SubGimmick{";
const char kMoverKeyword[] = "Sub1{";
// Tokens of a skipped run shown in its finding.
constexpr size_t kShownSkipped = 6;

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// A class keyword written without its brace, or apart from it.
bool IsClassNameWithoutBrace(const std::string& token) { return FindLayout(token + "{") != nullptr; }

std::string Name(const SBlockRecord& block) { return block.m_pLayout->m_pKeyword; }

std::string Where(const SBlockRecord& block) { return BlockWhere(block); }

// Reads one list into one SStageCheck. Its own fields keep what outlives a block: the current link
// slot, the last broken publisher and the files already told. Methods pass a block's index around
// instead of a reference, because m_Blocks grows while a block is being read.
class CStageReader {
public:
	// Both are held by reference and must outlive the reader; CheckStageText opens the cursor
	// before it makes one.
	CStageReader(SStageCheck& check, CTokenCursor& cursor) : m_Check(check), m_Cursor(cursor) {}

	void ReadList();

private:
	void Error(int line, const std::string& text) { m_Check.m_Findings.push_back({line, true, text}); }
	void Warning(int line, const std::string& text) { m_Check.m_Findings.push_back({line, false, text}); }

	void ReportSkipped(const std::vector<std::pair<std::string, int>>& run, bool afterBlock);
	// False when the keyword names no class: the game then skips to the next keyword.
	bool ReadBlock(const std::string& keyword, int line);
	// `chosen` goes both ways: a SHAPE_CHOICE value sets it, and a later SHAPE_CHOSEN value of the
	// same list reads the variant it points to.
	void ReadValues(size_t index, std::span<const SBlockValue> values, const SBlockChoice*& chosen);
	// The value that chooses among the layout's variants; the choice it makes, or none.
	const SBlockChoice* ReadChoice(size_t index, const SBlockValue& value);
	// A "SubGimmick{ CLASS }" header, or what stands in its place.
	void ReadHeader(size_t index, const SBlockValue& value);
	// The "Sub1{" block of the mover a header named, or what stands in its place.
	void ReadMoverBlock(size_t index, const SBlockValue& value);
	void ReadSubBlock(size_t parent, int line);
	// The next value of the block, with the findings every value shares: a keyword or the list end
	// taken as a value, the block's end come too soon. False when the value cannot be checked further.
	bool NextValue(size_t index, const SBlockValue& value, std::string* token, bool closingAllowed);
	// `next` is the value after it in the layout, when it is a plain value: a token that fits it tells of a
	// value left out.
	void CheckValue(size_t index, const SBlockValue& value, const std::string& token,
	                const SBlockValue* next = nullptr);
	// The number is the block's running count, which NextValue raises before it checks anything.
	// Used before the token is counted, this would name the value before it.
	std::string ValueName(size_t block, const SBlockValue& value) const {
		return "value " + std::to_string(m_Check.m_Blocks[block].m_nValues) + " (" + value.m_pRole + ")";
	}

	SStageCheck& m_Check;
	CTokenCursor& m_Cursor;
	CContentFiles m_Files;
	// Index of the latest publisher read, or the stage-clear flag until there is one. Subscribers
	// copy it and leave it in place, so several can drive the same publisher.
	int m_nLinkSlot = kDrivesClearFlag;
	int m_nBrokenAbove = -1;  // a block that lost its shape since the last publisher, which may have published
	std::vector<std::string> m_ToldFiles;  // files with a problem, told at their first use
};

// Each round skips to the next token with a brace, reports the run before it and hands the keyword
// to ReadBlock. Unknown keywords and empty values just start another round; the list end or the
// end of the text stops the loop.
void CStageReader::ReadList() {
	std::string token;
	bool afterBlock = false;
	bool afterUnknown = false;  // the tokens skipped after an unknown keyword were told with it
	for (;;) {
		if (token == kListEnd) break;
		token = m_Cursor.Next();
		std::vector<std::pair<std::string, int>> skipped;
		// An empty token ends the run too; further down AtEnd tells the end of the text from an
		// empty value.
		while (!token.empty() && token.find('{') == std::string::npos) {
			// The list end has no brace, so without this test it would be taken for one more
			// skipped token.
			if (token == kListEnd) break;
			skipped.push_back({token, m_Cursor.Line()});
			token = m_Cursor.Next();
		}
		// A class name written apart from its brace: one finding for the two tokens, and the values after them are
		// skipped with it.
		const bool apart = token == "{" && !skipped.empty() && IsClassNameWithoutBrace(skipped.back().first);
		std::pair<std::string, int> name;
		// For "CDoor" followed by "{" the name is taken off the run: tokens before it still get a
		// finding of their own, and the name is told at its own line.
		if (apart) {
			name = skipped.back();
			skipped.pop_back();
		}
		if (!afterUnknown) ReportSkipped(skipped, afterBlock);
		if (apart) {
			Error(name.second, Quote(name.first) + " stands apart from its brace: the game makes no " + name.first +
			                       " and skips its values to the next keyword (write " + Quote(name.first + "{") + ")");
			afterBlock = false;
			// The values behind the brace turn up as the next skipped run. The finding above
			// covers them, so that run passes in silence.
			afterUnknown = true;
			continue;
		}
		if (token == kListEnd) break;
		if (token.empty()) {
			if (m_Cursor.AtEnd()) {
				Error(m_Cursor.Line(), "the list of blocks has no \"}end\": the game reads on to the end of the file");
				break;
			}
			Error(m_Cursor.Line(), "an empty value (\";;\") stands where a class keyword belongs");
			afterBlock = false;
			afterUnknown = true;
			continue;
		}
		// A block that was read returns true even when it is broken, so a "}" right after it
		// counts as its closing brace. After a refused keyword the tokens that follow are its
		// unread values and go unreported.
		afterUnknown = !ReadBlock(token, m_Cursor.Line());
		afterBlock = !afterUnknown;
	}
}

void CStageReader::ReportSkipped(const std::vector<std::pair<std::string, int>>& run, bool afterBlock) {
	size_t first = 0;
	if (afterBlock && !run.empty() && run[0].first == "}") first = 1;  // the block's own closing brace
	// Covers an empty run as well as one that is just the closing brace.
	if (first == run.size()) return;
	std::string text;
	// Nine tokens after a block, the first of them "}", give first = 1 and a count of 8: tokens 1
	// to 6 are shown, then " ...".
	for (size_t i = first; i < run.size() && i < first + kShownSkipped; ++i)
		text += (i > first ? " " : "") + run[i].first;
	if (run.size() - first > kShownSkipped) text += " ...";
	const size_t count = run.size() - first;
	std::string message =
	    std::to_string(count) + (count == 1 ? " token is" : " tokens are") + " skipped between blocks: " + text;
	// The whole run is searched, also past the tokens shown. The first token that earns a hint
	// ends the search, so a message carries one hint at most.
	for (size_t i = first; i < run.size(); ++i) {
		const std::string& token = run[i].first;
		if (IsClassNameWithoutBrace(token)) {
			message += " (a class keyword needs its brace against the name: " + Quote(token + "{") + ")";
			break;
		}
		if (DescribeToken(token) == "a word") {
			message += " (a note needs \"//\" on every word)";
			break;
		}
	}
	Error(run[first].second, message);
}

bool CStageReader::ReadBlock(const std::string& keyword, int line) {
	// The game's own table decides which keywords make something; the layouts only say how they read.
	const SGimmickClass* gameClass = FindGimmickClass(StageClasses(), keyword);
	const bool known = gameClass || keyword == "CObject{";
	const SBlockLayout* layout = known ? FindLayout(keyword) : nullptr;
	// No record is made on this path, so the block takes no part in links or counts, and ReadList
	// skips its values like those of an unknown keyword.
	if (known && !layout) {
		Error(line,
		      "the checker has no layout for " + Quote(keyword) + ", which the game knows: its values are not checked");
		return false;
	}
	// A keyword that has a layout but is missing from the game's table also ends here, since its
	// layout was not looked up.
	if (!layout) {
		std::string message =
		    "unknown keyword " + Quote(keyword) + ": the game makes nothing of it and skips to the next keyword";
		const std::string nearest = NearestStageKeyword(keyword);
		// The lone brace replaces the message; the other cases add a hint to it.
		if (keyword == "{") {
			message = "a lone \"{\": the game makes nothing of it (a class name written apart from its brace?)";
		} else if (keyword == kHeaderKeyword || keyword == kMoverKeyword) {
			message += " (it opens a sub-gimmick only inside a goal, chest, pool or wheel block, at its place there)";
		} else if (!nearest.empty()) {
			message += " (did you mean " + Quote(nearest) + "?)";
		}
		Error(line, message);
		return false;
	}
	// The class is known but has no creator. Its values are still checked below, and the keyword
	// is noted once however many blocks use it.
	if (gameClass && !gameClass->m_pCreate &&
	    std::find(m_Check.m_NotBuilt.begin(), m_Check.m_NotBuilt.end(), keyword) == m_Check.m_NotBuilt.end())
		m_Check.m_NotBuilt.push_back(keyword);

	// An index, not a reference: reading the values may append sub-gimmick records, and a
	// reference would dangle once the vector moves.
	const size_t index = m_Check.m_Blocks.size();
	SBlockRecord record;
	record.m_pLayout = layout;
	record.m_nLine = line;
	m_Check.m_Blocks.push_back(record);
	// Classes of this kind subscribe without a value that says so. The slot is copied before the
	// block's own values are read, so it can only name a publisher above.
	if (layout->m_nLink == LINK_SUBSCRIBES) {
		m_Check.m_Blocks[index].m_bSubscribes = true;
		m_Check.m_Blocks[index].m_nDrives = m_nLinkSlot;
	}
	// Taken before the values are read, so a block that breaks is not counted as broken above
	// itself.
	m_Check.m_Blocks[index].m_nAfterBroken = m_nBrokenAbove;
	const SBlockChoice* chosen = nullptr;
	ReadValues(index, layout->m_Values, chosen);
	SBlockRecord& block = m_Check.m_Blocks[index];
	// The slot moves after the values are read, so a block that both subscribes and publishes
	// drives the one above it and not itself. With block 3 in the slot, block 5 subscribes to 3,
	// and the blocks after it get 5. A new publisher also ends the doubt left by broken blocks
	// before it.
	if (block.m_bPublishes) {
		m_nLinkSlot = static_cast<int>(index);
		m_nBrokenAbove = -1;
	} else if (block.m_bBroken && layout->m_nLink == LINK_PUBLISHES) {
		// It broke before a publish value took effect, so later subscribers may belong to it or to
		// the older slot. The slot stays and the doubt is noted beside it.
		m_nBrokenAbove = static_cast<int>(index);
	}
	return true;
}

// Takes one token and counts it whatever it turns out to be, as the game would consume it too.
// Each false return leaves the block marked as broken.
bool CStageReader::NextValue(size_t index, const SBlockValue& value, std::string* token, bool closingAllowed) {
	*token = m_Cursor.Next();
	SBlockRecord& block = m_Check.m_Blocks[index];
	++block.m_nValues;
	const int line = m_Cursor.Line();
	// An empty token before the end of the text is an empty value and goes on to the caller.
	if (token->empty() && m_Cursor.AtEnd()) {
		if (!block.m_bBroken)
			Error(line, "the file ends inside " + Where(block) + ", before its " + ValueName(index, value));
		block.m_bBroken = true;
		return false;
	}
	// Told even in a block already broken, because it concerns the rest of the list: the token is
	// used up, and ReadList has to look for another list end.
	if (*token == kListEnd) {
		Error(line, "the list end \"}end\" is read as " + ValueName(index, value) + " of " + Where(block) +
		                ": the game reads on past it");
		block.m_bBroken = true;
		return false;
	}
	// Also told in a broken block, since a whole further block may be lost with the keyword.
	if (token->find('{') != std::string::npos) {
		Error(line, "the keyword " + Quote(*token) + " is read as " + ValueName(index, value) + " of " + Where(block) +
		                (FindLayout(*token) ? ": that block is lost" : ""));
		block.m_bBroken = true;
		return false;
	}
	// Where closingAllowed is set, the brace is handed back as the token. Elsewhere it breaks the
	// block, and the flag silences the same finding for later values: two braces read as values
	// give one "ends early", not two.
	if (*token == "}" && !closingAllowed) {
		if (!block.m_bBroken)
			Error(line, Where(block) + " ends early: " + ValueName(index, value) + ", " + ShapeName(value.m_nShape) +
			                ", is missing");
		block.m_bBroken = true;
		return false;
	}
	return true;
}

void CStageReader::CheckValue(size_t index, const SBlockValue& value, const std::string& token,
                              const SBlockValue* next) {
	// Stays valid to the end of the method, because nothing below appends to m_Blocks. A broken
	// block silences the shape findings alone; its values are still recorded as the game reads
	// them.
	SBlockRecord& block = m_Check.m_Blocks[index];
	const int line = m_Cursor.Line();
	// A "0" that stands for none leaves before anything is recorded, so it adds no entry under its
	// role.
	if (value.m_bNoneAllowed && token == "0") return;
	const std::string mismatch = ShapeMismatch(value.m_nShape, token);
	const bool file = value.m_nShape == SHAPE_MESH || value.m_nShape == SHAPE_OPTIONAL_MESH ||
	                  value.m_nShape == SHAPE_PICTURE || value.m_nShape == SHAPE_SOUND;
	if (!mismatch.empty() && !block.m_bBroken) {
		const bool asMeant = IsWholeNumberToken(token) && IsIntegerShape(value.m_nShape);
		if (asMeant) {
			// 1.0 for 1: the game reads what was meant.
			Warning(line, ValueName(index, value) + " of " + Where(block) + ": " + Quote(token) + " is " + mismatch);
		} else if (next && ShapeMismatch(next->m_nShape, token).empty()) {
			// The value that stands here is the next one's: one was left out, and every value after it is read
			// one place early. What those would say is only that.
			Error(line, Where(block) + " lacks its " + ValueName(index, value) + ", " + ShapeName(value.m_nShape) +
			                ": " + Quote(token) + " in its place fits the " + next->m_pRole +
			                " after it, and the game reads every later value one place early (the rest of the "
			                "block is not checked)");
			// Say a vector is due and a number comes after it in the layout: a token that misfits
			// the vector but fits the number means the vector was left out.
			block.m_bBroken = true;
		} else {
			Error(line, ValueName(index, value) + " of " + Where(block) + ": " + Quote(token) + " is " + mismatch);
		}
	}
	// The links and the map go on with what the game reads, whatever the shape; a file name it cannot open
	// names no file.
	if (!mismatch.empty() && file) return;
	// Filed by role for the Vector, Number and File lookups. Shapes not named here, such as
	// integers, leave no entry.
	switch (value.m_nShape) {
		case SHAPE_VECTOR:
			block.m_Vectors.push_back({value.m_pRole, VectorFromToken(token)});
			break;
		case SHAPE_NUMBER:
			block.m_Numbers.push_back({value.m_pRole, FloatFromToken(token)});
			break;
		default:
			if (file) block.m_Files.push_back({value.m_pRole, token});
			break;
	}
	// CheckStageLights later counts the blocks that have this set. The shape alone does not tell
	// this integer from others, hence the test of class and role.
	if (value.m_nShape == SHAPE_INTEGER && Name(block) == "CLightObject{" && std::string(value.m_pRole) == "on")
		block.m_bLightOn = IntFromToken(token) != 0;
	switch (value.m_nShape) {
		case SHAPE_VECTOR: {
			const CVector3 v = VectorFromToken(token);
			if (Name(block) == "CMoveObject{" && std::string(value.m_pRole) == "direction" && v == CVector3())
				Warning(line, ValueName(index, value) + " of " + Where(block) +
				                  " is 0,0,0: the mover has no way to slide and stays put");
			// The first place vector becomes the position. A later one still has its entry in
			// m_Vectors but leaves m_vPos alone.
			if (value.m_bPlace && !block.m_bHasPlace) {
				block.m_bHasPlace = true;
				block.m_vPos = v;
			} else if (std::string(value.m_pRole) == "rotation") {
				block.m_vRot = v;
			} else if (std::string(value.m_pRole) == "scale") {
				block.m_vScale = v;
			}
			break;
		}
		case SHAPE_MESH:
		case SHAPE_OPTIONAL_MESH:
		case SHAPE_PICTURE:
		case SHAPE_SOUND: {
			// Pictures and sounds share this case for the file check but must not become the
			// block's mesh.
			if (value.m_nShape != SHAPE_PICTURE && value.m_nShape != SHAPE_SOUND && block.m_Mesh.empty())
				block.m_Mesh = token;
			const std::string problem = m_Files.Problem(value.m_nShape, token);
			if (problem.empty()) break;
			// A file with a problem that ten blocks name gives one finding, at its first use.
			if (std::find(m_ToldFiles.begin(), m_ToldFiles.end(), token) != m_ToldFiles.end()) break;
			m_ToldFiles.push_back(token);
			Error(line, ValueName(index, value) + " of " + Where(block) + ": " + token + " " + problem);
			break;
		}
		case SHAPE_PUBLISH:
			if (IntFromToken(token) == 0) break;
			if (block.m_nParent >= 0) {
				Warning(line, ValueName(index, value) + " of the " + block.m_pLayout->m_pShortName + " inside " +
				                  Where(m_Check.m_Blocks[static_cast<size_t>(block.m_nParent)]) +
				                  " is ignored: a sub-gimmick has no link slot to publish into");
			} else {
				block.m_bPublishes = true;
			}
			break;
		case SHAPE_SUBSCRIBE:
			// In a sub-gimmick the value has no effect and, unlike a publish value, gets no
			// warning. The slot still names a publisher above, as ReadBlock moves it after the
			// block is done.
			if (IntFromToken(token) != 0 && block.m_nParent < 0) {
				block.m_bSubscribes = true;
				block.m_nDrives = m_nLinkSlot;
			}
			break;
		default:
			break;
	}
}

// A value that stands on its own in a block: a token of its shape, without a place of other values.
bool IsPlainValue(EValueShape shape) {
	// ReadValues uses this to pick the neighbour that CheckValue may compare against. An optional
	// mesh is not plain because it may be absent; headers, choices and sub-blocks bring further
	// values with them.
	switch (shape) {
		case SHAPE_VECTOR:
		case SHAPE_NUMBER:
		case SHAPE_INTEGER:
		case SHAPE_MESH:
		case SHAPE_PICTURE:
		case SHAPE_SOUND:
		case SHAPE_PUBLISH:
		case SHAPE_SUBSCRIBE:
			return true;
		default:
			return false;
	}
}

const SBlockChoice* CStageReader::ReadChoice(size_t index, const SBlockValue& value) {
	std::string token;
	const bool ok = NextValue(index, value, &token, false);
	if (ok) CheckValue(index, value, token);
	// The choice is made from whatever token came, even one NextValue refused, so that a matching
	// variant is still read and the cursor takes its values.
	const int number = IntFromToken(token);
	const SBlockChoice* chosen = nullptr;
	for (const SBlockChoice& choice : value.m_Choices) {
		// The first match wins. An m_bOther entry matches any number, so it hides the entries
		// listed after it. With no match the result is null, and SHAPE_CHOSEN then reads nothing.
		if (choice.m_bOther || choice.m_nValue == number) {
			chosen = &choice;
			break;
		}
	}
	if (chosen && chosen->m_bUseless && !m_Check.m_Blocks[index].m_bBroken)
		Error(m_Cursor.Line(), ValueName(index, value) + " of " + Where(m_Check.m_Blocks[index]) + " is " +
		                           std::to_string(number) + ": it makes a " + chosen->m_pName);
	return chosen;
}

void CStageReader::ReadHeader(size_t index, const SBlockValue& value) {
	// Looks at one token and puts it back: when an optional header is absent, that token belongs
	// to the next value.
	std::string token = m_Cursor.Next();
	m_Cursor.Unread();
	if (token != kHeaderKeyword) {
		// An optional header is simply absent; elsewhere the value in its place is dropped. The
		// values after it keep the numbers they have in the block's layout.
		if (value.m_nShape == SHAPE_HEADER) NextValue(index, value, &token, true);
		// A header fills three places: keyword, class name and end. For a required header
		// NextValue has counted one, so two are added; an absent optional one adds all three. With
		// 4 values read before it, the next value is number 8 either way, as it is after a
		// complete header.
		m_Check.m_Blocks[index].m_nValues += value.m_nShape == SHAPE_HEADER ? 2 : 3;
		return;
	}
	// Takes the keyword again and counts it by hand, since NextValue would report its brace as a
	// keyword read as a value.
	m_Cursor.Next();
	++m_Check.m_Blocks[index].m_nValues;
	const SBlockValue name = {SHAPE_IGNORED, "sub-gimmick class name"};
	const SBlockValue end = {SHAPE_IGNORED, "header end"};
	std::string className;
	if (!NextValue(index, name, &className, false)) return;
	const int nameLine = m_Cursor.Line();
	std::string ignored;
	// The header's own closing brace belongs here, so it must not count as the block ending early.
	NextValue(index, end, &ignored, true);
	// If the name is refused, m_pSubLayout stays null. The sub-block values then make no record,
	// and CheckStageLinks tells of a goal or treasure box without one.
	if (className == value.m_pAccepted) {
		m_Check.m_Blocks[index].m_pSubLayout = FindSubLayout(className);
	} else {
		Error(nameLine, "the header of " + Where(m_Check.m_Blocks[index]) + " names " + Quote(className) +
		                    ": it takes only " + Quote(value.m_pAccepted) + ", so nothing is made");
	}
}

void CStageReader::ReadMoverBlock(size_t index, const SBlockValue& value) {
	SBlockRecord& block = m_Check.m_Blocks[index];
	std::string token = m_Cursor.Next();
	if (token == kMoverKeyword) {
		++block.m_nValues;
		if (block.m_pSubLayout) {
			// This appends to m_Blocks and may move the records, so `block` must not be used after
			// the call.
			ReadSubBlock(index, m_Cursor.Line());
		} else {
			Error(m_Cursor.Line(), "\"Sub1{\" in " + Where(block) +
			                           " opens no mover: the block has no \"SubGimmick{ CMoveObject }\" header");
		}
		return;
	}
	// Something else stands here. It is put back and read again through NextValue, which counts it
	// and reports a keyword or an end.
	m_Cursor.Unread();
	const bool ok = NextValue(index, value, &token, true);
	if (m_Check.m_Blocks[index].m_pSubLayout && ok)
		Error(m_Cursor.Line(), Where(m_Check.m_Blocks[index]) + " names a CMoveObject in its header but its " +
		                           ValueName(index, value) + " is " + Quote(token) +
		                           ", not \"Sub1{\": the mover is never loaded");
}

void CStageReader::ReadValues(size_t index, std::span<const SBlockValue> values, const SBlockChoice*& chosen) {
	// The loop does not stop at a broken block: the remaining values are still taken from the
	// cursor, as the game takes them, so a keyword swallowed further on is found.
	for (size_t i = 0; i < values.size(); ++i) {
		const SBlockValue& value = values[i];
		// The neighbour is looked for within this list, so the last value of a variant has none,
		// even if the outer list goes on.
		const SBlockValue* next =
		    i + 1 < values.size() && IsPlainValue(values[i + 1].m_nShape) ? &values[i + 1] : nullptr;
		std::string token;
		switch (value.m_nShape) {
			case SHAPE_CHOSEN:
				if (chosen) {
					// The variant gets a choice of its own, so a choice inside it does not replace
					// the outer one.
					const SBlockChoice* inner = nullptr;
					ReadValues(index, chosen->m_Values, inner);
				}
				break;
			case SHAPE_CHOICE:
				chosen = ReadChoice(index, value);
				break;
			case SHAPE_HEADER:
			case SHAPE_OPTIONAL_HEADER:
				ReadHeader(index, value);
				break;
			case SHAPE_SUB_BLOCK:
				// No keyword opens the sub-gimmick here: its values follow directly, and if no
				// header made one there is nothing to read.
				if (m_Check.m_Blocks[index].m_pSubLayout) ReadSubBlock(index, m_Cursor.Line());
				break;
			case SHAPE_SUB1_BLOCK:
				ReadMoverBlock(index, value);
				break;
			case SHAPE_OPTIONAL_MESH:
				token = m_Cursor.Next();
				// A token without ".x" belongs to the next value and goes back uncounted.
				if (token.find(".x") == std::string::npos) {
					m_Cursor.Unread();
					break;
				}
				++m_Check.m_Blocks[index].m_nValues;
				CheckValue(index, value, token);
				break;
			case SHAPE_IGNORED:
				NextValue(index, value, &token, true);
				break;
			default:
				// A "}" in place of a visibility value does not break the block here; CheckValue
				// judges it by its shape.
				if (NextValue(index, value, &token, value.m_nShape == SHAPE_VISIBILITY))
					CheckValue(index, value, token, IsPlainValue(value.m_nShape) ? next : nullptr);
				break;
		}
	}
}

// Needs the parent's m_pSubLayout to be set; both callers test it first. The child is a record of
// its own with its own value count, and its m_nParent keeps it from publishing or subscribing by
// value.
void CStageReader::ReadSubBlock(size_t parent, int line) {
	const size_t index = m_Check.m_Blocks.size();
	SBlockRecord record;
	record.m_pLayout = m_Check.m_Blocks[parent].m_pSubLayout;
	record.m_nLine = line;
	record.m_nParent = static_cast<int>(parent);
	m_Check.m_Blocks.push_back(record);
	const SBlockChoice* chosen = nullptr;
	ReadValues(index, record.m_pLayout->m_Values, chosen);
	// A child that lost its shape leaves the parent's remaining values out of step too, so their
	// shape findings are silenced as well.
	if (m_Check.m_Blocks[index].m_bBroken) m_Check.m_Blocks[parent].m_bBroken = true;
}

}  // namespace

CVector3 SBlockRecord::Vector(const std::string& role, CVector3 fallback) const {
	// If a role was recorded more than once, the first in reading order wins; Number and File do
	// the same.
	for (const auto& [name, value] : m_Vectors) {
		if (name == role) return value;
	}
	return fallback;
}

float SBlockRecord::Number(const std::string& role, float fallback) const {
	for (const auto& [name, value] : m_Numbers) {
		if (name == role) return value;
	}
	return fallback;
}

std::string SBlockRecord::File(const std::string& role) const {
	for (const auto& [name, value] : m_Files) {
		if (name == role) return value;
	}
	// An empty name means that the block recorded no file under this role.
	return std::string();
}

std::string BlockWhere(const SBlockRecord& block) {
	return std::string(block.m_pLayout->m_pKeyword) + " (line " + std::to_string(block.m_nLine) + ")";
}

std::string BlockShortWhere(const SBlockRecord& block) {
	return std::string(block.m_pLayout->m_pShortName) + " (line " + std::to_string(block.m_nLine) + ")";
}

int SStageCheck::Errors() const {
	return static_cast<int>(
	    std::count_if(m_Findings.begin(), m_Findings.end(), [](const SFinding& f) { return f.m_bError; }));
}

// A finding is either an error or a warning, so 5 findings with 2 errors leave 3 warnings.
int SStageCheck::Warnings() const { return static_cast<int>(m_Findings.size()) - Errors(); }

SStageCheck CheckStageText(const std::string& name, const std::string& text, bool hasClearFlag) {
	SStageCheck check;
	check.m_Name = name;
	check.m_bHasClearFlag = hasClearFlag;
	CTokenCursor cursor;
	// Returning here keeps the link check from adding a missing goal to what is the same cause.
	if (!cursor.Open(name, text)) {
		check.m_Findings.push_back({1, true, "no \"Gimmick{\" keyword: the stage has no objects"});
		cursor.Close();
		return check;
	}
	CStageReader reader(check, cursor);
	reader.ReadList();
	cursor.Close();
	// Has to wait for the whole list, since a publisher is judged by the subscribers that come
	// after it. The line passed is where a missing goal is told.
	CheckStageLinks(check, cursor.LineOfKeyword("Gimmick{"));
	CheckStageLights(check);
	// Links and lights append their findings after those of reading, so the sort restores file
	// order. Being stable, it keeps that sequence for findings on the same line.
	std::stable_sort(check.m_Findings.begin(), check.m_Findings.end(),
	                 [](const SFinding& a, const SFinding& b) { return a.m_nLine < b.m_nLine; });
	return check;
}
