/*
 * Fires rays at meshes placed in the world and checks the distance, object index, face and normal
 * that come back, then checks that a hit reaches the object it names. The fixture writes its
 * meshes to a content root, loads them and gives the tests one list to fill; single-object queries
 * take the object itself, nearest-hit queries walk the list. A distance of 0 stands for a miss,
 * paired with index -1 in the list queries. Tests that set the bound size to 0 switch off the
 * early skip, so the result comes from the mesh.
 */
#include <cmath>

#include "object/Collision.h"
#include "object/TestWorld.h"
#include "resource/MeshManager.h"

using namespace testworld;

namespace {

// Objects placed by hand on meshes written for the test: a unit cube, a square facing -z and a wedge
// whose one face leans at 45 degrees.
class CCollision : public testing::Test {
protected:
	void SetUp() override {
		m_Root.Write("Xfile/RayCube.x", CubeText(1.0f));
		m_Root.Write("Xfile/RaySquare.x", SquareText(2.0f));
		// One triangle through (1,0,0), (0,1,0) and (0,1,1)-ish: its face normal is (1,1,0)/sqrt 2.
		m_Root.Write("Xfile/RayWedge.x", MeshText({{1, 0, -1}, {0, 1, -1}, {0, 1, 1}, {1, 0, 1}}, {0, 1, 2, 0, 2, 3}));
		m_pCube = m_Services.m_Meshes.GetMesh("Xfile/RayCube.x");
		m_pSquare = m_Services.m_Meshes.GetMesh("Xfile/RaySquare.x");
		m_pWedge = m_Services.m_Meshes.GetMesh("Xfile/RayWedge.x");
	}

	// Placed like a stage object: bound size from the radius and the largest scale.
	CObject* Add(CMeshData* mesh, CVector3 position, CVector3 rotation = {0, 0, 0}, CVector3 scale = {1, 1, 1}) {
		// The list takes ownership of the object, so tests use the returned pointer to adjust or
		// query it and never delete it.
		CObject* object = new CObject;
		object->m_pMesh = mesh;
		BuildWorldMatrix(&object->m_matWorld, position, rotation, scale);
		// A cube of side 1 has radius sqrt(0.75), so at scale 1 its bound is about 1.732, and
		// scale 2 doubles that. A ray starting farther than this from the centre is skipped.
		object->m_fBoundSize = 2.0f * MeshRadius(mesh) * LargestComponent(scale);
		AddToObjectList(&m_List, object);
		return object;
	}

	// Members are destroyed in reverse order, so the list deletes its objects before the services
	// that loaded their meshes go away.
	CContentRoot m_Root;
	CTestServices m_Services;
	CMeshData* m_pCube = nullptr;
	CMeshData* m_pSquare = nullptr;
	CMeshData* m_pWedge = nullptr;
	CObjectList m_List;
};

TEST_F(CCollision, UnitCubeIsSkippedFromOutsideItsBound) {
	CObject* cube = Add(m_pCube, {0, 0, 0});
	EXPECT_NEAR(cube->m_fBoundSize, 2.0f * std::sqrt(0.75f), 1e-5f);
	const CVector3 forward(0, 0, 1);
	const CVector3 near(0, 0, -1.5f);
	const CVector3 far(0, 0, -5);
	EXPECT_NEAR(RayHitObject(cube, &near, &forward, nullptr, nullptr), 1.0f, 1e-5f);
	EXPECT_EQ(RayHitObject(cube, &far, &forward, nullptr, nullptr), 0.0f);

	EXPECT_NEAR(RayHitObject(cube, &far, &forward, nullptr, nullptr, BOUND_CHECK_OFF), 4.5f, 1e-5f);
}

// The start's distance from the centre is compared with the bound, and equality still counts as
// inside: at distance 3 a bound of 2.999 skips the cube, 3.0 does not. A bound of 0 means no
// limit.
TEST_F(CCollision, BoundSizeDecidesWhetherTheMeshIsTested) {
	struct SCase {
		const char* m_pName;
		float m_fBound;
		float m_fExpected;
	};
	// The ray starts exactly 3 from the cube's centre and reaches its face after 2.5.
	const SCase cases[] = {
	    {"origin beyond the bound", 2.999f, 0.0f},
	    {"origin exactly on the bound", 3.0f, 2.5f},
	    {"bound 0 is never skipped", 0.0f, 2.5f},
	    {"origin inside the bound", 10.0f, 2.5f},
	};
	CObject* cube = Add(m_pCube, {0, 0, 0});
	const CVector3 origin(0, 0, -3);
	const CVector3 forward(0, 0, 1);
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		cube->m_fBoundSize = c.m_fBound;
		EXPECT_NEAR(RayHitObject(cube, &origin, &forward, nullptr, nullptr), c.m_fExpected, 1e-5f);
	}
}

TEST_F(CCollision, CollideOffIsNeverHit) {
	CObject* cube = Add(m_pCube, {0, 0, 0});
	cube->m_bCollide = 0;
	cube->m_fBoundSize = 0.0f;
	const CVector3 origins[] = {{0, 0, -1.5f}, {0, 0, 0}, {0, 3, 0}};
	const CVector3 directions[] = {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}};
	for (int i = 0; i < 3; ++i) EXPECT_EQ(RayHitObject(cube, &origins[i], &directions[i], nullptr, nullptr), 0.0f);
	int index = 7;
	EXPECT_EQ(RayNearestHit(&m_List, &origins[0], &directions[0], &index, nullptr, nullptr), 0.0f);
	EXPECT_EQ(index, -1);
}

// The result is the t in origin + t * direction, in world space. At scale 2 the near face stands
// at z = -1, so from z = -3 a direction of length 1 gives 2.0 and one of length 2 gives 1.0.
TEST_F(CCollision, DistanceIsTheWorldRayParameter) {
	struct SCase {
		const char* m_pName;
		CVector3 m_vPosition;
		CVector3 m_vScale;
		CVector3 m_vDirection;
		float m_fExpected;
	};
	const SCase cases[] = {
	    {"scale 2 gives the world distance", {0, 0, 0}, {2, 2, 2}, {0, 0, 1}, 2.0f},
	    {"a longer direction gives a smaller t", {0, 0, 0}, {2, 2, 2}, {0, 0, 2}, 1.0f},
	    {"moved object", {0, 0, 1}, {1, 1, 1}, {0, 0, 1}, 3.5f},
	    {"squashed along the ray", {0, 0, 0}, {1, 1, 0.5f}, {0, 0, 1}, 2.75f},
	};
	const CVector3 origin(0, 0, -3);
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		CObject* cube = Add(m_pCube, c.m_vPosition, {0, 0, 0}, c.m_vScale);
		cube->m_fBoundSize = 0.0f;
		EXPECT_NEAR(RayHitObject(cube, &origin, &c.m_vDirection, nullptr, nullptr), c.m_fExpected, 1e-4f);
	}
}

TEST_F(CCollision, NormalsAreInWorldSpace) {
	struct SCase {
		const char* m_pName;
		CMeshData** m_ppMesh;
		CVector3 m_vRotation;
		CVector3 m_vScale;
		CVector3 m_vOrigin;
		CVector3 m_vDirection;
		float m_fDistance;
		CVector3 m_vNormal;
	};
	const float k = 1.0f / std::sqrt(2.0f);
	// Stretching x by 2 turns the wedge's normal direction (1, 1, 0) into (2, 1, 0), whose length
	// is sqrt(5); l brings that back to unit length.
	const float l = 1.0f / std::sqrt(5.0f);
	const SCase cases[] = {
	    {"square as built", &m_pSquare, {0, 0, 0}, {1, 1, 1}, {0, 0, -3}, {0, 0, 1}, 3.0f, {0, 0, -1}},
	    {"square turned 90 about Y", &m_pSquare, {0, 90, 0}, {1, 1, 1}, {-3, 0, 0}, {1, 0, 0}, 3.0f, {-1, 0, 0}},
	    {"square pitched 90 about X", &m_pSquare, {90, 0, 0}, {1, 1, 1}, {0, 3, 0}, {0, -1, 0}, 3.0f, {0, 1, 0}},
	    {"leaning face", &m_pWedge, {0, 0, 0}, {1, 1, 1}, {3, 0.5f, 0}, {-1, 0, 0}, 2.5f, {k, k, 0}},
	    // The world matrix itself carries the normal: it leans with the stretched face direction.
	    {"leaning face stretched", &m_pWedge, {0, 0, 0}, {2, 1, 1}, {3, 0.5f, 0}, {-1, 0, 0}, 2.0f, {2 * l, l, 0}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		CObject* object = Add(*c.m_ppMesh, {0, 0, 0}, c.m_vRotation, c.m_vScale);
		object->m_fBoundSize = 0.0f;
		// Both meshes have two triangles, so 99 cannot pass for a face that was written. The rays
		// meet the diagonal the two triangles share, so either index is accepted.
		uint32_t face = 99;
		CVector3 normal;
		EXPECT_NEAR(RayHitObject(object, &c.m_vOrigin, &c.m_vDirection, &face, &normal), c.m_fDistance, 1e-4f);
		EXPECT_LT(face, 2u);
		ExpectNear(normal, c.m_vNormal);
	}
}

// List order decides ties: a later object replaces the current hit when it is strictly nearer, as
// the third cube is with 0.75 against 1.0.
TEST_F(CCollision, NearestHitKeepsTheEarlierOfEqualHits) {
	Add(m_pCube, {0, 0, 0});
	Add(m_pCube, {0, 0, 0});
	const CVector3 origin(0, 0, -1.5f);
	const CVector3 forward(0, 0, 1);
	int index = -7;
	int face = -7;
	CVector3 normal;
	EXPECT_NEAR(RayNearestHit(&m_List, &origin, &forward, &index, &face, &normal), 1.0f, 1e-5f);
	EXPECT_EQ(index, 0);
	EXPECT_GE(face, 0);
	EXPECT_NEAR(std::fabs(normal.z), 1.0f, 1e-5f);

	Add(m_pCube, {0, 0, -0.25f});
	EXPECT_NEAR(RayNearestHit(&m_List, &origin, &forward, &index, nullptr, nullptr), 0.75f, 1e-5f);
	EXPECT_EQ(index, 2) << "a strictly nearer later object wins";
	EXPECT_NEAR(RayNearestDistance(&m_List, &origin, &forward), 0.75f, 1e-5f);
}

TEST_F(CCollision, NothingHitGivesTheMissValues) {
	Add(m_pCube, {0, 0, 0});
	Add(m_pCube, {5, 0, 0})->m_bCollide = 0;
	const CVector3 origin(0, 0, -1.5f);
	const CVector3 away(0, 0, -1);
	int index = 3;
	int face = 3;
	CVector3 normal(1, 1, 1);
	EXPECT_EQ(RayNearestHit(&m_List, &origin, &away, &index, &face, &normal), 0.0f);
	EXPECT_EQ(index, -1);
	EXPECT_EQ(face, -1);
	EXPECT_EQ(normal, CVector3(0, 0, 0));
	EXPECT_EQ(RayNearestDistance(&m_List, &origin, &away), 0.0f);

	CObjectList empty;
	index = 3;
	EXPECT_EQ(RayNearestHit(&empty, &origin, &away, &index, nullptr, nullptr), 0.0f);
	EXPECT_EQ(index, -1);
}

// The ray starts on the square's own plane, so the true distance is 0, the same value that stands
// for a miss. Callers cannot tell the two apart, and the index comes back as -1 too.
TEST_F(CCollision, HitAtTheOriginReadsAsAMiss) {
	CObject* square = Add(m_pSquare, {0, 0, 0});
	const CVector3 onSurface(0, 0, 0);
	const CVector3 forward(0, 0, 1);
	EXPECT_EQ(RayHitObject(square, &onSurface, &forward, nullptr, nullptr), 0.0f);
	int index = 5;
	EXPECT_EQ(RayNearestHit(&m_List, &onSurface, &forward, &index, nullptr, nullptr), 0.0f);
	EXPECT_EQ(index, -1);
}

TEST_F(CCollision, MeshThatFailedToLoadIsNeverHit) {
	CObject* ghost = Add(m_Services.m_Meshes.GetMesh("Xfile/NoSuchRayMesh.x"), {0, 0, 0});
	// Radius 0 gives bound 0, which switches the distance skip off, so the miss below has to come
	// from the mesh query.
	EXPECT_EQ(ghost->m_fBoundSize, 0.0f);
	const CVector3 origin(0, 0, -1);
	const CVector3 forward(0, 0, 1);
	EXPECT_EQ(RayHitObject(ghost, &origin, &forward, nullptr, nullptr), 0.0f);
}

// A zero scale on a single axis already makes the world matrix singular, so no inverse exists to
// take a ray into mesh space. The answer must still be a plain miss.
TEST_F(CCollision, ObjectFlattenedToNothingIsNeverHit) {
	struct SCase {
		const char* m_pName;
		CVector3 m_vScale;
	};
	const SCase cases[] = {
	    {"no scale at all", {0, 0, 0}},
	    {"flat in y", {1, 0, 1}},
	    {"flat along the ray", {1, 1, 0}},
	};
	// The cube stands at (5, 0, 0); the rays pass through the world's origin and through the cube's place.
	const CVector3 throughOrigin(0, 0, -3);
	const CVector3 throughCube(5, 0, -3);
	const CVector3 forward(0, 0, 1);
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		CObject* flat = Add(m_pCube, {5, 0, 0}, {0, 0, 0}, c.m_vScale);
		flat->m_fBoundSize = 0.0f;
		EXPECT_EQ(RayHitObject(flat, &throughOrigin, &forward, nullptr, nullptr), 0.0f);
		EXPECT_EQ(RayHitObject(flat, &throughCube, &forward, nullptr, nullptr), 0.0f);
	}
}

// The camera's rays: a cube 5 ahead, whose bound the ray starts outside of, a see-through cube right in front,
// and a cube 100 wide round everything, the way a sky surrounds a stage.
TEST_F(CCollision, ViewRaysMeetWhatTheyPassWithinTheirLengthAndLookThroughWhatDoesNotBlockTheView) {
	Add(m_pCube, {0, 0, 5});
	CObject* clear = Add(m_pCube, {0, 0, 1.5f});
	clear->m_bBlocksView = 0;
	Add(m_pCube, {0, 0, 0}, {0, 0, 0}, {100, 100, 100});
	// This is the distance from the centre to the nearest face. Scaled by 100 it becomes 50, so a
	// ray of length 3 ends well short of the surface and one of length 60 meets it.
	EXPECT_NEAR(m_pCube->m_fInnerRadius, 0.5f, 1e-6f);
	struct SCase {
		const char* m_pName;
		CVector3 m_vDirection;
		float m_fLength;
		float m_fExpected;
		int m_nIndex;
	};
	const SCase cases[] = {
	    {"the far cube, past the see-through one", {0, 0, 1}, 6.0f, 4.5f, 0},
	    {"the far cube beyond the length", {0, 0, 1}, 4.0f, 0.0f, -1},
	    {"the surrounding cube beyond a short ray", {0, 1, 0}, 3.0f, 0.0f, -1},
	    {"the surrounding cube within a long one", {0, 1, 0}, 60.0f, 50.0f, 2},
	};
	const CVector3 origin(0, 0, 0);
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		int index = 7;
		CVector3 normal(1, 1, 1);
		// Here the ray's length sets the limit, not the start's distance from the bound: the cube
		// at 5 is met after 4.5, and a length of 4 falls short of it.
		EXPECT_NEAR(RayNearestViewHit(&m_List, &origin, &c.m_vDirection, c.m_fLength, &index, &normal), c.m_fExpected,
		            1e-4f);
		EXPECT_EQ(index, c.m_nIndex);
		if (c.m_nIndex < 0) {
			EXPECT_TRUE(normal == CVector3(0, 0, 0));
		}
	}
	// This query ignores m_bBlocksView, so the see-through cube at 1.5 stops it at the near face,
	// 1.5 - 0.5 = 1.0.
	EXPECT_NEAR(RayNearestDistance(&m_List, &origin, &cases[0].m_vDirection), 1.0f, 1e-4f)
	    << "the body still meets what the camera looks through";
}

class CHitRecorder : public CObject {
public:
	void ReceiveHit(int kind, CVector3 point, CVector3 direction) override {
		++m_nCalls;
		m_nKind = kind;
		m_vPoint = point;
		m_vDirection = direction;
	}
	int m_nCalls = 0;
	int m_nKind = 0;
	CVector3 m_vPoint;
	CVector3 m_vDirection;
};

TEST(NotifyHit, TellsOnlyTheObjectAtTheIndex) {
	CObjectList list;
	AddToObjectList(&list, new CHitRecorder());
	AddToObjectList(&list, new CHitRecorder());
	CHitRecorder& first = *static_cast<CHitRecorder*>(list[0]);
	CHitRecorder& second = *static_cast<CHitRecorder*>(list[1]);
	// A missed query hands back -1, so a caller can pass the index on unchecked and no object is
	// told.
	NotifyHit(&list, -1, HIT_TOUCH, {1, 1, 1}, {0, 1, 0});
	EXPECT_EQ(first.m_nCalls + second.m_nCalls, 0);
	NotifyHit(&list, 1, HIT_TOUCH, {1, 2, 3}, {0, -1, 0});
	EXPECT_EQ(first.m_nCalls, 0);
	ASSERT_EQ(second.m_nCalls, 1);
	EXPECT_EQ(second.m_nKind, HIT_TOUCH);
	EXPECT_EQ(second.m_vPoint, CVector3(1, 2, 3));
	EXPECT_EQ(second.m_vDirection, CVector3(0, -1, 0));
}

}  // namespace
