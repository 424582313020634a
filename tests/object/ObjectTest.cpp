/*
 * Follows an object through its life: the matrix that places it, loading from a text block,
 * drawing, taking a hit, and destruction by the list that owns it. The loading tests write a block
 * to a file, open the reader just past its opening token and call Load, which fills the object and
 * also adds it to the list. Matrix and block cases sit in tables, each row naming itself in a
 * failure.
 */
#include <algorithm>
#include <cmath>

#include "object/Object.h"
#include "object/TestWorld.h"
#include "resource/MeshManager.h"
#include "support/CountedGimmick.h"

using namespace testworld;

namespace {

struct SPointCase {
	const char* m_pName;
	CVector3 m_vPosition;
	CVector3 m_vRotation;
	CVector3 m_vScale;
	CVector3 m_vPoint;
	CVector3 m_vExpected;
};

// Left-handed: a yaw of 90 turns +x to -z, a pitch of 90 turns +y to +z, a roll of 90 turns +x to +y.
const SPointCase kWorldCases[] = {
    {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
    {"translation", {10, -2, 5}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {11, -2, 5}},
    {"yaw about Y", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, -1}},
    {"pitch about X", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}},
    {"roll about Z", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
    {"scale before rotation before translation", {10, 0, 0}, {0, 90, 0}, {2, 1, 1}, {1, 0, 0}, {10, 0, -2}},
    {"non-uniform scale turned", {0, 5, 0}, {0, 90, 0}, {1, 3, 2}, {0, 1, 1}, {2, 8, 0}},
};

// In the scaled and turned case (1, 0, 0) is stretched to (2, 0, 0), yawed to (0, 0, -2) and then
// moved to (10, 0, -2). Another order would give another point, for instance by turning the
// translation too.
TEST(WorldMatrix, ScalesThenRotatesThenTranslates) {
	for (const SPointCase& c : kWorldCases) {
		SCOPED_TRACE(c.m_pName);
		CMatrix world;
		EXPECT_EQ(BuildWorldMatrix(&world, c.m_vPosition, c.m_vRotation, c.m_vScale), &world);
		ExpectNear(Vec3TransformCoord(c.m_vPoint, world), c.m_vExpected);
	}
}

// The added step works on the point first, then the existing matrix does. PreRotate turns (1, 0,
// 0) to (0, 0, -1) before the move by 5; rotating last would swing the translation round as well
// and give (0, 0, -6).
TEST(WorldMatrix, PreRotateAndPreTranslateActBeforeTheMatrix) {
	CMatrix m = MatrixTranslation(5, 0, 0);
	PreRotate(&m, 0, 90, 0);
	ExpectNear(Vec3TransformCoord({1, 0, 0}, m), {5, 0, -1});

	CMatrix r;
	BuildWorldMatrix(&r, {0, 0, 0}, {0, 90, 0}, {1, 1, 1});
	PreTranslate(&r, 1, 0, 0);
	ExpectNear(Vec3TransformCoord({0, 0, 0}, r), {0, 0, -1});
}

TEST(WorldMatrix, LargestComponentKeepsTheFirstOfEqualOnes) {
	EXPECT_EQ(LargestComponent({1, 3, 2}), 3.0f);
	// The comparison is signed, not by magnitude: -1 wins over -3.
	EXPECT_EQ(LargestComponent({-1, -3, -2}), -1.0f);
	EXPECT_EQ(LargestComponent({0, 0, 4}), 4.0f);
}

// Meshes of known radius: the cube's corners lie at sqrt(0.75) from its centre, the triangle reaches 2.
class CObjectLoad : public testing::Test {
protected:
	void SetUp() override {
		m_Root.Write("Xfile/ObjCube.x", CubeText(1.0f));
		m_Root.Write("Xfile/ObjRadius2.x", MeshText({{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2}));
		m_Root.Write("Xfile/ObjShow.x", CubeText(0.5f));
	}
	// Opens the block and loads the object from it into the list.
	CObject* LoadFrom(const char* block, CObject* object, CObjectList* list) {
		OpenBlock(m_Root, m_Reader, block);
		CLoadContext load{&m_Reader, list, nullptr};
		return object->Load(m_Services.m_Services, load);
	}
	CContentRoot m_Root;
	CTestServices m_Services;
	// Holds a pointer to the services' console, so it must stay declared after m_Services.
	CTextReader m_Reader{&m_Services.m_Console};
};

struct SBlockCase {
	const char* m_pName;
	const char* m_pBlock;
	int m_bVisible;
	bool m_bDrawMesh;
	float m_fBoundSize;
	const char* m_pNextToken;  // what the stage reads after the block
};

// The last column shows where loading stops. Without a visibility value the closing brace is
// itself consumed, so "next" follows; a visibility value ends the reading and leaves "}" for the
// stage. The word "on" counts as visibility 0, not as a display mesh.
const SBlockCase kBlockCases[] = {
    {"mesh and vectors only", "Xfile/ObjCube.x 0,0,0 0,0,0 1,1,1 } next", 1, false, 2.0f * std::sqrt(0.75f), "next"},
    {"invisible", "Xfile/ObjCube.x 0,0,0 0,0,0 1,1,1 0 } next", 0, false, 2.0f * std::sqrt(0.75f), "}"},
    {"display mesh", "Xfile/ObjCube.x 0,0,0 0,0,0 1,1,1 Xfile/ObjShow.x } next", 1, true, 2.0f * std::sqrt(0.75f),
     "next"},
    {"display mesh and invisible", "Xfile/ObjCube.x 0,0,0 0,0,0 1,1,1 Xfile/ObjShow.x 0 } next", 0, true,
     2.0f * std::sqrt(0.75f), "}"},
    {"visibility not a number", "Xfile/ObjCube.x 0,0,0 0,0,0 1,1,1 on } next", 0, false, 2.0f * std::sqrt(0.75f), "}"},
    {"bound from the largest scale", "Xfile/ObjRadius2.x 0,0,0 0,0,0 1,3,2 } next", 1, false, 12.0f, "next"},
    {"missing mesh has no size", "Xfile/NoSuchMesh.x 0,0,0 0,0,0 1,1,1 } next", 1, false, 0.0f, "next"},
};

TEST_F(CObjectLoad, ReadsItsBlock) {
	for (const SBlockCase& c : kBlockCases) {
		SCOPED_TRACE(c.m_pName);
		CObjectList list;
		CObject& object = *new CObject;  // the list owns it once loaded
		EXPECT_EQ(LoadFrom(c.m_pBlock, &object, &list), &object);
		ASSERT_EQ(list.size(), 1u);
		EXPECT_EQ(list[0], &object);
		EXPECT_EQ(object.m_bVisible, c.m_bVisible);
		EXPECT_EQ(object.m_bCollide, 1);
		EXPECT_EQ(object.m_pDrawMesh != nullptr, c.m_bDrawMesh);
		// The bound comes from the main mesh even when a smaller display mesh is drawn. For the
		// radius 2 mesh scaled 1,3,2 it is 2 * 2 * 3 = 12.
		EXPECT_NEAR(object.m_fBoundSize, c.m_fBoundSize, 1e-4f);
		EXPECT_EQ(m_Reader.GetString(), c.m_pNextToken);
		m_Reader.Close();
	}
}

TEST_F(CObjectLoad, PlacesTheMeshByItsVectors) {
	CObjectList list;
	CObject& object = *new CObject;  // the list owns it once loaded
	// The scale is given as a single number here. The point (1, 0, 0) becomes (2, 0, 0), yaws to
	// (0, 0, -2) and lands at (1, 2, 1).
	LoadFrom("Xfile/ObjCube.x 1,2,3 0,90,0 2 }", &object, &list);
	ExpectNear(Vec3TransformCoord({1, 0, 0}, object.m_matWorld), {1, 2, 1});
	EXPECT_EQ(object.m_pMesh, m_Services.m_Meshes.GetMesh("Xfile/ObjCube.x"));
}

TEST_F(CObjectLoad, DrawsTheDisplayMeshInsteadOfTheMainOne) {
	CObjectList list;
	CObject& object = *new CObject;  // the list owns it once loaded
	LoadFrom("Xfile/ObjCube.x 4,0,0 0,0,0 1,1,1 Xfile/ObjShow.x }", &object, &list);
	CTestDevice device;
	object.Draw(&device);
	// Without this check the loop would pass on an object that drew nothing.
	ASSERT_FALSE(device.m_Subsets.empty());
	for (const auto& draw : device.m_Subsets) {
		EXPECT_EQ(draw.m_pMesh, object.m_pDrawMesh->m_pXMesh.get());
		EXPECT_EQ(draw.m_matWorld._41, 4.0f);
	}
}

TEST_F(CObjectLoad, InvisibleOrMeshlessObjectsDrawNothing) {
	const char* blocks[] = {"Xfile/ObjCube.x 0,0,0 0,0,0 1,1,1 0 }", "Xfile/NoSuchMesh.x 0,0,0 0,0,0 1,1,1 }"};
	for (const char* block : blocks) {
		SCOPED_TRACE(block);
		CObjectList list;
		CObject& object = *new CObject;  // the list owns it once loaded
		LoadFrom(block, &object, &list);
		CTestDevice device;
		object.Draw(&device);
		EXPECT_TRUE(device.m_Events.empty());
		m_Reader.Close();
	}
}

TEST(GimmickBase, KeepsTheLastHit) {
	CGimmickBase gimmick;
	EXPECT_EQ(gimmick.m_bHit, 0);
	gimmick.ReceiveHit(HIT_WATER, {1, 2, 3}, {0, 0, 1});
	EXPECT_EQ(gimmick.m_nHitKind, HIT_WATER);
	EXPECT_EQ(gimmick.m_vHitPos, CVector3(1, 2, 3));
	EXPECT_EQ(gimmick.m_vHitDir, CVector3(0, 0, 1));
	EXPECT_EQ(gimmick.m_bHit, 1);
}

TEST(GimmickBase, DriveDoesNothing) {
	CGimmickBase gimmick;
	gimmick.m_bOn = 1;
	EXPECT_EQ(gimmick.Drive(1, 2.5f), 0);
	EXPECT_EQ(gimmick.m_bOn, 1);
	EXPECT_EQ(gimmick.m_bHit, 0);
}

// Writes its name into a shared log when it is destroyed.
class CLoggedObject : public CObject {
public:
	// The log is borrowed and written to in the destructor, so it must outlive the object; tests
	// declare it before the list.
	CLoggedObject(std::vector<std::string>* log, std::string name) : m_pLog(log), m_Name(std::move(name)) {}
	~CLoggedObject() override { m_pLog->push_back(m_Name); }
	std::vector<std::string>* m_pLog;
	std::string m_Name;
};

TEST(ObjectList, OwnsItsObjectsAndDestroysThemInListOrder) {
	std::vector<std::string> log;
	// Plain copies of the pointers, for comparing while the list lives. Once the inner scope ends
	// they dangle and must not be followed.
	std::vector<CObject*> added;
	{
		CObjectList list;
		for (const char* name : {"floor", "door", "switch"}) {
			added.push_back(new CLoggedObject(&log, name));
			AddToObjectList(&list, added.back());
		}
		ASSERT_EQ(list.size(), 3u);
		EXPECT_FALSE(list.empty());
		std::vector<CObject*> walked;
		for (CObject* object : list) walked.push_back(object);
		EXPECT_EQ(walked, added);
		for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], added[i]);
		const CObjectList* view = &list;
		EXPECT_EQ(std::find(view->begin(), view->end(), added[1]), std::next(view->begin()));
		EXPECT_TRUE(log.empty());
	}
	EXPECT_EQ(log, (std::vector<std::string>{"floor", "door", "switch"}));

	CObjectList list;
	AddToObjectList(&list, new CLoggedObject(&log, "again"));
	log.clear();
	DeleteObjects(&list);
	EXPECT_EQ(log, std::vector<std::string>{"again"});
	EXPECT_TRUE(list.empty());
}

// A null entry is accepted and passed over, so two gimmicks and one null give 2 deaths. Emptying
// the list is what makes the second call harmless: no pointer is left to delete twice.
TEST(ObjectList, DeleteObjectsDestroysEachOnceAndEmpties) {
	int deaths = 0;
	CObjectList list;
	AddToObjectList(&list, new CCountedGimmick(&deaths));
	AddToObjectList(&list, nullptr);
	AddToObjectList(&list, new CCountedGimmick(&deaths));
	AddToObjectList(nullptr, nullptr);
	DeleteObjects(&list);
	EXPECT_EQ(deaths, 2);
	EXPECT_TRUE(list.empty());
	DeleteObjects(&list);
	EXPECT_EQ(deaths, 2);
}

}  // namespace
