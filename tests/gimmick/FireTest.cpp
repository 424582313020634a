/*
 * Follows a fire from its block through burning, weakening, recovery and going out. Water hits
 * lower its strength, the strength sets the height of the drawn flame, and enough calm frames
 * raise it again until the fire is out for good. The player's position governs the looping
 * crackle, and a touch at close range sets off the hiss. Load scatters place, size and animation
 * phase with the world's random generator, so the tests compare with ranges, with the loaded
 * fire's own values or with a repeated seed.
 */
#include "gimmick/Fire.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GimmickWorld.h"
#include "base/Random.h"
#include "object/Collision.h"
#include "platform/Console.h"

using namespace gimmickworld;

namespace {

// These repeat the 0.5 and 0.5 in the block below and must change with it.
constexpr float kHalfWidth = 0.5f;
constexpr float kHeight = 0.5f;

// A fire on a unit box at (0, 0, 5); its flame from the block's 0.5 and 0.5.
std::string FireBlock(const std::string& sound = "Sound/Fire.wav", const std::string& position = "0,0,5") {
	return "CFire{ Texture/Fire.png 0.5 0.5 Xfile/Box.x " + position + " 0,0,0 1,1,1 " + sound + " }";
}

class CFireStage : public CGimmickStage {
protected:
	// A function that returns a value cannot use the ASSERT macros, so a missing fire is recorded
	// as a failure and null is returned.
	CFire* LoadFire(const std::string& block = FireBlock()) {
		Load(block);
		CFire* fire = Find<CFire>();
		EXPECT_NE(fire, nullptr);
		return fire;
	}
	// The hit is taken in by the frame that follows, so one drop costs one frame. Drops in a row
	// therefore leave the fire no calm stretch in which to recover.
	void Drop(CFire* fire) {
		fire->ReceiveHit(HIT_WATER, PositionOf(fire->m_matWorld), CVector3(0.0f, 0.0f, 1.0f));
		Frame();
	}
	// Vertex 0 is at the flame's top edge and the bottom edge lies at 0, so its y is the height on
	// show.
	static float ShownHeight(const CFire* fire) { return fire->m_Flame.m_Vertices[0].y; }
};

TEST_F(CFireStage, LoadsABurningFireOfFullStrengthWithAJitteredPlaceAndSpreadFlame) {
	CFire* fire = LoadFire();
	ASSERT_NE(fire, nullptr);
	EXPECT_EQ(m_Objects.size(), 1u);
	EXPECT_EQ(fire->m_bOn, 1);
	EXPECT_EQ(fire->m_fStrength, 100.0f);
	EXPECT_EQ(fire->m_pCamera, &m_Camera);
	EXPECT_EQ(fire->m_bProximitySound, 1);
	EXPECT_EQ(fire->m_fProximityRange, 50.0f);
	const CVector3 at = PositionOf(fire->m_matWorld);
	// The jitter runs from -0.1 to 0.09 on x around 0 and on z around 5; y is left alone. The
	// extra 1e-6 allows for float rounding at the upper end.
	EXPECT_GE(at.x, -0.1f);
	EXPECT_LE(at.x, 0.09f + 1e-6f);
	EXPECT_GE(at.z, 4.9f);
	EXPECT_LE(at.z, 5.09f + 1e-6f);
	EXPECT_EQ(at.y, 0.0f);
	// The half-width doubled and the height four times, each spread by up to a quarter.
	EXPECT_GE(fire->m_fFlameHalfWidth, kHalfWidth * 2.0f * 0.75f);
	EXPECT_LT(fire->m_fFlameHalfWidth, kHalfWidth * 2.0f * 1.25f);
	// For the block's 0.5 the height is 0.5 * 4 = 2, spread over 1.5 up to 2.5, and the half-width
	// is 0.5 * 2 = 1, spread over 0.75 up to 1.25. The upper ends are not reached.
	EXPECT_GE(fire->m_fFlameHeight, kHeight * 4.0f * 0.75f);
	EXPECT_LT(fire->m_fFlameHeight, kHeight * 4.0f * 1.25f);
	// Standing on the position, full height, white at alpha 200.
	const CVertex* v = fire->m_Flame.m_Vertices;
	EXPECT_EQ(v[0].x, -fire->m_fFlameHalfWidth);
	EXPECT_EQ(v[1].x, fire->m_fFlameHalfWidth);
	EXPECT_EQ(v[0].y, fire->m_fFlameHeight);
	EXPECT_EQ(v[2].y, 0.0f);
	for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].color, 0xC8FFFFFFu);
	EXPECT_FLOAT_EQ(fire->m_fBoundSize, 2.0f * std::sqrt(0.75f));

	// The crackle and every fire's hiss are loaded and left silent: the crackle looped from its start, the
	// hiss played once, each stopped at once, at the fire.
	ASSERT_EQ(fire->m_pSoundName.size(), 2u);
	EXPECT_EQ(fire->m_pSoundName[CFire::SOUND_CRACKLE], "Sound/Fire.wav");
	EXPECT_EQ(fire->m_pSoundName[CFire::SOUND_HISS], CFire::kHissSound);
	EXPECT_EQ(fire->m_pSoundID, (std::vector<int>{100, 101}));
	const auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(plays.size(), 2u);
	EXPECT_EQ(plays[0].m_nValue, SOUND_LOOP);
	EXPECT_EQ(plays[1].m_nValue, SOUND_ONCE);
	for (const auto& play : plays) ExpectNear(play.m_vPos, at);
	// Load, play and stop for the crackle, then the same three for the hiss, which puts the stops
	// at 2 and 5.
	ASSERT_EQ(m_Sound.m_Calls.size(), 6u);
	EXPECT_EQ(m_Sound.m_Calls[2].m_nOp, CRecordingSoundPort::OP_STOP);
	EXPECT_EQ(m_Sound.m_Calls[5].m_nOp, CRecordingSoundPort::OP_STOP);
}

TEST_F(CFireStage, ASoundThatDoesNotLoadIsReportedAndTheFireBurnsSilently) {
	std::string console;
	m_World.m_Console.SetCapture(&console);
	CFire* fire = LoadFire(FireBlock("Sound/Missing.wav"));
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_NE(console.find("FireSoundLoadMiss\n"), std::string::npos) << console;
	EXPECT_EQ(console.find(":LoadMiss"), std::string::npos) << "the fire's own line, not the name";
	// One missing sound does not affect the other: the crackle gets -1 while the hiss keeps a real
	// id.
	EXPECT_EQ(fire->m_pSoundID[CFire::SOUND_CRACKLE], -1);
	const int hiss = fire->m_pSoundID[CFire::SOUND_HISS];
	for (const auto& play : m_Sound.Take(CRecordingSoundPort::OP_PLAY))
		EXPECT_EQ(play.m_nID, hiss) << "nothing to prime";
	m_Sound.m_Calls.clear();
	// Ten units away is within the crackle's range, so the fire does ask for its sound, with the
	// id -1.
	Frame(PositionOf(fire->m_matWorld) + CVector3(0.0f, 0.0f, -10.0f));
	for (const auto& play : m_Sound.Take(CRecordingSoundPort::OP_PLAY)) EXPECT_EQ(play.m_nID, -1);
	EXPECT_EQ(fire->m_bOn, 1);
}

// A drop takes 1 from a strength of 100, and the height follows in proportion: after 25 drops it
// is three quarters of the full one. The hundredth drop reaches 0 with the fire still lit, and the
// next one, finding no strength left, puts it out.
TEST_F(CFireStage, EveryDropLowersTheFlameByAHundredthAndTheHundredAndFirstPutsItOut) {
	CFire* fire = LoadFire();
	const float full = fire->m_fFlameHeight;
	for (int drop = 1; drop <= 100; ++drop) {
		Drop(fire);
		ASSERT_EQ(fire->m_fStrength, 100.0f - static_cast<float>(drop)) << "drop " << drop;
		ASSERT_NEAR(ShownHeight(fire), full * (100.0f - static_cast<float>(drop)) / 100.0f, 1e-5f) << "drop " << drop;
		ASSERT_EQ(fire->m_bOn, 1) << "drop " << drop;
		// A water hit is used up by the frame that handles it, so it cannot weaken the fire twice.
		ASSERT_EQ(fire->m_bHit, 0);
	}
	EXPECT_EQ(fire->m_bCollide, 1) << "a fire at strength 0 still burns";
	Drop(fire);
	EXPECT_EQ(fire->m_fStrength, 0.0f);
	EXPECT_EQ(fire->m_bOn, 0);
	EXPECT_EQ(fire->m_bCollide, 0);
	EXPECT_EQ(fire->m_bProximitySound, 0);
	// Out for good: left alone it never grows back.
	Frames(300);
	EXPECT_EQ(fire->m_fStrength, 0.0f);
	EXPECT_EQ(fire->m_bOn, 0);
}

TEST_F(CFireStage, AFireLeftAloneGrowsBackAfterTwoSeconds) {
	CFire* fire = LoadFire();
	Drop(fire);
	// The 120 calm frames are two seconds at 60 frames a second. Growth begins in the frame after
	// them, at 0.5 a frame: 99, 99.5, 100.
	for (int frame = 1; frame <= 120; ++frame) {
		Frame();
		ASSERT_EQ(fire->m_fStrength, 99.0f) << "calm frame " << frame;
	}
	Frame();
	EXPECT_EQ(fire->m_fStrength, 99.5f) << "the 121st calm frame";
	Frame();
	EXPECT_EQ(fire->m_fStrength, 100.0f) << "the 122nd";
	Frames(10);
	EXPECT_EQ(fire->m_fStrength, 100.0f) << "never above full";
	EXPECT_FLOAT_EQ(ShownHeight(fire), fire->m_fFlameHeight);

	// A drop in the calm starts the count again.
	Drop(fire);
	// Sixty calm frames, a drop, then 120 more. Had the count run on, it would have passed 120
	// halfway through the second stretch and the strength would be above 98.
	Frames(60);
	Drop(fire);
	Frames(120);
	EXPECT_EQ(fire->m_fStrength, 98.0f);
}

TEST_F(CFireStage, ThePlayerWalkingIntoTheFireNeitherWeakensItNorIsForgotten) {
	CFire* fire = LoadFire();
	fire->ReceiveHit(HIT_TOUCH, CVector3(), CVector3(0, 0, 1));
	Frames(5);
	EXPECT_EQ(fire->m_fStrength, 100.0f);
	// Unlike a water hit, a touch is not cleared by the fire's own frame.
	EXPECT_EQ(fire->m_bHit, 1) << "a touch is left for others to read";
}

// The player walks into a burning fire's flames for a while: it hisses now and then, at the fire, and never
// for a touch from further off, nor once it is out. Each step: the player's distance from the fire along
// the floor, whether it touches the fire in that frame, and whether the hiss sounds.
TEST_F(CFireStage, WalkedIntoWhileItBurnsItHissesNowAndThen) {
	CFire* fire = LoadFire();
	const CVector3 at = PositionOf(fire->m_matWorld);
	const int hiss = fire->m_pSoundID[CFire::SOUND_HISS];
	// Runs one frame and tells whether the hiss played in it. The record is cleared first, and
	// other ids are skipped because the crackle plays in the same frames.
	auto hissed = [&](float distance, bool touch) {
		m_Sound.m_Calls.clear();
		if (touch) fire->ReceiveHit(HIT_TOUCH, at, CVector3(0, 0, 1));
		// The player is raised by 0.5 to show that the reach is measured along the floor and not
		// in a straight line.
		Frame(at + CVector3(0.0f, 0.5f, -distance));
		int count = 0;
		for (const auto& play : m_Sound.Take(CRecordingSoundPort::OP_PLAY)) {
			if (play.m_nID != hiss) continue;
			EXPECT_EQ(play.m_nValue, SOUND_ONCE);
			ExpectNear(play.m_vPos, at);
			++count;
		}
		EXPECT_LE(count, 1);
		return count == 1;
	};
	EXPECT_FALSE(hissed(1.0f, false)) << "standing near is no touch";
	// A touch that is too far off does not start the gap either, since the close one in the next
	// frame hisses at once.
	EXPECT_FALSE(hissed(CFire::kHissReach + 0.3f, true)) << "a touch from further off than the flames";
	EXPECT_TRUE(hissed(1.0f, true));
	// With the touch held, kHissGap - 1 frames stay silent and the next one hisses, so hisses are
	// exactly kHissGap frames apart.
	for (int frame = 1; frame < CFire::kHissGap; ++frame) ASSERT_FALSE(hissed(1.0f, true)) << "frame " << frame;
	EXPECT_TRUE(hissed(1.0f, true)) << "again after the gap";
	EXPECT_EQ(fire->m_fStrength, 100.0f) << "a touch does not weaken it";
	EXPECT_GT(fire->TouchRecoil(), 0.0f) << "and it throws the player back";
	for (int i = 0; i < 101; ++i) Drop(fire);
	// Waits out the gap, so that the silence checked next comes from the fire being out and not
	// from a recent hiss.
	Frames(CFire::kHissGap);
	EXPECT_FALSE(hissed(1.0f, true)) << "a fire that is out is silent";
	EXPECT_EQ(fire->TouchRecoil(), 0.0f) << "and throws nobody back";
}

TEST_F(CFireStage, TheCrackleLoopsWhileThePlayerIsWithinFiftyUnits) {
	struct SCase {
		float m_fDistance;
		bool m_bPlays;
	};
	// The limit itself is outside: 49.9 plays and 50 does not.
	const SCase cases[] = {{0.0f, true}, {10.0f, true}, {49.9f, true}, {50.0f, false}, {80.0f, false}};
	CFire* fire = LoadFire();
	const CVector3 at = PositionOf(fire->m_matWorld);
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_fDistance);
		m_Sound.m_Calls.clear();
		// Called directly instead of through a frame, so the record holds the single call this
		// method makes. Out of range that call is a stop, sent again at 80 although the case at 50
		// already stopped the sound.
		fire->UpdateWithPlayer(at + CVector3(0.0f, 0.0f, -c.m_fDistance));
		ASSERT_EQ(m_Sound.m_Calls.size(), 1u);
		const CRecordingSoundPort::SCall& call = m_Sound.m_Calls[0];
		EXPECT_EQ(call.m_nID, fire->m_pSoundID[0]);
		if (c.m_bPlays) {
			EXPECT_EQ(call.m_nOp, CRecordingSoundPort::OP_PLAY);
			EXPECT_EQ(call.m_nValue, SOUND_CONTINUE_LOOP);
			ExpectNear(call.m_vPos, at);
		} else {
			EXPECT_EQ(call.m_nOp, CRecordingSoundPort::OP_STOP);
		}
	}
	for (int i = 0; i < 101; ++i) Drop(fire);
	m_Sound.m_Calls.clear();
	fire->UpdateWithPlayer(at);
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty()) << "a fire that is out is silent";
	EXPECT_EQ(m_Sound.Take(CRecordingSoundPort::OP_STOP).size(), 1u);
}

TEST_F(CFireStage, AFireThatIsOutNeitherBlocksNorTakesDropsNorDraws) {
	CFire* fire = LoadFire();
	const CVector3 at = PositionOf(fire->m_matWorld);
	const CVector3 from = at + CVector3(0.0f, 0.0f, -1.0f);
	const CVector3 ahead(0.0f, 0.0f, 1.0f);
	int index = -1;
	// The ray starts 1 in front of the centre, and the unit box reaches 0.5 towards it, leaving
	// 0.5.
	EXPECT_NEAR(RayNearestHit(&m_Objects, &from, &ahead, &index, nullptr, nullptr), 0.5f, 1e-4f);
	EXPECT_EQ(index, 0);
	Draw();
	EXPECT_EQ(m_World.m_Sprites.GetBillboardCount(), 1u);
	// Without this the flame queued above would still be counted after the fire is out.
	m_World.m_Sprites.ClearQueues();

	for (int i = 0; i < 101; ++i) Drop(fire);
	// A distance of 0 with index -1 means nothing was hit. The index held 0 from the first ray, so
	// the call must have overwritten it.
	EXPECT_EQ(RayNearestHit(&m_Objects, &from, &ahead, &index, nullptr, nullptr), 0.0f);
	EXPECT_EQ(index, -1);
	Draw();
	EXPECT_EQ(m_World.m_Sprites.GetBillboardCount(), 0u);
}

TEST_F(CFireStage, TheFlameTurnsWithTheCameraYawAlone) {
	struct SCase {
		float m_fYaw;
		float m_fPitch;
	};
	// The pitches vary but have no part in the expected matrix. A yaw of 400 is used unwrapped and
	// turns the flame as 40 would.
	const SCase cases[] = {{0.0f, 30.0f}, {90.0f, 0.0f}, {-135.0f, 60.0f}, {400.0f, 10.0f}};
	CFire* fire = LoadFire();
	const CVector3 at = PositionOf(fire->m_matWorld);
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_fYaw);
		m_Camera.m_fYaw = c.m_fYaw;
		m_Camera.m_fPitch = c.m_fPitch;
		m_Camera.m_vTarget = CVector3(3.0f, 1.0f, -2.0f);
		Frame();
		// The turn comes before the move, so the flame spins about its own foot and not about the
		// world's origin.
		const CMatrix expected = MatrixRotationY(c.m_fYaw * kDegToRad) * MatrixTranslation(at.x, at.y, at.z);
		for (int r = 0; r < 4; ++r)
			for (int col = 0; col < 4; ++col) EXPECT_NEAR(fire->m_matFlame.m[r][col], expected.m[r][col], 1e-4f);
		Draw();
		m_World.m_Sprites.ClearQueues();
		EXPECT_EQ(fire->m_Flame.m_matWorld.m[3][2], at.z);
	}
}

TEST_F(CFireStage, TheFlameRunsThroughItsSixteenCellsFiveFramesEach) {
	CFire* fire = LoadFire();
	int shown[16] = {};
	int previous = -1, changes = 0;
	// Eighty frames are one full round of 16 cells at 5 frames each. A fire starts at a random
	// phase, but over a whole round each cell still gets its 5.
	for (int frame = 0; frame < 80; ++frame) {
		Frame();
		const CVertex* v = fire->m_Flame.m_Vertices;
		ASSERT_EQ(v[1].u, v[0].u + 0.25f);
		ASSERT_EQ(v[1].v, v[0].v);
		ASSERT_EQ(v[2].u, v[1].u);
		ASSERT_EQ(v[2].v, v[0].v + 0.25f);
		ASSERT_EQ(v[3].u, v[0].u);
		ASSERT_EQ(v[3].v, v[2].v);
		// Turns the corner's texture coordinates into a cell number: u = 0.5 and v = 0.25 give 1 *
		// 4 + 2 = 6. Quarters are exact in floats, so the casts do not slip to a neighbouring
		// cell.
		const int cell = static_cast<int>(v[0].v * 4.0f) * 4 + static_cast<int>(v[0].u * 4.0f);
		++shown[cell];
		// Left to right along a row, then the next row down, and round again.
		if (previous != -1 && cell != previous) {
			EXPECT_EQ(cell, (previous + 1) % 16) << "frame " << frame;
			++changes;
		}
		previous = cell;
	}
	for (int frames : shown) EXPECT_EQ(frames, 5);
	// Fifteen changes if the count began on a cell's first frame, sixteen if it began partway
	// through one.
	EXPECT_GE(changes, 15);
}

TEST_F(CFireStage, TwoFiresOfOneBlockDifferInPhaseAndSize) {
	m_World.m_Random.Seed(7);
	Load(FireBlock() + "\n" + FireBlock());
	const CFire* first = Find<CFire>(0);
	const CFire* second = Find<CFire>(1);
	ASSERT_NE(second, nullptr);
	EXPECT_NE(first->m_nAnimFrame, second->m_nAnimFrame);
	EXPECT_NE(first->m_fFlameHalfWidth, second->m_fFlameHalfWidth);
	EXPECT_NE(first->m_fFlameHeight, second->m_fFlameHeight);
	EXPECT_NE(PositionOf(first->m_matWorld).x + PositionOf(first->m_matWorld).z,
	          PositionOf(second->m_matWorld).x + PositionOf(second->m_matWorld).z);
	// The game's own generator: the same seed makes the same fire on every machine.
	const float width = first->m_fFlameHalfWidth;
	// Kept as values, because the next Load replaces the stage and the two fires with it.
	const int frame = first->m_nAnimFrame;
	m_World.m_Random.Seed(7);
	Load(FireBlock());
	EXPECT_EQ(Find<CFire>()->m_fFlameHalfWidth, width);
	EXPECT_EQ(Find<CFire>()->m_nAnimFrame, frame);
}

TEST_F(CFireStage, AFireLeftBurningForeverKeepsCountingCalmly) {
	CFire* fire = LoadFire();
	Drop(fire);
	// At the largest int, one more plain increment would overflow. Two frames of growth from 99
	// reach full strength, and the third shows that it holds there.
	fire->m_nCalmFrames = std::numeric_limits<int>::max();
	Frames(3);
	EXPECT_EQ(fire->m_fStrength, 100.0f) << "it still grows back, and the count does not overflow";
	// A count that had wrapped to a negative number or restarted from 0 would fail here.
	EXPECT_GT(fire->m_nCalmFrames, 120);
}

TEST_F(CFireStage, ItsSoundIsStoppedAndReleasedWithTheStage) {
	CFire* fire = LoadFire();
	// Read before the deletion, after which the fire no longer exists.
	const int id = fire->m_pSoundID[0];
	m_Sound.m_Calls.clear();
	DeleteObjects(&m_Objects);
	const auto releases = m_Sound.Take(CRecordingSoundPort::OP_RELEASE);
	ASSERT_EQ(releases.size(), 2u);
	EXPECT_EQ(releases[0].m_nID, id);
	EXPECT_EQ(releases[1].m_nID, id + 1) << "the hiss too";
	ASSERT_FALSE(m_Sound.Take(CRecordingSoundPort::OP_STOP).empty());
}

}  // namespace
