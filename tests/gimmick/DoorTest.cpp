/*
 * Loads doors from text blocks and follows them from closed to open through the world matrices of
 * their two leaves, their flag and the calls their sound port records. Loading makes the door and
 * its second leaf, then plays and stops the sound once, so tests that watch later sound clear the
 * record after loading. Raising m_bOn drives the opening, and running frames carries it on. The
 * remaining tests cover flag publishing, keyword matching, loading without an object list and the
 * release of sounds.
 */
#include "gimmick/Door.h"
#include "gimmick/KeyDoor.h"
#include "gimmick/Torch.h"

#include <cmath>

#include "gimmick/GimmickWorld.h"
#include "platform/Console.h"

using namespace gimmickworld;

namespace {

using CDoorStage = CGimmickStage;

// Offset, first leaf, second leaf, position, rotation, scale, sound, publish.
const char kDoor[] = "CDoor{ 1,0,0 Xfile/Box.x Xfile/Square.x 5,0,5 0,0,0 1,1,1 Sound/Door.wav 0 }";

// Expected matrices come from the game's own builder, so a comparison tests the position, rotation
// and scale a leaf was given, not the matrix arithmetic. Rotations are in degrees.
CMatrix Placed(CVector3 position, CVector3 rotation, CVector3 scale) {
	CMatrix world;
	BuildWorldMatrix(&world, position, rotation, scale);
	return world;
}

void ExpectMatrixNear(const CMatrix& actual, const CMatrix& expected) {
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
}

// The hinges are the position plus and minus the offset: 5 + 1 = 6 and 5 - 1 = 4 in the first
// case, 10 + 1.75 and 10 - 1.75 in the second. The third case shows that neither rotation nor
// scale bends the offset: 2,1,0 stays 2,1,0 under 30 degrees and a scale of 1,2,3.
TEST_F(CDoorStage, LeavesPivotOnBothSidesOfTheCentre) {
	struct SCase {
		const char* m_pBlock;
		CVector3 m_vFirstHinge, m_vSecondHinge;
		CVector3 m_vRot, m_vScale;
	};
	const SCase cases[] = {
	    {"CDoor{ 1,0,0 Xfile/Box.x Xfile/Square.x 5,0,5 0,0,0 1,1,1 0 0 }", {6, 0, 5}, {4, 0, 5}, {0, 0, 0}, {1, 1, 1}},
	    // The offset is in the stage's axes: a door turned to stand along z is given an offset along z.
	    {"CDoor{ 0,0,1.75 Xfile/Box.x Xfile/Square.x -2.5,0,10 0,90,0 1,1,1 0 0 }",
	     {-2.5f, 0, 11.75f},
	     {-2.5f, 0, 8.25f},
	     {0, 90, 0},
	     {1, 1, 1}},
	    {"CDoor{ 2,1,0 Xfile/Box.x Xfile/Square.x 0,0,0 0,30,0 1,2,3 0 0 }",
	     {2, 1, 0},
	     {-2, -1, 0},
	     {0, 30, 0},
	     {1, 2, 3}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pBlock);
		Load(c.m_pBlock);
		// This must stop the test on failure, because the lines below index both objects.
		ASSERT_EQ(m_Objects.size(), 2u) << "the door and its second leaf";
		CDoor* door = Find<CDoor>();
		ASSERT_EQ(door, m_Objects[0]);
		EXPECT_EQ(door->m_pSecondLeaf, m_Objects[1]) << "the second leaf comes right after the door";
		EXPECT_EQ(dynamic_cast<CGimmickBase*>(m_Objects[1]), nullptr) << "the second leaf is plain scenery";
		ExpectMatrixNear(door->m_matWorld, Placed(c.m_vFirstHinge, c.m_vRot, c.m_vScale));
		ExpectMatrixNear(door->m_pSecondLeaf->m_matWorld, Placed(c.m_vSecondHinge, c.m_vRot, c.m_vScale));
		// The block names two different mesh files, so equal pointers would mean one file was used
		// for both leaves.
		EXPECT_NE(door->m_pMesh, door->m_pSecondLeaf->m_pMesh);
		// The first leaf's mesh sizes both: a unit cube's corner lies sqrt(0.75) from its centre.
		const float bound = 2.0f * std::sqrt(0.75f) * LargestComponent(c.m_vScale);
		// With scale 1,2,3 the largest component is 3, giving 2 * 0.8660 * 3, about 5.196, for
		// both leaves.
		EXPECT_FLOAT_EQ(door->m_fBoundSize, bound);
		EXPECT_FLOAT_EQ(door->m_pSecondLeaf->m_fBoundSize, bound);
		EXPECT_EQ(door->m_fOpenAngle, 0.0f);
		EXPECT_EQ(door->m_bOn, 0);
	}
}

TEST_F(CDoorStage, SoundIsPrimedToLoopAtTheSecondHingeOrMissing) {
	struct SCase {
		const char* m_pSound;
		bool m_bLoaded;
		// Tells a file that fails to load, which is still attempted, from the name 0, for which no
		// load is made.
		bool m_bLoadTried;
		const char* m_pConsole;
	};
	const SCase cases[] = {
	    {"Sound/Door.wav", true, true, ""},
	    {"Sound/Missing.wav", false, true, "DoorSoundLoadMiss\n"},
	    {"0", false, false, ""},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pSound);
		std::string console;
		m_World.m_Console.SetCapture(&console);
		Load(std::string("CDoor{ 1,0,0 Xfile/Box.x Xfile/Square.x 5,0,5 0,0,0 1,1,1 ") + c.m_pSound + " 0 }");
		// The capture points at a string local to this pass of the loop, so it is taken off before
		// the string goes away.
		m_World.m_Console.SetCapture(nullptr);
		EXPECT_EQ(console, c.m_pConsole);
		CDoor* door = Find<CDoor>();
		ASSERT_NE(door, nullptr);
		ASSERT_EQ(door->m_pSoundName.size(), 1u);
		EXPECT_EQ(door->m_pSoundName[0], c.m_pSound);
		EXPECT_EQ(door->m_bProximitySound, 0);
		EXPECT_EQ(m_Sound.Take(CRecordingSoundPort::OP_LOAD).size(), c.m_bLoadTried ? 1u : 0u);
		const std::vector<CRecordingSoundPort::SCall> plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
		if (!c.m_bLoaded) {
			EXPECT_EQ(door->m_pSoundID[0], -1);
			EXPECT_TRUE(plays.empty());
			continue;
		}
		// Take leaves the record as it was, so the total can still be checked after the two calls
		// above.
		ASSERT_EQ(m_Sound.m_Calls.size(), 3u) << "load, play, stop";
		EXPECT_EQ(m_Sound.m_Calls[1].m_nOp, CRecordingSoundPort::OP_PLAY);
		EXPECT_EQ(m_Sound.m_Calls[1].m_nValue, SOUND_LOOP);
		// The second hinge is 5 - 1 = 4 along x. Once the door is driven, the sound plays at the
		// centre instead, at 5,0,5.
		EXPECT_EQ(m_Sound.m_Calls[1].m_vPos, CVector3(4, 0, 5));
		EXPECT_EQ(m_Sound.m_Calls[2].m_nOp, CRecordingSoundPort::OP_STOP);
		EXPECT_EQ(m_Sound.m_Calls[2].m_nID, door->m_pSoundID[0]);
	}
}

TEST_F(CDoorStage, DrivenOnceTheLeavesSwingApartForThreeHundredFrames) {
	Load(kDoor);
	CDoor* door = Find<CDoor>();
	ASSERT_NE(door, nullptr);
	const int id = door->m_pSoundID[0];
	m_Sound.m_Calls.clear();
	door->m_bOn = 1;

	int frames = 0;
	// The limit of 1000 ends the loop if the angle ever stops growing.
	while (door->m_fOpenAngle < 90.0f && frames < 1000) {
		Frame();
		++frames;
		// The flag is still up even in the frame that reaches 90 degrees; it falls one frame
		// later.
		EXPECT_EQ(door->m_bOn, 1);
	}
	// 90 degrees in 300 frames is 0.3 a frame. Adding that step in floats ends slightly above 90,
	// which is why the angle below is 90.00015.
	EXPECT_EQ(frames, 300);
	EXPECT_FLOAT_EQ(door->m_fOpenAngle, 90.00015f);
	// The loop starts from its beginning in the first frame, at the door's centre, and nothing stops it yet.
	ASSERT_EQ(m_Sound.m_Calls.size(), 1u);
	EXPECT_EQ(m_Sound.m_Calls[0].m_nOp, CRecordingSoundPort::OP_PLAY);
	EXPECT_EQ(m_Sound.m_Calls[0].m_nID, id);
	EXPECT_EQ(m_Sound.m_Calls[0].m_nValue, SOUND_LOOP);
	EXPECT_EQ(m_Sound.m_Calls[0].m_vPos, CVector3(5, 0, 5));

	Frame();  // the 301st
	EXPECT_EQ(door->m_bOn, 0);
	ASSERT_EQ(m_Sound.m_Calls.size(), 2u);
	EXPECT_EQ(m_Sound.m_Calls[1].m_nOp, CRecordingSoundPort::OP_STOP);
	EXPECT_EQ(m_Sound.m_Calls[1].m_nID, id);

	// Each leaf turned about its own hinge, in opposite senses: the free edges (the cube's faces towards the
	// centre) now stand on the far side of the door line, the hinges where they were.
	const float angle = door->m_fOpenAngle;
	ExpectMatrixNear(door->m_matWorld, Placed({6, 0, 5}, {0, angle, 0}, {1, 1, 1}));
	ExpectMatrixNear(door->m_pSecondLeaf->m_matWorld, Placed({4, 0, 5}, {0, -angle, 0}, {1, 1, 1}));
	// At a quarter turn the mesh point -1,0,0 goes to 0,0,1, and the hinge at 6,0,5 carries it to
	// 6,0,6. The other leaf turns the opposite way, so its point 1,0,0 also lands at z = 6.
	ExpectNear(Vec3TransformCoord(CVector3(-1, 0, 0), door->m_matWorld), CVector3(6, 0, 6), 1e-4f);
	ExpectNear(Vec3TransformCoord(CVector3(1, 0, 0), door->m_pSecondLeaf->m_matWorld), CVector3(4, 0, 6), 1e-4f);

	// These are copies, so the later frames are compared with the open pose itself and not with a
	// matrix that might have moved along.
	const CMatrix first = door->m_matWorld, second = door->m_pSecondLeaf->m_matWorld;
	Frames(50);
	EXPECT_EQ(door->m_matWorld, first) << "it stays open";
	door->m_bOn = 1;  // raised again by its switch
	Frame();
	EXPECT_EQ(door->m_bOn, 0);
	EXPECT_EQ(door->m_matWorld, first);
	EXPECT_EQ(door->m_pSecondLeaf->m_matWorld, second);
	EXPECT_EQ(m_Sound.m_Calls.back().m_nOp, CRecordingSoundPort::OP_STOP);
	// The record was last cleared before the opening, so the one play is the one from its first
	// frame.
	EXPECT_EQ(m_Sound.Take(CRecordingSoundPort::OP_PLAY).size(), 1u) << "the loop never starts again";
}

// Twenty frames follow each hit. Had either hit started the door, it would have turned by about 6
// degrees and begun its loop.
TEST_F(CDoorStage, OnlyItsFlagOpensIt) {
	Load(kDoor);
	CDoor* door = Find<CDoor>();
	ASSERT_NE(door, nullptr);
	const CMatrix closed = door->m_matWorld;
	m_Sound.m_Calls.clear();
	door->ReceiveHit(HIT_TOUCH, CVector3(5, 0, 4), CVector3(0, 0, 1));
	Frames(20);
	door->ReceiveHit(HIT_WATER, CVector3(5, 0, 4), CVector3(0, 0, 1));
	Frames(20);
	EXPECT_EQ(door->m_fOpenAngle, 0.0f);
	EXPECT_EQ(door->m_matWorld, closed);
	EXPECT_TRUE(m_Sound.m_Calls.empty());
}

TEST_F(CDoorStage, PublishesItsFlagOnlyWhenAsked) {
	struct SCase {
		const char* m_pValue;
		bool m_bPublished;
	};
	// Any value other than zero publishes, negative ones included. Leading digits count, so 7x
	// reads as 7, while x and a closing brace in the value's place read as 0.
	const SCase cases[] = {{"0", false}, {"1", true}, {"-2", true}, {"7x", true}, {"x", false}, {"}", false}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pValue);
		// The text starts after the keyword, which is handed to the factory separately. Building
		// the context by hand lets the test see which slot the load leaves behind.
		OpenBlock(m_Root, m_Reader,
		          std::string("1,0,0 Xfile/Box.x Xfile/Square.x 5,0,5 0,0,0 1,1,1 0 ") + c.m_pValue + " }");
		CLoadContext load{&m_Reader, &m_Objects, &m_nClearFlag};
		CObject* created = CreateStageObject(m_Services, load, "CDoor{");
		CDoor* door = dynamic_cast<CDoor*>(created);
		ASSERT_NE(door, nullptr);
		EXPECT_EQ(load.m_pLinkSlot, c.m_bPublished ? &door->m_bOn : &m_nClearFlag);
		m_Reader.Close();
		DeleteObjects(&m_Objects);
	}
}

// A key door also answers to the search for CDoor, being derived from it, hence two true columns
// for one object. In the last row a space before the brace, a doubled brace and a missing brace
// each keep the word from matching.
TEST_F(CDoorStage, TheFactoryMakesEachClassByItsWholeKeyword) {
	struct SCase {
		const char* m_pBlocks;
		size_t m_nObjects;
		bool m_bDoor, m_bKeyDoor, m_bTorch;
	};
	const SCase cases[] = {
	    {kDoor, 2, true, false, false},
	    {"CKeyDoor{ 1,0,0 Xfile/Box.x Xfile/Box.x 0,0,0 0,0,0 1,1,1 0 0 0 }", 1, true, true, false},
	    {"CTorch{ Xfile/Square.x Xfile/Box.x 0,0,0 0,0,0 1,1,1 }", 1, false, false, true},
	    {"CDoor { 1,0,0 Xfile/Box.x Xfile/Square.x 5,0,5 0,0,0 1,1,1 0 0 } CKeyDoor{{ CTorch", 0, false, false, false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pBlocks);
		Load(c.m_pBlocks);
		EXPECT_EQ(m_Objects.size(), c.m_nObjects);
		EXPECT_EQ(Find<CDoor>() != nullptr, c.m_bDoor);
		EXPECT_EQ(Find<CKeyDoor>() != nullptr, c.m_bKeyDoor);
		EXPECT_EQ(Find<CTorch>() != nullptr, c.m_bTorch);
	}
}

TEST_F(CDoorStage, WithoutAListNothingIsReadOrMade) {
	OpenBlock(m_Root, m_Reader, "1,0,0 Xfile/Box.x Xfile/Square.x 5,0,5 0,0,0 1,1,1 Sound/Door.wav 1 }");
	CDoor door;
	// The null list makes Load return before it reads a token, changes the link slot or touches
	// the sound port.
	CLoadContext load{&m_Reader, nullptr, &m_nClearFlag};
	EXPECT_EQ(door.Load(m_Services, load), nullptr);
	EXPECT_EQ(load.m_pLinkSlot, &m_nClearFlag);
	EXPECT_EQ(door.m_pSecondLeaf, nullptr);
	EXPECT_TRUE(m_Sound.m_Calls.empty());
	EXPECT_EQ(m_Reader.GetString(), "1,0,0") << "the block is left unread";
	door.m_bOn = 1;
	door.Update();  // a door that never loaded has no sound to start
	EXPECT_FALSE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty());
	// The play request still goes out, carrying the id -1 of a sound that was not loaded.
	EXPECT_EQ(m_Sound.Take(CRecordingSoundPort::OP_PLAY)[0].m_nID, -1);
}

TEST_F(CDoorStage, DestroyingTheStageReleasesTheSoundAndBothLeavesOnce) {
	Load(kDoor + std::string(" ") + kDoor);
	ASSERT_EQ(m_Objects.size(), 4u);
	// The ids are read now because the doors are gone once the list is deleted.
	const int first = Find<CDoor>(0)->m_pSoundID[0];
	const int second = Find<CDoor>(1)->m_pSoundID[0];
	EXPECT_NE(first, second) << "each door loads a sound of its own";
	m_Sound.m_Calls.clear();
	DeleteObjects(&m_Objects);
	const std::vector<CRecordingSoundPort::SCall> released = m_Sound.Take(CRecordingSoundPort::OP_RELEASE);
	// Four objects but two releases: the second leaves hold no sound, and the doors release theirs
	// in list order.
	ASSERT_EQ(released.size(), 2u);
	EXPECT_EQ(released[0].m_nID, first);
	EXPECT_EQ(released[1].m_nID, second);
}

}  // namespace
