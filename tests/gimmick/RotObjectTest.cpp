/*
 * Checks that a rotating object turns in place by a fixed step per frame while its flag is on, up
 * to a limit of frames. Each test loads a block, switches the flag by hand, steps frames and
 * compares the world matrix with one built directly from the expected total turn. The frame
 * counter is checked beside it, since it is what ends the turning.
 */
#include "gimmick/RotObject.h"

#include <string>

#include "GimmickWorld.h"
#include "data/TextReader.h"

using namespace gimmickworld;

namespace {

void ExpectMatrixNear(const CMatrix& got, const CMatrix& want) {
	for (int i = 0; i < 4; ++i) {
		for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], want.m[i][j], 1e-4f) << "row " << i << " column " << j;
	}
}

// The loaded matrix turned in the object's own space: turn first, then the placement.
CMatrix Turned(CVector3 turn, CVector3 position, CVector3 rotation, CVector3 scale) {
	// Built with one turn by the whole angle, so a match also shows that the many small steps add
	// up without drifting beyond the tolerance.
	CMatrix placed;
	BuildWorldMatrix(&placed, position, rotation, scale);
	PreRotate(&placed, turn.x, turn.y, turn.z);
	return placed;
}

class RotObject : public CGimmickStage {};

TEST_F(RotObject, TurnsAboutItsOwnOriginUpToItsFrameLimit) {
	struct SCase {
		const char* m_pName;
		const char* m_pStepAndLimit;
		CVector3 m_vPos, m_vRot, m_vScale;
		int m_nFrames;
		CVector3 m_vTurned;  // degrees, applied before the loaded placement
		int m_nRotFrame;
	};
	// The total turn is the step times the frames counted: 2 degrees by 45 gives 90, and 1.6 by 50
	// gives 80. The counter stops at the limit, so 80 frames still read 45, while a limit of 0
	// lets it run on to 100.
	const SCase cases[] = {
	    {"2 degrees of yaw for 45 frames is a quarter turn", "0,2,0 45", {3, 1, -2}, {}, {1, 1, 1}, 45, {0, 90, 0}, 45},
	    {"and then it stops", "0,2,0 45", {3, 1, -2}, {}, {1, 1, 1}, 80, {0, 90, 0}, 45},
	    {"a limit of 0 turns for as long as it is on", "0,2,0 0", {3, 1, -2}, {}, {1, 1, 1}, 100, {0, 200, 0}, 100},
	    {"a lid pitches about its hinge inside its loaded turn and scale",
	     "1.6,0,0 50",
	     {0, 1.35f, 5},
	     {0, 90, 0},
	     {2, 1, 1},
	     50,
	     {80, 0, 0},
	     50},
	    {"a negative limit never turns", "0,2,0 -3", {}, {}, {1, 1, 1}, 10, {0, 0, 0}, 0},
	};
	auto text = [](CVector3 v) { return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z); };
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		Load(std::string("CRotObject{ ") + c.m_pStepAndLimit + " Xfile/Box.x " + text(c.m_vPos) + " " + text(c.m_vRot) +
		     " " + text(c.m_vScale) + " 0 }");
		CRotObject* rot = Find<CRotObject>();
		ASSERT_NE(rot, nullptr);
		rot->m_bOn = 1;
		Frames(c.m_nFrames);
		ExpectMatrixNear(rot->m_matWorld, Turned(c.m_vTurned, c.m_vPos, c.m_vRot, c.m_vScale));
		EXPECT_EQ(rot->m_nRotFrame, c.m_nRotFrame);
		const CVector3 at = PositionOf(rot->m_matWorld);
		// A turn about the world's origin would swing the object away from its loaded place.
		EXPECT_NEAR(Vec3Length(at - c.m_vPos), 0.0f, 1e-4f) << "it turns in place";
	}
}

TEST_F(RotObject, PausesWhileOffAndResumesUpToTheLimit) {
	Load("CRotObject{ 0,0,3 20 Xfile/Box.x 0,0,0 0,0,0 1 0 }");
	CRotObject* rot = Find<CRotObject>();
	Frames(5);
	EXPECT_EQ(rot->m_nRotFrame, 0) << "it waits for its flag";
	rot->m_bOn = 1;
	Frames(8);
	rot->m_bOn = 0;
	Frames(30);
	ExpectMatrixNear(rot->m_matWorld, Turned({0, 0, 24}, {}, {}, {1, 1, 1}));
	// Eight steps of 3 degrees made 24. The count resumes at 8, so 12 of these 30 frames turn it,
	// adding 36 to end at 60.
	rot->m_bOn = 1;
	Frames(30);
	ExpectMatrixNear(rot->m_matWorld, Turned({0, 0, 60}, {}, {}, {1, 1, 1}));
	EXPECT_EQ(rot->m_nRotFrame, 20);
}

TEST_F(RotObject, PublishesItsFlagWhenTheLastValueIsNonzero) {
	// Any nonzero value should publish, which is why 7 is tried beside 1.
	for (const char* publish : {"0", "1", "7"}) {
		SCOPED_TRACE(publish);
		DeleteObjects(&m_Objects);
		OpenBlock(m_Root, m_Reader, std::string("0,1,0 0 Xfile/Box.x 0,0,0 0,0,0 1 ") + publish + " }");
		CLoadContext load{&m_Reader, &m_Objects, &m_nClearFlag};
		CObject* made = CreateStageObject(m_Services, load, "CRotObject{");
		// Still the stage's clear flag when nothing was published, otherwise the object's own.
		int* slot = load.m_pLinkSlot;
		m_Reader.Close();
		CRotObject* rot = dynamic_cast<CRotObject*>(made);
		ASSERT_NE(rot, nullptr);
		EXPECT_EQ(slot, std::string(publish) == "0" ? &m_nClearFlag : &rot->m_bOn);
		EXPECT_EQ(m_Objects.size(), 1u);
		EXPECT_NE(rot->m_fBoundSize, 0.0f);
	}
}

}  // namespace
