/*
 * Checks how a stage text becomes objects: which blocks of the gimmick list create something, what
 * is reported for the others, and what loading does to the camera, earlier objects and the link
 * slot. The fixture writes a mesh and a stage text into a content root, then Init reads the text
 * by its name and fills the stage's object list. The StageFactory tests go one level lower and
 * call CreateStageObject with a single keyword on a reader that OpenBlock has placed on a block's
 * body.
 */
#include "gimmick/GimmickClasses.h"
#include "gimmick/LightObject.h"
#include "object/TestWorld.h"
#include "scene/StageBase.h"
#include "view/Camera.h"

using namespace testworld;

namespace {

// The body of a CObject block after its opening brace: mesh, position, rotation and scale. The
// closing brace and the outer spaces are part of it, so cases can join blocks without gluing two
// tokens together.
const char kBox[] = " Xfile/StageBox.x 0,0,0 0,0,0 1,1,1 } ";
const char kLight[] = " 0 0,-1,0 1 Xfile/StageBox.x 0 } ";

class CStageLoad : public testing::Test {
protected:
	void SetUp() override {
		m_Root.Write("Xfile/StageBox.x", CubeText(1.0f));
		m_Services = m_World.m_Services;
		// The light tests read the device's light state and the drawing tests its recorded
		// subsets, so the stage must use this device and not the one in m_World.
		m_Services.m_pDevice = &m_Device;
		m_Services.m_pCamera = &m_Camera;
	}
	void WriteStage(const std::string& text) const { m_Root.Write("Data/Test.txt", text); }
	// With false it counts the objects that are not lights, whatever their class, so the two calls
	// together cover the whole list.
	int CountOf(bool lights) const {
		int n = 0;
		for (CObject* object : *m_Stage.GetObjects()) {
			if ((dynamic_cast<CLightObject*>(object) != nullptr) == lights) ++n;
		}
		return n;
	}

	CContentRoot m_Root;
	CCamera m_Camera;
	CTestDevice m_Device;
	CTestServices m_World;
	CServices m_Services;
	StageBase m_Stage;
};

struct SStageCase {
	const char* m_pName;
	std::string m_Text;
	int m_nObjects;
	int m_nLights;
};

// Init returns 1 even when the list is cut short or absent, so only the counts tell what was read.
// A light whose block stops after two values is still created, and an object with a trailing 0 is
// invisible but still counts.
TEST_F(CStageLoad, ReadsTheGimmickList) {
	const std::string box = kBox;
	const std::string light = kLight;
	// In the near-miss case only the last of five blocks has the exact keyword, so one object is
	// expected. The extra brace, the lone brace, the added letter and the lower-case name each
	// make nothing.
	const SStageCase cases[] = {
	    {"empty list", "Gimmick{ }end", 0, 0},
	    {"objects and lights in order", "Gimmick{ CObject{" + box + "CLightObject{" + light + "CObject{" + box + "}end",
	     2, 1},
	    {"invisible object's brace and leftovers skipped",
	     "Gimmick{ CObject{ Xfile/StageBox.x 0,0,0 0,0,0 1,1,1 0 } } 7 junk CObject{" + box + "}end", 2, 0},
	    {"blocks before the list are not read", "CObject{" + box + "Gimmick{ CObject{" + box + "}end", 1, 0},
	    {"near-miss keywords create nothing",
	     "Gimmick{ CObjectX{" + box + "CObject{{" + box + "{" + box + "cobject{" + box + "CObject{" + box + "}end", 1,
	     0},
	    {"a name apart from its brace", "Gimmick{ CObject {" + box + "CObject{" + box + "}end", 1, 0},
	    {"nothing after the end", "Gimmick{ CObject{" + box + "}end CObject{" + box + "CLightObject{" + light, 1, 0},
	    {"list without an end", "Gimmick{ CObject{" + box + "CObject{" + box, 2, 0},
	    {"list cut inside a block", "Gimmick{ CObject{" + box + "CLightObject{ 1 0.3", 1, 1},
	    {"no list at all", "CObject{" + box, 0, 0},
	    {"end mark cuts a token to nothing", "Gimmick{ ;; CObject{" + box + "}end", 1, 0},
	};
	for (const SStageCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		WriteStage(c.m_Text);
		// The same stage is loaded again for each case. The counts hold only because Init drops
		// the objects of the load before.
		EXPECT_EQ(m_Stage.Init(m_Services, "Test"), 1);
		EXPECT_EQ(CountOf(false), c.m_nObjects);
		EXPECT_EQ(CountOf(true), c.m_nLights);
	}
}

TEST_F(CStageLoad, BlocksThatMakeNothingAreToldWithTheirFileAndLine) {
	const std::string box = kBox;
	WriteStage(
	    "Gimmick{\n"
	    "CObject{" +
	    box +
	    "\n"
	    "CLightObject {" +
	    std::string(kLight) +
	    "\n"
	    "//a //note\n"
	    "CFier{ Texture/Flame.png 1 1 Xfile/StageBox.x 0,0,0 0,0,0 1,1,1 Sound/Fire.wav }\n"
	    "{ 1 2 }\n"
	    "cobject{" +
	    box +
	    "\n"
	    "CObject{" +
	    box +
	    "\n"
	    "}end\n");
	std::string printed, notes;
	m_World.m_Console.SetCapture(&printed);
	m_World.m_Console.SetNoteCapture(&notes);
	m_Stage.Init(m_Services, "Test");
	// The strings are locals, while the console belongs to the fixture and outlives them, so the
	// captures are taken off before the test ends.
	m_World.m_Console.SetCapture(nullptr);
	m_World.m_Console.SetNoteCapture(nullptr);
	EXPECT_EQ(CountOf(false), 2);
	EXPECT_EQ(CountOf(true), 0);
	EXPECT_EQ(notes,
	          "Data/Test.txt:3: \"CLightObject\" stands apart from its brace: no CLightObject is made (write "
	          "\"CLightObject{\")\n"
	          "Data/Test.txt:5: unknown class \"CFier{\": nothing is made (did you mean \"CFire{\"?)\n"
	          "Data/Test.txt:6: a lone \"{\" makes nothing\n"
	          "Data/Test.txt:7: unknown class \"cobject{\": nothing is made (did you mean \"CObject{\"?)\n");
	// The game's own console lines stay as they were: none for these.
	EXPECT_EQ(printed, "");
}

// A missing file is not a failure to the caller: Init still returns 1 and the name is kept.
TEST_F(CStageLoad, MissingFileGivesAnEmptyStage) {
	EXPECT_EQ(m_Stage.Init(m_Services, "NoSuchStage"), 1);
	EXPECT_TRUE(m_Stage.GetObjects()->empty());
	EXPECT_EQ(m_Stage.m_Name, "NoSuchStage");
}

TEST_F(CStageLoad, LoadingAgainReplacesTheObjects) {
	WriteStage("Gimmick{ CObject{" + std::string(kBox) + "CLightObject{" + kLight + "}end");
	m_Stage.Init(m_Services, "Test");
	m_Stage.Init(m_Services, "Test");
	// Two, not four: the second load replaces the list and does not add to it.
	EXPECT_EQ(m_Stage.GetObjects()->size(), 2u);
	m_Stage.Reload();
	EXPECT_EQ(m_Stage.GetObjects()->size(), 2u);
	// The earlier loads' lights were destroyed, so the light keeps index 0.
	const auto* light = dynamic_cast<CLightObject*>((*m_Stage.GetObjects())[1]);
	ASSERT_NE(light, nullptr);
	EXPECT_EQ(light->m_Light.m_nIndex, 0);
	EXPECT_FALSE(m_Device.GetLightEnable(1));
}

TEST_F(CStageLoad, EveryLoadResetsTheCamera) {
	WriteStage("Gimmick{ }end");
	// Each field gets a value other than the one expected after the load, so a field that Init
	// forgets is noticed.
	m_Camera.m_fPitch = 70;
	m_Camera.m_fYaw = 45;
	m_Camera.m_fDistance = -20;
	m_Camera.m_fRoll = 3;
	m_Camera.m_vTarget = CVector3(1, 2, 3);
	m_Stage.Init(m_Services, "Test");
	EXPECT_EQ(m_Camera.m_fPitch, 30.0f);
	EXPECT_EQ(m_Camera.m_fYaw, 0.0f);
	EXPECT_EQ(m_Camera.m_fDistance, -5.0f);
	EXPECT_EQ(m_Camera.m_fRoll, 0.0f);
	EXPECT_EQ(m_Camera.m_vTarget, CVector3(0, 0, 0));
}

// The x positions 1, 2 and 3 name the objects, because _41 of a world matrix holds the x
// translation. The one at 2 has a trailing 0: it is in the list of four but must not be drawn.
TEST_F(CStageLoad, DrawsVisibleObjectsInFileOrder) {
	WriteStage("Gimmick{ CObject{ Xfile/StageBox.x 1,0,0 0,0,0 1,1,1 } CLightObject{" + std::string(kLight) +
	           "CObject{ Xfile/StageBox.x 2,0,0 0,0,0 1,1,1 0 } CObject{ Xfile/StageBox.x 3,0,0 0,0,0 1,1,1 } }end");
	m_Stage.Init(m_Services, "Test");
	ASSERT_EQ(m_Stage.GetObjects()->size(), 4u);
	EXPECT_EQ(m_Stage.Update(), 1);
	m_Stage.Draw(&m_Device);
	ASSERT_FALSE(m_Device.m_Subsets.empty());
	// First and last are compared, not fixed indices, so the test does not depend on how many
	// subsets a mesh has.
	EXPECT_EQ(m_Device.m_Subsets.front().m_matWorld._41, 1.0f);
	EXPECT_EQ(m_Device.m_Subsets.back().m_matWorld._41, 3.0f);
	for (const auto& draw : m_Device.m_Subsets) EXPECT_NE(draw.m_matWorld._41, 2.0f);
}

TEST_F(CStageLoad, LinkSlotStartsAtTheClearFlagAndFollowsPublishers) {
	int clearFlag = 0;
	// Set before Init, which hands the pointer on as the first link slot. The light's last value
	// is 1, so it publishes a slot of its own during the load.
	m_Stage.m_pClearFlag = &clearFlag;
	WriteStage("Gimmick{ CLightObject{ 0 0,-1,0 1 Xfile/StageBox.x 1 } }end");
	m_Stage.Init(m_Services, "Test");
	EXPECT_EQ(m_Stage.m_pClearFlag, &clearFlag) << "publishing changes the stage's copy only";
}

TEST(StageFactory, MatchesWholeKeywordsOnly) {
	CContentRoot root;
	root.Write("Xfile/StageBox.x", CubeText(1.0f));
	struct SCase {
		const char* m_pKeyword;
		bool m_bCreated;
	};
	const SCase cases[] = {
	    {"CObject{", true}, {"CObject", false}, {"CObject{{", false},    {"CObjectX{", false},
	    {"{", false},       {"", false},        {"CLightObject", false}, {"CDoor", false},
	};
	int clearFlag = 0;
	CTestServices world;
	CTextReader reader(&world.m_Console);
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pKeyword);
		// Each case needs the reader at the start of a fresh block, because a matching keyword
		// reads the body.
		OpenBlock(root, reader, kBox);
		CObjectList list;
		CLoadContext load{&reader, &list, &clearFlag};
		CObject* created = CreateStageObject(world.m_Services, load, c.m_pKeyword);
		EXPECT_EQ(created != nullptr, c.m_bCreated);
		// The factory puts the object into the list itself, besides returning it.
		EXPECT_EQ(list.size(), c.m_bCreated ? 1u : 0u);
		// A plain CObject publishes nothing, so the slot still points at the clear flag.
		EXPECT_EQ(load.m_pLinkSlot, &clearFlag);
		DeleteObjects(&list);
		reader.Close();
	}
}

TEST(StageFactory, GimmicksGetTheLinkSlot) {
	CContentRoot root;
	root.Write("Xfile/StageBox.x", CubeText(1.0f));
	CTestServices world;
	CTextReader reader(&world.m_Console);
	OpenBlock(root, reader, "0 0,-1,0 1 Xfile/StageBox.x 1 }");
	CTestDevice device;
	CServices services = world.m_Services;
	services.m_pDevice = &device;
	CObjectList list;
	int clearFlag = 0;
	CLoadContext load{&reader, &list, &clearFlag};
	CObject* created = CreateStageObject(services, load, "CLightObject{");
	auto* light = dynamic_cast<CLightObject*>(created);
	ASSERT_NE(light, nullptr);
	// The light has replaced the clear flag with its own switch, for the gimmicks that follow in
	// the file. This is compared before DeleteObjects, after which the slot would point into a
	// destroyed light.
	EXPECT_EQ(load.m_pLinkSlot, &light->m_bOn);
	DeleteObjects(&list);
}

}  // namespace
