// Stages driven hard: every object touched, walked into and watered every frame. Flags linked between
// gimmicks never outlive their owners: the stage changes while every kind of gimmick is moving (doors,
// levers, buttons, movers, turners, a key flying to the camera, a chest's lid, a pool filling, a wheel
// turning, a fire going out, the goal clearing), and an object taken out of the stage takes its links
// with it. Hand-edited blocks gone wrong load, play and go away without harm. The sanitizer run of
// these tests sees any write to a dead flag or past a block's end.
#include "gimmick/Door.h"
#include "gimmick/Key.h"
#include "gimmick/LeverSwitch.h"
#include "gimmick/MoveObject.h"
#include "gimmick/Switch.h"

#include <set>

#include "gimmick/GimmickWorld.h"
#include "view/SpriteManager.h"

using namespace gimmickworld;

namespace {

const char kButton[] =
    "CSwitch{ 1 0,-1,0 Xfile/Square.x Xfile/Box.x Xfile/Box.x -0.05 2,0,3 0,30,0 1,1,1 Sound/Click.wav }";
const char kDoor[] = "CDoor{ 1,0,0 Xfile/Box.x Xfile/Square.x 5,0,5 0,0,0 1,1,1 Sound/Door.wav 1 }";

// Every class, each publisher with a subscriber under it; the goal first, so that it raises the clear.
const char kEveryMotion[] =
    "CGoal{ SubGimmick{ CTreasureBox } Xfile/Box.x 0,0,8 0,180,0 4 Sound/Fanfare.wav 1 }\n"
    " SubGimmick{ Lid }\n Xfile/Square.x Xfile/Box.x 0,0.6,8.4 0,0,0 1 Sound/ChestOpen.wav 0 }\n"
    " 1.6,0,0 50 Xfile/Box.x 0,1.35,8.95 0,0,0 1 0\n}\n"
    "CDoor{ 1,0,0 Xfile/Box.x Xfile/Square.x 5,0,5 0,0,0 1,1,1 Sound/Door.wav 1 }\n"
    "CSwitch{ 1 0,-1,0 Xfile/Square.x Xfile/Box.x Xfile/Box.x -0.05 2,0,3 0,30,0 1,1,1 Sound/Click.wav }\n"
    "CMoveObject{ 0 0,1,0 0.05 3 Xfile/Box.x 0,0,8 0,0,0 1,1,1 Sound/Rumble.wav 1 }\n"
    "CLeverSwitch{ 0,0,1 Xfile/Square.x Xfile/Box.x Xfile/Box.x -3 3 4,1,-2 0,180,0 1,1,1 Sound/Pull.wav "
    "Sound/Thud.wav }\n"
    "CKeyDoor{ 1.2,0,0 Xfile/Box.x Xfile/Square.x 0,0,10 0,0,0 1,1,1 Sound/Unlock.wav Sound/Open.wav 1 }\n"
    "CKey{ 1,0.5,2 0,30,0 1 0.6,-0.4,3 0.5 0,0,-1 Xfile/Square.x Xfile/Box.x 1,0,2 0,0,0 1 Sound/KeyGet.wav 1 0.1 0.01 "
    "6 }\n"
    "CRotObject{ 0,1.5,0 0 Xfile/Box.x -4,0,8 0,0,0 1,1,1 1 }\n"
    "CSwitch{ 1 0,-1,0 Xfile/Square.x Xfile/Box.x Xfile/Box.x -0.05 -4,0,6 0,0,0 1,1,1 Sound/Click.wav }\n"
    "CTreasureBox{ SubGimmick{ Lid } Xfile/Square.x Xfile/Box.x 2,0,3 0,0,0 1 Sound/ChestOpen.wav 1 }"
    " 1.6,0,0 50 Xfile/Box.x 0,1,0.5 0,0,0 1 0 }\n"
    "CLeverSwitch{ 0,0,1 Xfile/Square.x Xfile/Box.x Xfile/Box.x -3 3 6,1,-2 0,180,0 1,1,1 Sound/Pull.wav "
    "Sound/Thud.wav }\n"
    "CWaterwheel{ SubGimmick{ CMoveObject } 1 1 Xfile/Box.x Xfile/Square.x 2,1,0 0,0,0 1,1,1 Sound/Creak.wav 1"
    " Sub1{ 2 0,1,0 0 3 Xfile/Box.x 0,0,5 0,0,0 1,1,1 Sound/GateEnd.wav 0 } }\n"
    "CSwitch{ 1 0,-1,0 Xfile/Square.x Xfile/Box.x Xfile/Box.x -0.05 2,0,1 0,0,0 1,1,1 Sound/Click.wav }\n"
    "CWaterSurface{ SubGimmick{ CMoveObject } Texture/PoolWater.png Texture/UnderWater.png 4,1,4 0 0,0,0 0,0,0"
    " Xfile/Box.x 0,0,0 0,0,0 1,1,1 Sound/Splash.wav Sound/Pour.wav"
    " Float{ 0 0,1,0 0 0 Xfile/Box.x 0,0.5,0 0,0,0 1,1,1 0 0 } }\n"
    "CFire{ Texture/Fire.png 0.5 0.5 Xfile/Box.x 0,0,5 0,0,0 1,1,1 Sound/Fire.wav }\n"
    "CTorch{ Xfile/Square.x Xfile/Box.x 2,3,4 0,0,0 1,1,1 }\n"
    "CLightObject{ 0 0,-1,0 1 Xfile/Box.x 1 }\n"
    "CSwitch{ 1 0,-1,0 Xfile/Square.x Xfile/Box.x Xfile/Box.x -0.05 0,0,-3 0,0,0 1,1,1 Sound/Click.wav }\n"
    "CBoard{ Texture/Hint.png 64 32 Xfile/Box.x 0,0,0 0,0,0 1,1,1 2 1 }\n";

// The next stage: scenery and one light, nothing that raises a flag.
const char kNextStage[] = "CObject{ Xfile/Box.x 0,0,0 0,0,0 1,1,1 }\nCLightObject{ 0 0,-1,0 1 Xfile/Box.x 0 }";

class CDrivenStage : public CGimmickStage {
protected:
	// A frame in which the player stands at every object in turn and touches, walks into and waters it.
	void Press(int frame) {
		static const CVector3 kDirections[] = {CVector3(0, -1, 0), CVector3(0, 0, 1), CVector3(0, 0, -1),
		                                       CVector3(1, 0, 0)};
		const CVector3 direction = kDirections[frame % 4];
		for (size_t i = 0; i < m_Objects.size(); ++i) {
			CObject* object = m_Objects[i];
			const CVector3 at = PositionOf(object->m_matWorld);
			object->ReceiveHit(frame % 3 == 2 ? HIT_WATER : HIT_TOUCH, at, direction);
			object->UpdateWithPlayer(at);
		}
		for (size_t i = 0; i < m_Objects.size(); ++i) m_Objects[i]->Update();
		if (frame % 5 == 0) {
			Draw();
			// The queued quads point into this stage's objects: they never wait for the next one.
			m_World.m_Sprites.ClearQueues();
		}
	}
	// The ids the stage loaded that it has not released yet.
	std::set<int> HeldSounds() const {
		std::set<int> held;
		for (const auto& call : m_Sound.m_Calls) {
			if (call.m_nOp == CRecordingSoundPort::OP_LOAD && call.m_nID >= 0) held.insert(call.m_nID);
			if (call.m_nOp == CRecordingSoundPort::OP_RELEASE) held.erase(call.m_nID);
		}
		return held;
	}
};

using LinkLifetime = CDrivenStage;
using HostileStage = CDrivenStage;

TEST_F(LinkLifetime, EveryGimmickMovesWhenDrivenLongEnough) {
	Load(kEveryMotion);
	CDoor* door = Find<CDoor>();
	CLeverSwitch* lever = Find<CLeverSwitch>();
	CMoveObject* mover = Find<CMoveObject>();
	ASSERT_TRUE(door && lever && mover);
	const CVector3 moverStart = PositionOf(mover->m_matWorld);
	for (int frame = 0; frame < 300; ++frame) Press(frame);
	EXPECT_EQ(door->m_bOn, 1) << "the button opened the door";
	EXPECT_NE(PositionOf(mover->m_matWorld), moverStart) << "the lever started the mover";
	EXPECT_EQ(m_nClearFlag, 1) << "the goal cleared the stage";
}

TEST_F(LinkLifetime, TheStageChangesInTheMiddleOfEveryMotion) {
	// From the first frame of a press to long after every travel has ended.
	for (int frames : {1, 2, 4, 9, 17, 33, 70, 150, 300}) {
		SCOPED_TRACE(frames);
		Load(kEveryMotion);
		for (int frame = 0; frame < frames; ++frame) Press(frame);
		// As the game scene does it: the stage is loaded anew into the same list.
		const std::set<int> before = HeldSounds();
		m_nClearFlag = 0;
		DeleteObjects(&m_Objects);
		for (int id : before) EXPECT_EQ(HeldSounds().count(id), 0u) << "sound " << id << " outlived its stage";
		Load(kNextStage);
		for (int frame = 0; frame < 30; ++frame) Press(frame);
		EXPECT_EQ(m_nClearFlag, 0) << "nothing of the last stage raised the clear";
	}
}

TEST_F(LinkLifetime, AnObjectTakenOutOfTheStageTakesItsLinksWithIt) {
	Load(std::string(kDoor) + "\n" + kButton + "\n" + kButton);
	CSwitch* first = Find<CSwitch>(0);
	CSwitch* second = Find<CSwitch>(1);
	CDoor* door = Find<CDoor>();
	ASSERT_TRUE(first && second && door);
	ASSERT_EQ(first->m_pTarget, &door->m_bOn);
	ASSERT_EQ(second->m_pTarget, &door->m_bOn);

	// The door leaves the stage and is destroyed: no button may raise its flag any more.
	size_t doorIndex = 0;
	while (m_Objects[doorIndex] != door) ++doorIndex;
	m_Objects.Release(doorIndex).reset();
	EXPECT_EQ(first->m_pTarget, nullptr);
	EXPECT_EQ(second->m_pTarget, nullptr);
	for (int frame = 0; frame < 20; ++frame) Press(frame);

	// A button taken out keeps no link into the stage either.
	Load(std::string(kDoor) + "\n" + kButton);
	size_t buttonIndex = 0;
	while (!dynamic_cast<CSwitch*>(m_Objects[buttonIndex])) ++buttonIndex;
	std::unique_ptr<CObject> taken = m_Objects.Release(buttonIndex);
	EXPECT_EQ(static_cast<CSwitch*>(taken.get())->m_pTarget, nullptr);
	DeleteObjects(&m_Objects);
	taken->ReceiveHit(HIT_TOUCH, PositionOf(taken->m_matWorld), CVector3(0, -1, 0));
	for (int frame = 0; frame < 20; ++frame) taken->Update();
}

TEST_F(LinkLifetime, TheStagesClearFlagIsNeverTakenForAnObjectsFlag) {
	Load(std::string(kButton) + "\n" + kDoor);
	CSwitch* button = Find<CSwitch>();
	ASSERT_EQ(button->m_pTarget, &m_nClearFlag);
	size_t doorIndex = 0;
	while (!dynamic_cast<CDoor*>(m_Objects[doorIndex])) ++doorIndex;
	m_Objects.Release(doorIndex).reset();
	EXPECT_EQ(button->m_pTarget, &m_nClearFlag) << "the button's flag is the stage's, not the door's";
}

TEST_F(HostileStage, BlocksGoneWrongLoadPlayAndLeaveNothingBehind) {
	struct SCase {
		const char* m_pWhat;
		std::string m_Blocks;
	};
	const std::string huge = "3e38,-3e38,3e38";
	const SCase cases[] = {
	    {"a goal's chest that ends inside its own header", "CGoal{ SubGimmick{ CTreasureBox"},
	    {"a chest's lid cut off after its header", "CTreasureBox{ SubGimmick{ Lid } Xfile/Square.x Xfile/Box.x 2,0,3"},
	    {"a wheel whose mover block never comes", "CWaterwheel{ SubGimmick{ CMoveObject } 1 1 Xfile/Box.x"},
	    {"a pool whose float is a second pool",
	     std::string("CWaterSurface{ SubGimmick{ CMoveObject } a.png b.png 4,1,4 0 ") +
	         "0,0,0 0,0,0 Xfile/Box.x 0,0,0 0,0,0 1,1,1 0 0 CWaterSurface{ 0 }"},
	    {"two goals on one chest block",
	     "CGoal{ SubGimmick{ CTreasureBox } CGoal{ SubGimmick{ CTreasureBox } Xfile/Box.x }"},
	    {"a lid header inside a lid", "CTreasureBox{ SubGimmick{ Lid } SubGimmick{ Lid } SubGimmick{ Lid } }"},
	    {"not-a-number everywhere",
	     "CMoveObject{ nan nan,nan,nan nan nan Xfile/Box.x nan,nan,nan nan,nan,nan nan 0 1 }\n"
	     "CLeverSwitch{ nan,nan,nan Xfile/Square.x Xfile/Box.x Xfile/Box.x nan nan nan nan nan 0 0 }"},
	    {"numbers past any range",
	     "CRotObject{ " + huge + " 3e38 Xfile/Box.x " + huge + " " + huge + " " + huge + " 1 }\n" + "CSwitch{ 0 " +
	         huge + " Xfile/Square.x Xfile/Box.x Xfile/Box.x -3e38 " + huge + " " + huge + " " + huge + " 0 }\n" +
	         "CWaterwheel{ 0 99999999999 -2147483648 Xfile/Box.x Xfile/Square.x " + huge + " " + huge + " " + huge +
	         " 0 1 }\n" + "CFire{ a.png 3e38 -3e38 Xfile/Box.x " + huge + " 0,0,0 1,1,1 0 }"},
	    {"a door and a key door with nothing after their keywords", "CDoor{ CKeyDoor{ CKey{ CSwitch{ CBoard{ CTorch{"},
	    {"a list that never ends", "CLightObject{ 1 1 0 0 10 5,5,5 1 Xfile/Box.x 1 CSwitch{ 1"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pWhat);
		Load(c.m_Blocks);
		ASSERT_LT(m_Objects.size(), 32u);
		for (int frame = 0; frame < 200; ++frame) Press(frame);
		DeleteObjects(&m_Objects);
		EXPECT_TRUE(HeldSounds().empty()) << "a sound outlived its stage";
	}
}

}  // namespace
