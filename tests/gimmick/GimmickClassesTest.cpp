/*
 * Checks how a class name in stage text becomes a gimmick object, through tables that pair a name
 * with a creating function. The header tests feed short texts to the sub-gimmick reader and look
 * at both the object made and the place where the reader stops. A loading test then checks what a
 * sub-gimmick is given by its parent, and the last tests pin the names, their order and the
 * classes they create.
 */
#include "gimmick/GimmickClasses.h"

#include "data/BlockReader.h"
#include "data/TextReader.h"
#include "gimmick/Goal.h"
#include "gimmick/Key.h"
#include "gimmick/MoveObject.h"
#include "gimmick/RotObject.h"
#include "gimmick/TreasureBox.h"
#include "object/TestWorld.h"
#include "support/CountedGimmick.h"
#include "view/Camera.h"

using namespace testworld;

namespace {

CGimmickBase* MakeCounted() { return new CCountedGimmick; }
// The second entry has a name but no creating function, so a lookup can succeed and still give
// nothing to create.
const SGimmickClass kCountedTable[] = {{"CCounted", MakeCounted}, {"CNotInTheGame", nullptr}};

TEST(SubGimmick, HeaderCreatesTheAcceptedClassOfTheTable) {
	struct SCase {
		const char* m_pText;
		const char* m_pAccepted;
		bool m_bCreated;
	};
	// Creation needs the name to be the accepted one and also to have a creating function in the
	// table. In the second row CCounted is in the table but CMoveObject is asked for, so the
	// result is null.
	const SCase cases[] = {
	    {"SubGimmick{ CCounted } after", "CCounted", true},
	    {"SubGimmick{ CCounted } after", "CMoveObject", false},
	    {"SubGimmick{ COther } after", "CCounted", false},
	    {"SubGimmick{ CNotInTheGame } after", "CNotInTheGame", false},
	    {"SubGimmick{ CUnknown } after", "CUnknown", false},
	    {"CCounted after", "CCounted", false},
	};
	CContentRoot root;
	CTextReader reader(nullptr);
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pText);
		OpenBlock(root, reader, c.m_pText);
		CBlockReader block(&reader, nullptr);
		CGimmickBase* sub = ReadSubGimmickHeader(block, c.m_pAccepted, kCountedTable);
		EXPECT_EQ(sub != nullptr, c.m_bCreated);
		EXPECT_EQ(dynamic_cast<CCountedGimmick*>(sub) != nullptr, c.m_bCreated);
		// Checked for refused headers too: a reader left in the middle of a header would shift
		// each value the parent reads next.
		EXPECT_EQ(reader.GetString(), "after")
		    << "the header's keyword, name and closing value are consumed, or the one value in its place";
		// Deleting null does nothing, so the refused cases need no branch of their own.
		delete sub;
		reader.Close();
	}
}

TEST(SubGimmick, LoadsWithoutCameraOrLinkAndCannotPublish) {
	CTestServices test;
	CCamera camera;
	CServices services = test.m_Services;
	services.m_pCamera = &camera;
	int parentFlag = 0;
	// The parent has a real flag, and the services a real camera, so the nulls seen below show
	// that both were withheld and not just absent.
	const CLoadContext parent{nullptr, nullptr, &parentFlag};

	CCountedGimmick& sub = *new CCountedGimmick();  // the list owns it once loaded
	CObjectList list;
	EXPECT_EQ(LoadSubGimmick(&sub, "CCounted", services, parent, &list), &sub);
	EXPECT_EQ(sub.m_pSlotGiven, nullptr);
	EXPECT_EQ(sub.m_pCameraGiven, nullptr);
	EXPECT_EQ(list.size(), 1u);

	// This one lives on the stack, so it is loaded with a null list that cannot take ownership of
	// it.
	CCountedGimmick next;
	LoadSubGimmick(&next, "CCounted", services, parent, nullptr);
	EXPECT_EQ(next.m_pSlotGiven, nullptr) << "an earlier sub-gimmick's publish value must not leak";
	EXPECT_EQ(LoadSubGimmick(nullptr, "CCounted", services, parent, &list), nullptr);
}

TEST(GimmickClasses, StageKeywordsAreKnownInTheirOrder) {
	// The opening brace is part of a stage keyword, which is why the lookup of plain "CDoor"
	// further down finds nothing.
	const char* const kKeywords[] = {"CBoard{",       "CDoor{",         "CFire{",        "CGoal{",
	                                 "CKey{",         "CKeyDoor{",      "CLightObject{", "CMoveObject{",
	                                 "CRotObject{",   "CSwitch{",       "CLeverSwitch{", "CTorch{",
	                                 "CTreasureBox{", "CWaterSurface{", "CWaterwheel{"};
	ASSERT_EQ(StageClasses().size(), std::size(kKeywords));
	for (size_t i = 0; i < std::size(kKeywords); ++i) EXPECT_STREQ(StageClasses()[i].m_pName, kKeywords[i]);
	EXPECT_EQ(FindGimmickClass(StageClasses(), "CObject{"), nullptr) << "plain scenery is the stage's own";
	EXPECT_EQ(FindGimmickClass(StageClasses(), "CDoor"), nullptr);
}

// True when the table has the name, can create it and the object is a T. An unknown name and an
// entry without a creating function both give false. The type is tested before the delete, while
// the object still exists.
template <class T>
bool Creates(std::span<const SGimmickClass> table, const char* name) {
	const SGimmickClass* entry = FindGimmickClass(table, name);
	if (!entry || !entry->m_pCreate) return false;
	CGimmickBase* made = entry->m_pCreate();
	const bool right = dynamic_cast<T*>(made) != nullptr;
	delete made;
	return right;
}

TEST(GimmickClasses, MoversKeysChestsAndGoalsAreCreatedByTheirNames) {
	EXPECT_TRUE(Creates<CMoveObject>(StageClasses(), "CMoveObject{"));
	EXPECT_TRUE(Creates<CRotObject>(StageClasses(), "CRotObject{"));
	EXPECT_TRUE(Creates<CKey>(StageClasses(), "CKey{"));
	EXPECT_TRUE(Creates<CTreasureBox>(StageClasses(), "CTreasureBox{"));
	EXPECT_TRUE(Creates<CGoal>(StageClasses(), "CGoal{"));
	// Names in the sub-gimmick table carry no brace, and a name need not match its class: "Lid"
	// creates a CRotObject.
	EXPECT_TRUE(Creates<CTreasureBox>(SubGimmickClasses(), "CTreasureBox"));
	EXPECT_TRUE(Creates<CRotObject>(SubGimmickClasses(), "Lid"));
	EXPECT_TRUE(Creates<CMoveObject>(SubGimmickClasses(), "CMoveObject"));
}

}  // namespace
