/*
 * Feeds switch blocks as text into a small stage, strikes the objects made from them and checks
 * what follows in flags, matrices, sound calls and console output. A typical test loads a block,
 * finds its object by class, hands it a hit through Touch and then runs frames, because the hit is
 * acted on in the next frame. A switch that fired shows as a 1 in the fixture's m_nClearFlag or in
 * a publisher's m_bOn. Sound calls pile up from loading onwards, so a test that counts clicks
 * clears them just before the step it measures.
 */
#include "gimmick/Switch.h"

#include <sstream>
#include <string>

#include "GimmickWorld.h"
#include "gimmick/LeverSwitch.h"
#include "gimmick/LightObject.h"
#include "platform/Console.h"

using namespace gimmickworld;

namespace {

// A floor button at (2, 0, 3), top 0.05 down when pressed, pressed from the given direction.
std::string ButtonBlock(const std::string& pressDir = "0,-1,0", const std::string& sound = "Sound/Click.wav") {
	return "CSwitch{ 1 " + pressDir + " Xfile/Square.x Xfile/Box.x Xfile/Box.x -0.05 2,0,3 0,30,0 1,1,1 " + sound +
	       " }";
}
// A lever is type 0 and has its start and end angle, in degrees, where a button has its depth.
// Both are turned on top of the 10 degrees about x that the placement gives.
std::string LeverBlock(const std::string& start, const std::string& end) {
	return "CSwitch{ 0 0,0,0 Xfile/Square.x Xfile/Box.x Xfile/Box.x " + start + " " + end +
	       " 1,2,3 10,90,0 2,2,2 Sound/Click.wav }";
}
// A publisher between switches: a light that offers its flag to the blocks below it.
const char kPublisher[] = "CLightObject{ 0 0,-1,0 1 Xfile/Box.x 1 }";

class CSwitchStage : public CGimmickStage {
protected:
	// Strikes the gimmick at its own world position, so that direction and kind are what decides
	// the outcome. The caller must run a frame before it looks for an effect.
	void Touch(CGimmickBase* gimmick, CVector3 direction, int kind = HIT_TOUCH) {
		gimmick->ReceiveHit(kind, PositionOf(gimmick->m_matWorld), direction);
	}
};

// Compares element by element with a tolerance, because the rotations go through sines and
// cosines. A mismatch is reported with its place and the remaining elements are still compared.
void ExpectMatrixNear(const CMatrix& actual, const CMatrix& expected) {
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f) << "row " << r << " column " << c;
}

TEST_F(CSwitchStage, APressCountsOnlyFromThePressDirectionAndOnlyFromThePlayersBody) {
	struct SCase {
		const char* m_pPressDir;
		CVector3 m_vHitDir;
		int m_nKind;
		bool m_bPressed;
	};
	// A hit direction is reduced to one axis before it is compared with the press direction. Any
	// downward part makes it -y, so (0.9, -0.1, 0) presses a floor button although x is nine times
	// larger. Otherwise the larger of x and z decides: (0.8, 0, 0.6) is +x and (0.6, 0, 0.8) is
	// +z. A press direction of 0,0,0 takes a touch from any side, but still no water.
	const SCase cases[] = {
	    {"1,0,0", {1.0f, 0.0f, 0.0f}, HIT_TOUCH, true},
	    {"1,0,0", {0.8f, 0.0f, 0.6f}, HIT_TOUCH, true},    // mainly along +x
	    {"1,0,0", {0.6f, 0.0f, 0.8f}, HIT_TOUCH, false},   // mainly along +z
	    {"1,0,0", {0.0f, -1.0f, 0.0f}, HIT_TOUCH, false},  // standing on it
	    {"1,0,0", {-1.0f, 0.0f, 0.0f}, HIT_TOUCH, false},
	    {"1,0,0", {1.0f, 0.0f, 0.0f}, HIT_WATER, false},
	    {"0,-1,0", {0.0f, -1.0f, 0.0f}, HIT_TOUCH, true},
	    {"0,-1,0", {0.9f, -0.1f, 0.0f}, HIT_TOUCH, true},  // any downward part counts first
	    {"0,-1,0", {0.0f, 0.0f, 1.0f}, HIT_TOUCH, false},
	    {"0,-1,0", {0.0f, -1.0f, 0.0f}, HIT_WATER, false},
	    {"0,0,0", {0.6f, 0.0f, 0.8f}, HIT_TOUCH, true},
	    {"0,0,0", {0.0f, -1.0f, 0.0f}, HIT_TOUCH, true},
	    {"0,0,0", {0.0f, -1.0f, 0.0f}, HIT_WATER, false},
	    {"0,0,1", {0.5f, 0.0f, 0.5f}, HIT_TOUCH, true},  // a tie goes to z
	    {"0,0,1", {0.0f, 0.0f, 0.0f}, HIT_TOUCH, true},  // no direction reads as +z
	    {"0,0,-1", {0.0f, 0.0f, 0.0f}, HIT_TOUCH, false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.m_pPressDir) + " kind " + std::to_string(c.m_nKind) + " from " +
		             std::to_string(c.m_vHitDir.x) + "," + std::to_string(c.m_vHitDir.y) + "," +
		             std::to_string(c.m_vHitDir.z));
		// A flag left at 1 by a case that pressed would fail the next case that expects a refusal.
		m_nClearFlag = 0;
		Load(ButtonBlock(c.m_pPressDir));
		CSwitch* button = Find<CSwitch>();
		ASSERT_NE(button, nullptr);
		Touch(button, c.m_vHitDir, c.m_nKind);
		Frame();
		EXPECT_EQ(button->m_bOn, c.m_bPressed ? 1 : 0);
		EXPECT_EQ(m_nClearFlag, c.m_bPressed ? 1 : 0);
		// A refused touch loses both its mark and its kind, so it cannot press the button in a
		// later frame. Water hits are left out here because the switch leaves their mark standing,
		// as checked below.
		if (!c.m_bPressed && c.m_nKind == HIT_TOUCH) {
			EXPECT_EQ(button->m_bHit, 0) << "a refused touch is forgotten";
			EXPECT_EQ(button->m_nHitKind, 0);
		}
		if (c.m_nKind == HIT_WATER) {
			EXPECT_EQ(button->m_bHit, 1) << "water is not the switch's to clear";
		}
	}
}

TEST_F(CSwitchStage, AButtonSinksItsTopAndFiresInTheFrameOfThePress) {
	Load(ButtonBlock());
	CSwitch* button = Find<CSwitch>();
	ASSERT_NE(button, nullptr);
	CMatrix placed;
	BuildWorldMatrix(&placed, CVector3(2, 0, 3), CVector3(0, 30, 0), CVector3(1, 1, 1));
	ExpectMatrixNear(button->m_matBase, placed);
	// The placement has y = 0 and the block's depth is 0.05, so the raised top is at 2 * 0.05 =
	// 0.1 and a press lowers it to 0.05.
	EXPECT_NEAR(button->m_matMoving._42, 0.1f, 1e-6f) << "the top stands twice the depth up";
	// The collision is the moving part at half size. The scaling is the left factor, so it applies
	// first and leaves the position alone.
	ExpectMatrixNear(button->m_matWorld, MatrixScaling(0.5f, 0.5f, 0.5f) * button->m_matMoving);
	// The click is primed at the collision's place.
	const auto primes = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(primes.size(), 1u);
	EXPECT_EQ(primes[0].m_nValue, SOUND_ONCE);
	ExpectNear(primes[0].m_vPos, PositionOf(button->m_matWorld));

	// Frames without a touch must leave the flag down, which ties the later 1 to the press.
	Frames(3);
	EXPECT_EQ(m_nClearFlag, 0);
	// Drops the play recorded while loading, which would otherwise be counted as a second click.
	m_Sound.m_Calls.clear();
	std::string console;
	m_World.m_Console.SetCapture(&console);
	Touch(button, CVector3(0, -1, 0));
	Frame();
	// Ends the capture before the ASSERT below can leave the test, as the console would then keep
	// a pointer to a destroyed string.
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(m_nClearFlag, 1);
	EXPECT_NEAR(button->m_matMoving._42, 0.05f, 1e-6f) << "pressed to once the depth";
	// Firing clears the target pointer, and without a target the switch has nothing left to raise.
	// That is why the second press further down has no effect.
	EXPECT_EQ(button->m_pTarget, nullptr);
	const auto clicks = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(clicks.size(), 1u);
	EXPECT_EQ(clicks[0].m_nID, button->m_pSoundID[0]);
	EXPECT_EQ(clicks[0].m_nValue, SOUND_ONCE);
	EXPECT_EQ(console, "") << "only a lever prints";

	// Fired once: the flag lowered by someone else stays down, and no click follows.
	m_nClearFlag = 0;
	m_Sound.m_Calls.clear();
	Touch(button, CVector3(0, -1, 0));
	Frames(10);
	EXPECT_EQ(m_nClearFlag, 0);
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty());
}

TEST_F(CSwitchStage, ALeverTurnsOneAndAHalfDegreesAFrameAndFiresOnceAtItsEnd) {
	struct SCase {
		const char* m_pBlock;
		float m_fStart;
		int m_nFireFrame;  // counting the frame of the press as 1
		float m_fEndAngle;
		float m_fArmTurned;
	};
	// The arm turns 1.5 degrees a frame and fires in the frame after the one that reached the end:
	// 45 / 1.5 = 30 steps, so frame 31. For 40 degrees the 27th step would give 40.5; m_fAngle is
	// cut to 40 while the matrix keeps the 40.5. A start beyond the end, 50 against 45, is not
	// turned back and fires at once.
	const SCase cases[] = {
	    {"0 45", 0.0f, 31, 45.0f, 45.0f},
	    {"0 40", 0.0f, 28, 40.0f, 40.5f},  // the 27th step is held to 40, the arm turns it whole
	    {"-30 30", -30.0f, 41, 30.0f, 60.0f},
	    {"45 45", 45.0f, 1, 45.0f, 0.0f},  // already at its end: fires when pressed
	    {"50 45", 50.0f, 1, 50.0f, 0.0f},
	};
	// The plain switch needs its type number 0 after the keyword and the lever class has none. The
	// rest of the block is the same for both, and both must behave alike.
	const char* const kClasses[] = {"CSwitch{ 0 ", "CLeverSwitch{ "};
	for (const char* opening : kClasses) {
		for (const SCase& c : cases) {
			SCOPED_TRACE(std::string(opening) + c.m_pBlock);
			const std::string values = std::string(c.m_pBlock);
			Load(std::string(opening) + "0,0,0 Xfile/Square.x Xfile/Box.x Xfile/Box.x " + values +
			     " 1,2,3 10,90,0 2,2,2 Sound/Pull.wav Sound/Thud.wav }");
			CSwitch* lever = Find<CSwitch>();
			ASSERT_NE(lever, nullptr);
			// The loop below stops at the first raised flag, so the flag has to be down before the
			// touch.
			m_nClearFlag = 0;
			CMatrix start;
			// The start angle adds to the placement's 10 degrees. The scale is 1 here although the
			// block says 2,2,2, as the moving arm does not take the block's scale.
			BuildWorldMatrix(&start, CVector3(1, 2, 3), CVector3(10.0f + c.m_fStart, 90, 0), CVector3(1, 1, 1));
			ExpectMatrixNear(lever->m_matMoving, start);
			Touch(lever, CVector3(0, 0, 1));
			int fired = 0;
			// The limit of 60 lies beyond the longest expected wait of 41 frames. A lever that
			// does not fire leaves fired at 0 and fails the check instead of looping on.
			for (int frame = 1; frame <= 60 && !fired; ++frame) {
				Frame();
				if (m_nClearFlag) fired = frame;
			}
			EXPECT_EQ(fired, c.m_nFireFrame);
			// Exact comparison works because multiples of 1.5 and the whole-numbered limits have
			// exact float values.
			EXPECT_EQ(lever->m_fAngle, c.m_fEndAngle);
			CMatrix turned;
			BuildWorldMatrix(&turned, CVector3(1, 2, 3), CVector3(10.0f + c.m_fStart + c.m_fArmTurned, 90, 0),
			                 CVector3(1, 1, 1));
			ExpectMatrixNear(lever->m_matMoving, turned);
			// It keeps still and silent after firing, whoever touches it.
			m_nClearFlag = 0;
			Touch(lever, CVector3(0, 0, 1));
			Frames(5);
			EXPECT_EQ(m_nClearFlag, 0);
			ExpectMatrixNear(lever->m_matMoving, turned);
		}
	}
}

TEST_F(CSwitchStage, ALeverFiresWithItsClickAndALineNamingItsSoundStorage) {
	Load(LeverBlock("0", "3"));
	CSwitch* lever = Find<CSwitch>();
	ASSERT_NE(lever, nullptr);
	Touch(lever, CVector3(1, 0, 0));
	// Two steps of 1.5 reach the end at 3 degrees, so the third frame, run alone below, is the one
	// that fires.
	Frames(2);
	m_Sound.m_Calls.clear();
	std::string console;
	m_World.m_Console.SetCapture(&console);
	Frame();
	m_World.m_Console.SetCapture(nullptr);
	ASSERT_EQ(m_nClearFlag, 1);
	const auto clicks = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(clicks.size(), 1u);
	EXPECT_EQ(clicks[0].m_nID, lever->m_pSoundID[0]);
	EXPECT_EQ(clicks[0].m_nValue, SOUND_ONCE);
	ExpectNear(clicks[0].m_vPos, CVector3(1, 2, 3));
	// The address as the output stream writes a pointer, then the identifier.
	std::ostringstream address;
	address << static_cast<const void*>(lever->m_pSoundID.data());
	EXPECT_EQ(console, "m_pSoundID=" + address.str() + ":*m_pSoundID=100\n");
	// How a stream writes a pointer depends on the library, and the line above would accept any
	// form. This one pins the 0x prefix; rfind with position 0 can match at the very start only.
	EXPECT_EQ(console.rfind("m_pSoundID=0x", 0), 0u);
}

TEST_F(CSwitchStage, SwitchesRaiseTheFlagOfTheNearestPublisherAbove) {
	// The order of the blocks is what is tested: one switch stands above the publisher and two
	// below it. The targets are already set after loading, before any frame runs.
	Load(ButtonBlock() + "\n" + kPublisher + "\n" + ButtonBlock() + "\n" + ButtonBlock());
	CSwitch* first = Find<CSwitch>(0);
	CSwitch* second = Find<CSwitch>(1);
	CSwitch* third = Find<CSwitch>(2);
	CLightObject* publisher = Find<CLightObject>();
	ASSERT_NE(third, nullptr);
	ASSERT_NE(publisher, nullptr);
	EXPECT_EQ(first->m_pTarget, &m_nClearFlag) << "no publisher above: the stage's clear";
	EXPECT_EQ(second->m_pTarget, &publisher->m_bOn);
	EXPECT_EQ(third->m_pTarget, &publisher->m_bOn);

	Touch(second, CVector3(0, -1, 0));
	Frame();
	EXPECT_EQ(publisher->m_bOn, 1);
	EXPECT_EQ(m_nClearFlag, 0);
	// The second one below finds the flag already up and raises it again.
	Touch(third, CVector3(0, -1, 0));
	Frame();
	EXPECT_EQ(publisher->m_bOn, 1);
	// The flag was up before this press, so it cannot show that the third switch fired. Its
	// cleared target does.
	EXPECT_EQ(third->m_pTarget, nullptr);
	EXPECT_EQ(m_nClearFlag, 0);
	// The one above the publisher clears the stage.
	Touch(first, CVector3(0, -1, 0));
	Frame();
	EXPECT_EQ(m_nClearFlag, 1);
}

TEST_F(CSwitchStage, ASwitchInAStageWithoutAClearFlagMovesButRaisesNothing) {
	m_Root.Write("Data/NoFlag.txt", "Gimmick{\n" + LeverBlock("0", "3") + "\n}end\n");
	// The list is filled directly here instead of through Load, so the objects already in it are
	// removed first. The null pointer passed below stands where the stage's clear flag would go.
	DeleteObjects(&m_Objects);
	LoadStageObjects(m_Services, &m_Objects, "Data/NoFlag.txt", nullptr);
	CSwitch* lever = Find<CSwitch>();
	ASSERT_NE(lever, nullptr);
	EXPECT_EQ(lever->m_pTarget, nullptr);
	Touch(lever, CVector3(1, 0, 0));
	m_Sound.m_Calls.clear();
	// The lever reaches 3 degrees in two frames and would fire in the third, so ten frames leave
	// ample time for a click that must not come.
	Frames(10);
	EXPECT_EQ(lever->m_fAngle, 3.0f);
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty());
}

TEST_F(CSwitchStage, ATypeOtherThanLeverOrButtonTurnsOnButNeverMovesOrFiresAndIsNoted) {
	// The note about the type goes to stderr, not to the world's console, and is written during
	// loading, so the capture has to surround Load.
	testing::internal::CaptureStderr();
	Load("CSwitch{ 2 0,0,0 Xfile/Square.x Xfile/Box.x Xfile/Box.x Sound/Click.wav }");
	const std::string note = testing::internal::GetCapturedStderr();
	CSwitch* odd = Find<CSwitch>();
	ASSERT_NE(odd, nullptr);
	EXPECT_NE(note.find("Data/Test.txt"), std::string::npos) << note;
	EXPECT_NE(note.find("type 2"), std::string::npos) << note;
	// No placement was read: the next value is its sound.
	ASSERT_EQ(odd->m_pSoundName.size(), 1u);
	EXPECT_EQ(odd->m_pSoundName[0], "Sound/Click.wav");
	ExpectMatrixNear(odd->m_matWorld, MatrixIdentity());

	m_Sound.m_Calls.clear();
	Touch(odd, CVector3(0, -1, 0));
	Frames(60);
	EXPECT_EQ(odd->m_bOn, 1);
	EXPECT_EQ(m_nClearFlag, 0);
	ExpectMatrixNear(odd->m_matMoving, MatrixIdentity());
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty());
}

TEST_F(CSwitchStage, ASwitchSoundThatDoesNotLoadIsReported) {
	std::string console;
	m_World.m_Console.SetCapture(&console);
	Load(ButtonBlock("0,-1,0", "Sound/Missing.wav"));
	// The message is printed while the block loads, so the capture can end here.
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(console, "SwitchSoundLoadMiss\n");
	CSwitch* button = Find<CSwitch>();
	ASSERT_NE(button, nullptr);
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty()) << "nothing to prime";
	Touch(button, CVector3(0, -1, 0));
	Frame();
	EXPECT_EQ(m_nClearFlag, 1) << "it works silently";
}

TEST_F(CSwitchStage, DrawsItsMovingPartThenItsBaseAndNeverItsCollision) {
	Load(ButtonBlock());
	CSwitch* button = Find<CSwitch>();
	ASSERT_NE(button, nullptr);
	Draw();
	// The block names three meshes but two are drawn; the collision, placed by m_matWorld, is the
	// one left out.
	ASSERT_EQ(m_Device.m_Subsets.size(), 2u);
	ExpectMatrixNear(m_Device.m_Subsets[0].m_matWorld, button->m_matMoving);
	ExpectMatrixNear(m_Device.m_Subsets[1].m_matWorld, button->m_matBase);
	button->m_bVisible = 0;
	m_Device.m_Subsets.clear();
	Draw();
	EXPECT_TRUE(m_Device.m_Subsets.empty());
}

TEST_F(CSwitchStage, ItsSoundIsStoppedAndReleasedWithTheStage) {
	Load(ButtonBlock());
	// The identifier is copied because the switch no longer exists when the recorded calls are
	// checked.
	const int id = Find<CSwitch>()->m_pSoundID[0];
	m_Sound.m_Calls.clear();
	DeleteObjects(&m_Objects);
	const auto stops = m_Sound.Take(CRecordingSoundPort::OP_STOP);
	ASSERT_EQ(stops.size(), 1u);
	EXPECT_EQ(stops[0].m_nID, id);
	EXPECT_EQ(m_Sound.Take(CRecordingSoundPort::OP_RELEASE).size(), 1u);
}

}  // namespace

namespace {

TEST_F(CSwitchStage, TheFactoryMakesEachClassOfItsOwnKeywordOnly) {
	// The last block has a space before its brace, so its keyword differs from the one the factory
	// knows and it must add no object. That leaves two.
	Load(ButtonBlock() +
	     "\nCLeverSwitch{ 0,0,1 Xfile/Square.x Xfile/Box.x Xfile/Box.x 0 3 0,0,0 0,0,0 1,1,1 "
	     "Sound/Pull.wav Sound/Thud.wav }\nCSwitch { 1 }");
	ASSERT_EQ(m_Objects.size(), 2u);
	// A lever is also a CSwitch, so finding a CSwitch would not tell the two apart; the failed
	// cast to the lever class does.
	EXPECT_EQ(dynamic_cast<CLeverSwitch*>(m_Objects[0]), nullptr) << "CSwitch{ makes a plain switch";
	EXPECT_NE(dynamic_cast<CSwitch*>(m_Objects[0]), nullptr);
	EXPECT_NE(dynamic_cast<CLeverSwitch*>(m_Objects[1]), nullptr);
}

}  // namespace
