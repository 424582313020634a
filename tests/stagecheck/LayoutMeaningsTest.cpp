// What --layouts tells a designer beside the game's table of layouts: a meaning for every value, and an
// example of every class that reads as the game reads it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "StageChecker.h"
#include "ValueMeanings.h"
#include "gimmick/GimmickBlocks.h"

namespace {

// The values whose place only holds other values: a block's chosen values and a sub-gimmick's own.
bool HoldsOthers(EValueShape shape) { return shape == SHAPE_CHOSEN || shape == SHAPE_SUB_BLOCK; }

void ExpectMeanings(const SBlockLayout& layout, std::span<const SBlockValue> values) {
	for (const SBlockValue& value : values) {
		SCOPED_TRACE(value.m_pRole);
		if (!HoldsOthers(value.m_nShape)) {
			EXPECT_NE(ValueMeaning(layout, value.m_pRole), nullptr);
		}
		for (const SBlockChoice& choice : value.m_Choices) ExpectMeanings(layout, choice.m_Values);
	}
}

TEST(LayoutMeanings, EveryValueOfEveryBlockSaysWhatItMeans) {
	for (const SBlockLayout& layout : BlockLayouts()) {
		SCOPED_TRACE(layout.m_pKeyword);
		ExpectMeanings(layout, layout.m_Values);
		EXPECT_NE(LayoutExample(layout), nullptr);
	}
	// A class's own meaning goes before the one every class shares.
	const SBlockLayout* door = FindLayout("CDoor{");
	const SBlockLayout* object = FindLayout("CObject{");
	ASSERT_TRUE(door && object);
	EXPECT_NE(std::string(ValueMeaning(*door, "position")), ValueMeaning(*object, "position"));
	EXPECT_EQ(ValueMeaning(*door, "no such value"), nullptr);
}

// The working directory for the life of the object.
class CInFolder {
public:
	explicit CInFolder(const char* folder) : m_bMoved(getcwd(m_Previous, sizeof(m_Previous)) && chdir(folder) == 0) {}
	~CInFolder() {
		if (m_bMoved && chdir(m_Previous) != 0) ADD_FAILURE() << "cannot go back to " << m_Previous;
	}
	bool Moved() const { return m_bMoved; }

private:
	char m_Previous[4096] = {};
	bool m_bMoved;
};

TEST(LayoutMeanings, EveryExampleReadsCleanInTheGamesContent) {
	CInFolder content(MG_CONTENT_DIR);
	ASSERT_TRUE(content.Moved());
	const std::string goal = LayoutExample(*FindLayout("CGoal{"));
	const std::string door = LayoutExample(*FindLayout("CDoor{"));
	const std::string button = LayoutExample(*FindLayout("CSwitch{"));
	for (const SBlockLayout& layout : BlockLayouts()) {
		const std::string example = LayoutExample(layout);
		// A chest stands only inside a goal, whose example holds it; the goal's own stands first.
		const std::string keyword = layout.m_pKeyword;
		if (keyword == "CTreasureBox{" || keyword == "CGoal{") continue;
		SCOPED_TRACE(example);
		// With something above it to raise and something below it to raise its flag, as in a stage.
		const SStageCheck check = CheckStageText(
		    "Data/Example.txt", "Gimmick{\n" + goal + "\n" + door + "\n" + example + "\n" + button + "\n}end\n", true);
		for (const SFinding& finding : check.m_Findings) {
			if (finding.m_bError) ADD_FAILURE() << "line " << finding.m_nLine << ": " << finding.m_Text;
		}
	}
}

}  // namespace
