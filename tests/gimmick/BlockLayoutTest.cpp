// The game's table of block layouts and its loaders cannot drift apart: a block written from each layout,
// in every form its choices, headers and optional values give it, is read by its loader value for value,
// and the block after it is read whole.

#include <string>
#include <vector>

#include "data/BlockReader.h"
#include "gimmick/GimmickBlocks.h"
#include "gimmick/GimmickWorld.h"

using namespace gimmickworld;

namespace {

// A value of the shape that the game's readers and the test's content take.
const char* SampleOf(EValueShape shape) {
	switch (shape) {
		case SHAPE_VECTOR:
			return "1,0.5,2";
		case SHAPE_NUMBER:
			return "0.5";
		case SHAPE_MESH:
			return "Xfile/Box.x";
		case SHAPE_PICTURE:
			return "Texture/Layout.png";
		case SHAPE_SOUND:
			return "Sound/Layout.wav";
		case SHAPE_IGNORED:
			return "}";
		default:
			return "1";
	}
}

void Expand(std::span<const SBlockValue> values, size_t i, const char* header, const std::string& text,
            std::vector<std::string>* out);

// Every form a block of these values can take, each as its text.
std::vector<std::string> Forms(std::span<const SBlockValue> values) {
	std::vector<std::string> out;
	Expand(values, 0, nullptr, "", &out);
	return out;
}

// The forms of the values from the i-th on, after the text before them; `header` is the class a header made.
void Expand(std::span<const SBlockValue> values, size_t i, const char* header, const std::string& text,
            std::vector<std::string>* out) {
	if (i == values.size()) {
		out->push_back(text);
		return;
	}
	const SBlockValue& value = values[i];
	auto then = [&](const std::string& piece, const char* made) {
		Expand(values, i + 1, made, piece.empty() ? text : text + " " + piece, out);
	};
	const SBlockLayout* sub = header ? FindSubLayout(header) : nullptr;
	switch (value.m_nShape) {
		case SHAPE_HEADER:
		case SHAPE_OPTIONAL_HEADER:
			// A header naming the class it accepts, or none: a dropped value in its place, or nothing at all.
			then(std::string("SubGimmick{ ") + value.m_pAccepted + " }", value.m_pAccepted);
			then(value.m_nShape == SHAPE_HEADER ? "0" : "", nullptr);
			return;
		case SHAPE_SUB_BLOCK:
			if (!sub) return then("", header);
			for (const std::string& form : Forms(sub->m_Values)) then(form, header);
			return;
		case SHAPE_SUB1_BLOCK:
			if (sub) {
				for (const std::string& form : Forms(sub->m_Values)) then("Sub1{ " + form, header);
			}
			then("}", header);
			return;
		case SHAPE_OPTIONAL_MESH:
			then("Xfile/Square.x", header);
			then("", header);
			return;
		case SHAPE_CHOICE:
			for (const SBlockChoice& entry : value.m_Choices) {
				// What follows, with the chosen values in their place; "any other" is an integer no entry names.
				std::vector<SBlockValue> rest;
				for (const SBlockValue& after : values.subspan(i + 1)) {
					if (after.m_nShape == SHAPE_CHOSEN)
						rest.insert(rest.end(), entry.m_Values.begin(), entry.m_Values.end());
					else rest.push_back(after);
				}
				const std::string number = entry.m_bOther ? "7" : std::to_string(entry.m_nValue);
				Expand(rest, 0, header, text + " " + number, out);
			}
			return;
		default:
			then(SampleOf(value.m_nShape), header);
			return;
	}
}

class BlockLayout : public CGimmickStage {};

TEST_F(BlockLayout, EveryClassReadsEveryFormOfItsBlockAsTheTableLaysItOut) {
	// What stands after the block: plain scenery far off, read whole only if the block took all its own values.
	const std::string next = "CObject{ Xfile/Box.x 90,0,90 0,0,0 1,1,1 1 }";
	size_t blocks = 0;
	for (const SBlockLayout& layout : BlockLayouts()) {
		for (const std::string& form : Forms(layout.m_Values)) {
			SCOPED_TRACE(std::string(layout.m_pKeyword) + " " + form);
			DeleteObjects(&m_Objects);
			m_Root.Write("Data/Layout.txt",
			             std::string("Gimmick{\n") + layout.m_pKeyword + " " + form + "\n" + next + "\n}end\n");
			std::vector<std::string> drift;
			testing::internal::CaptureStderr();
			LoadStageObjects(m_Services, &m_Objects, "Data/Layout.txt", &m_nClearFlag, &drift);
			testing::internal::GetCapturedStderr();
			EXPECT_EQ(drift, std::vector<std::string>());
			ASSERT_FALSE(m_Objects.empty());
			EXPECT_EQ(PositionOf(m_Objects.back()->m_matWorld), CVector3(90, 0, 90));
			++blocks;
		}
	}
	EXPECT_GT(blocks, BlockLayouts().size()) << "choices, headers and optional values give more than one form";
}

TEST(BlockLayouts, EveryClassTheGameMakesHasOne) {
	EXPECT_NE(FindLayout("CObject{"), nullptr);
	for (const SGimmickClass& entry : StageClasses()) EXPECT_NE(FindLayout(entry.m_pName), nullptr) << entry.m_pName;
	for (const SGimmickClass& entry : SubGimmickClasses())
		EXPECT_NE(FindSubLayout(entry.m_pName), nullptr) << entry.m_pName;
}

// A loader that reads what its layout does not say is told, and so is one that stops short of it.
TEST_F(BlockLayout, AReadThatLeavesTheLayoutIsTold) {
	const SBlockValue values[] = {{SHAPE_MESH, "mesh"}, {SHAPE_VECTOR, "position"}, {SHAPE_NUMBER, "speed"}};
	const SBlockLayout layout = {"CTest{", nullptr, "Test", LINK_NONE, values};
	OpenBlock(m_Root, m_Reader, "Xfile/Box.x 1,2,3 0.5 after");
	{
		CBlockReader block(&m_Reader, &layout);
		EXPECT_EQ(block.Mesh(), "Xfile/Box.x");
		EXPECT_EQ(block.Number(), 1.0f) << "a drifted read still reads as the loader asks";
		EXPECT_EQ(block.Finish(), (std::vector<std::string>{"CTest{ reads a number where its layout has the position",
		                                                    "CTest{ leaves the speed unread"}));
	}
	EXPECT_EQ(m_Reader.GetString(), "0.5");
	{
		CBlockReader block(&m_Reader, &layout);
		block.Mesh();
		block.Vector();
		block.Number();
		block.Integer();
		EXPECT_EQ(block.Finish(), std::vector<std::string>{"CTest{ reads an integer past the end of its layout"});
	}
}

}  // namespace
