/*
 * Tests water drops first on their own and then as the player fires and moves them. The drop tests
 * call Init, Update, OnHit and Draw directly to check spread, flight, splash and decal. The player
 * tests run UpdateWater once per frame against a wall at z = 10 and look at the drop list, the
 * hits the wall received and the recorded sound calls. Random sequences that matter are seeded, so
 * the spread is the same in each run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Random.h"
#include "platform/Input.h"
#include "player/Player.h"
#include "player/PlayerWorld.h"
#include "player/WaterDrop.h"
#include "resource/MeshManager.h"
#include "support/RecordingDevice.h"
#include "view/Camera.h"
#include "view/SpriteManager.h"

using namespace playerworld;

namespace {

// Gives degrees. The cosine is clamped because rounding can push the dot product of two unit
// vectors just past 1, where acos returns NaN.
float AngleBetween(const CVector3& a, const CVector3& b) {
	const float c = Vec3Dot(Vec3Normalize(a), Vec3Normalize(b));
	return std::acos(std::fmin(1.0f, std::fmax(-1.0f, c))) / kDegToRad;
}

TEST(WaterDrop, SpreadAngleRunsFromMinusTwoToJustUnderTwo) {
	struct SCase {
		int m_nRandom;
		float m_fAngle;
	};
	// The angle is (n % 400) / 100 - 2, so 400 wraps to -2 and 32767, which leaves 367, gives
	// 1.67.
	const SCase cases[] = {{0, -2.0f}, {199, -0.01f}, {200, 0.0f}, {399, 1.99f}, {400, -2.0f}, {32767, 1.67f}};
	for (const SCase& c : cases) EXPECT_FLOAT_EQ(DropSpreadAngle(c.m_nRandom), c.m_fAngle) << c.m_nRandom;
}

TEST(WaterDrop, DirectionStaysWithinTheSpreadOfTheShot) {
	CTestServices world;
	world.m_Random.Seed(1234);
	const CVector3 shot = Vec3Normalize(CVector3(0.3f, -0.2f, 1.0f));
	float widest = 0.0f;
	for (int i = 0; i < 2000; ++i) {
		CWaterDrop drop;
		// The shot is passed at three times unit length to show that Init normalises the
		// direction.
		drop.Init(world.m_Services, nullptr, CVector3(), shot * 3.0f, 0.5f, 1.0f, 10, 60);
		EXPECT_NEAR(Vec3Length(drop.m_vDir), 1.0f, 1e-5f);
		widest = std::fmax(widest, AngleBetween(drop.m_vDir, shot));
	}
	// Two degrees about each of three axes.
	EXPECT_LE(widest, 2.0f * std::sqrt(3.0f) + 1e-3f);
	// The lower bound catches a spread that has stopped working, which the upper bound alone would
	// let through.
	EXPECT_GT(widest, 1.0f);
}

// Frames are drawn only when the loop has time: drawing must leave the gameplay sequence alone.
TEST(WaterDrop, ShimmerWhileDrawnTakesNothingFromTheGameplaySequence) {
	CTestServices world;
	CRandom& random = world.m_Random;
	random.Seed(99);
	const int first = random.Next();
	const int second = random.Next();

	random.Seed(99);
	world.m_DrawRandom.Seed(99);
	CWaterDrop drop;
	drop.Init(world.m_Services, nullptr, CVector3(), CVector3(0, 0, 1), 0.5f, 1.0f, 10,
	          60);  // takes three gameplay draws
	// Init has used up numbers, so the sequence is put back to its start; from here only Draw
	// could move it on.
	random.Seed(99);
	CRecordingDevice device;
	std::vector<CMatrix> worlds;
	for (int frame = 0; frame < 8; ++frame) {
		drop.Draw(&device);
		worlds.push_back(device.GetTransform(TS_WORLD));
	}
	EXPECT_EQ(random.Next(), first);
	EXPECT_EQ(random.Next(), second);
	// The shimmer still turns from draw to draw.
	int turns = 0;
	// Eight draws give seven comparisons; asking for five leaves room for neighbouring draws that
	// happen to match.
	for (size_t i = 1; i < worlds.size(); ++i) turns += worlds[i]._11 != worlds[i - 1]._11 ? 1 : 0;
	EXPECT_GE(turns, 5);
}

TEST(WaterDrop, FliesStraightThenSinksAndEndsWithItsLife) {
	struct SCase {
		int m_nStraight;
		int m_nLife;
	};
	// The first drop starts to sink at frame 5. The second has a straight flight longer than its
	// life, so it ends without sinking.
	const SCase cases[] = {{5, 20}, {30, 20}};
	CTestServices world;
	for (const SCase& c : cases) {
		CWaterDrop drop;
		drop.Init(world.m_Services, nullptr, CVector3(), CVector3(0, 0, 1), 0.5f, 1.0f, c.m_nStraight, c.m_nLife);
		// Taken after Init, which has already added the random spread to the direction.
		const CVector3 dir = drop.m_vDir;
		for (int frame = 1; frame <= c.m_nLife; ++frame) {
			const CVector3 before = drop.m_vPos;
			ASSERT_EQ(drop.Update(), 1) << "frame " << frame;
			// The step stays 0.5 long while the drop sinks too: gravity bends the path without
			// speeding the drop up.
			EXPECT_NEAR(Vec3Length(drop.m_vPos - before), 0.5f, 1e-5f);
			if (frame < c.m_nStraight) EXPECT_EQ(drop.m_vDir, dir) << "frame " << frame;
			else EXPECT_LT(drop.m_vDir.y, dir.y) << "frame " << frame;
			EXPECT_FLOAT_EQ(drop.m_matWorld._41, drop.m_vPos.x);
			EXPECT_FLOAT_EQ(drop.m_matWorld._11, 0.1f);
		}
		// A life of 20 means twenty updates that return 1; the next one returns 0 and the drop is
		// finished.
		EXPECT_EQ(drop.Update(), 0);
	}
}

TEST(WaterDrop, SplashShowsFourFramesForTwoUpdatesEach) {
	CCamera camera;
	camera.UpdateView(nullptr);
	CTestServices world;
	CWaterDrop drop;
	drop.Init(world.m_Services, nullptr, CVector3(0, 1, 5), CVector3(0, 0, 1), 0.5f, 1.0f, 10, 100);
	// The hit is staged by hand in the order the drop needs: state, then OnHit for the quads, then
	// Update to begin the splash.
	drop.m_nState = CWaterDrop::STATE_HIT;
	drop.OnHit(&camera, CVector3(0, 0, -1));
	// This update only moves the drop from hit to splashing; the eight animation updates are
	// counted after it.
	ASSERT_EQ(drop.Update(), 1);
	EXPECT_EQ(drop.m_nState, CWaterDrop::STATE_SPLASHING);
	EXPECT_FLOAT_EQ(drop.m_Billboard.m_Vertices[0].x, -0.5f);
	EXPECT_FLOAT_EQ(drop.m_Billboard.m_Vertices[2].y, -0.5f);

	struct SFrame {
		float m_fU0, m_fV0;
	};
	// The texture is a sheet of two by two cells, read left to right and then down. Update i shows
	// cell i / 2, so updates 4 and 5 show cell 2 at u 0, v 0.5.
	const SFrame frames[] = {{0, 0}, {0, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
	for (int i = 0; i < 8; ++i) {
		const int kept = drop.Update();
		// The eighth update ends the drop although its life of 100 is far from over, and it still
		// sets the last cell.
		EXPECT_EQ(kept, i < 7 ? 1 : 0) << "update " << i;
		for (const CBillboard* quad : {&drop.m_Billboard, &drop.m_Decal}) {
			EXPECT_FLOAT_EQ(quad->m_Vertices[0].u, frames[i].m_fU0) << "update " << i;
			EXPECT_FLOAT_EQ(quad->m_Vertices[0].v, frames[i].m_fV0) << "update " << i;
			EXPECT_FLOAT_EQ(quad->m_Vertices[2].u, frames[i].m_fU0 + 0.5f) << "update " << i;
			EXPECT_FLOAT_EQ(quad->m_Vertices[2].v, frames[i].m_fV0 + 0.5f) << "update " << i;
		}
	}
}

TEST(WaterDrop, DecalLiesOnTheStruckSurface) {
	struct SCase {
		CVector3 m_vNormal;
	};
	const SCase cases[] = {{{0, 0, -1}}, {{0, 1, 0}}, {{1, 0, 0}}};
	CTestServices world;
	for (const SCase& c : cases) {
		CCamera camera;
		camera.m_vTarget = CVector3(0, 3, 0);  // straight above the drop for the floor case
		CWaterDrop drop;
		drop.Init(world.m_Services, nullptr, CVector3(0, 1, 0), CVector3(0, 0, 1), 0.5f, 1.0f, 10, 100);
		// The decal matrix is complete as soon as OnHit returns; no Update is needed.
		drop.OnHit(&camera, c.m_vNormal);
		// The quad's own z axis runs into the surface; its centre is moved off the drop by 0.01.
		const CVector3 into = Vec3Normalize(Vec3TransformNormal(CVector3(0, 0, 1), drop.m_matDecal));
		EXPECT_NEAR(Vec3Dot(into, c.m_vNormal), -1.0f, 1e-4f);
		// Transforming the origin as a point yields the matrix's translation, while the normal
		// transform above ignores it.
		const CVector3 centre = Vec3TransformCoord(CVector3(), drop.m_matDecal);
		// Looking along the surface normal can make a cross product vanish, and normalising that
		// would fill the matrix with NaN.
		EXPECT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z));
		EXPECT_NEAR(Vec3Length(centre - drop.m_vPos), 0.01f, 1e-4f);
	}
}

// A player with a wall ahead of it along +z at z = 10, and its sound calls recorded.
class PlayerWater : public testing::Test {
protected:
	void SetUp() override {
		m_World.m_Random.Seed(7);
		m_pWall = AddBox(&m_Stage, CVector3(-20, -20, 10), CVector3(20, 20, 11));
		m_Player.m_pObjects = m_Stage.GetObjects();
		m_Player.m_pCamera = &m_Camera;
		m_Player.m_vPos = CVector3(0, 0.5f, 0);
		m_Player.m_vWaterPos = CVector3(0.25f, 0, 0.55f);
		// Longer than the life of 60, so drops the player fires do not sink in these tests.
		m_Player.m_nDropStraight = 100;
		m_Player.m_nDropLife = 60;
		// Table entry i gets ID 50 + i. The shot buffers are entries 1 to 10, IDs 51 to 60; entry
		// 0 is not one of them.
		for (int i = 0; i < 11; ++i) m_Player.m_SoundIDs.push_back(50 + i);
		// Must follow the position, because the muzzle is placed through this matrix.
		m_Player.UpdateWorldMatrix();
	}
	// A flying drop placed by hand at the end of the list.
	CWaterDrop* AddDrop(CVector3 pos, CVector3 dir) {
		auto drop = std::make_unique<CWaterDrop>();
		drop->Init(m_World.m_Services, nullptr, pos, dir, 0.5f, 1.0f, 100, 100);
		drop->m_vDir = Vec3Normalize(dir);  // no spread: the test aims exactly
		m_Player.m_Drops.push_back(std::move(drop));
		m_Player.m_bDropsActive = 1;
		// The list owns the drop through a unique_ptr, so this pointer stays good as the list
		// grows, but only until the drop is removed.
		return m_Player.m_Drops.back().get();
	}

	CContentRoot m_Root;
	// What the player holds in the frames the test runs.
	CFrameInput m_Input;
	CTestServices m_World;
	CStageObjects m_Stage{&m_World.m_Meshes};
	CCamera m_Camera;
	CRecordingSoundPort m_Sound;
	// Declared after the world, stage, camera and sound port it points to, so it is destroyed
	// before them.
	CPlayer m_Player{WithSound(m_World, &m_Sound)};
	CProbe* m_pWall = nullptr;
};

TEST_F(PlayerWater, RayTestsSixDropsThenSkipFour) {
	for (int target = 0; target < 22; ++target) {
		SCOPED_TRACE(target);
		m_Player.m_Drops.clear();
		CWaterDrop* aimed = nullptr;
		for (int i = 0; i < 22; ++i) {
			// Only the target drop can meet the wall in this frame; the others fly up into nothing.
			CWaterDrop* drop = i == target ? AddDrop(CVector3(0, 0, 8.8f), CVector3(0, 0, 1))
			                               : AddDrop(CVector3(static_cast<float>(i), 0, 0), CVector3(0, 1, 0));
			if (i == target) aimed = drop;
		}
		// The target steps from 8.8 to 9.3, which leaves 0.7 to the wall and puts it in reach of
		// the ray.
		m_Player.UpdateWater(m_Input);
		// Drops 0 to 5, 10 to 15, 20 and 21 are tested. With a single target, no earlier hit
		// disturbs this count.
		const bool tested = target % 10 < 6;
		EXPECT_EQ(aimed->m_nState, tested ? CWaterDrop::STATE_HIT : CWaterDrop::STATE_FLYING);
	}
}

TEST_F(PlayerWater, AHitRestartsTheCount) {
	// Drop 3 hits, so 4 to 9 are tested (9 would be skipped without the restart); 9 hits too, so 10 to 15
	// are tested and 16 is skipped.
	std::vector<CWaterDrop*> drops;
	for (int i = 0; i < 18; ++i) {
		// The x positions run up to 17, inside the wall's half width of 20, so drop 16 would hit
		// if it were tested.
		const bool aimed = i == 3 || i == 9 || i == 16;
		drops.push_back(aimed ? AddDrop(CVector3(static_cast<float>(i), 0, 8.8f), CVector3(0, 0, 1))
		                      : AddDrop(CVector3(static_cast<float>(i), 0, 0), CVector3(0, 1, 0)));
	}
	m_Player.UpdateWater(m_Input);
	EXPECT_EQ(drops[3]->m_nState, CWaterDrop::STATE_HIT);
	EXPECT_EQ(drops[9]->m_nState, CWaterDrop::STATE_HIT);
	EXPECT_EQ(drops[16]->m_nState, CWaterDrop::STATE_FLYING);
}

TEST_F(PlayerWater, HitSendsWaterWithTheDropsPositionBeforeTheImpact) {
	CWaterDrop* drop = AddDrop(CVector3(1, 2, 8.25f), CVector3(0, 0, 1));
	m_Player.UpdateWater(m_Input);
	ASSERT_EQ(m_pWall->m_Hits.size(), 0u);  // 1.25 away after its step: out of reach
	m_Player.UpdateWater(m_Input);
	ASSERT_EQ(m_pWall->m_Hits.size(), 1u);
	EXPECT_EQ(m_pWall->m_Hits[0].m_nKind, HIT_WATER);
	// The second step ends at 9.25, 0.75 from the wall. The hit carries that position, not the
	// point on the wall at z = 10. Steps of 0.5 are exact in binary, so plain equality works.
	EXPECT_EQ(m_pWall->m_Hits[0].m_vPos, CVector3(1, 2, 9.25f));
	EXPECT_EQ(m_pWall->m_Hits[0].m_vDir, CVector3(0, 0, 1));
	EXPECT_EQ(drop->m_nState, CWaterDrop::STATE_HIT);
	EXPECT_EQ(drop->m_pCamera, &m_Camera);
}

TEST_F(PlayerWater, HeldKeyKeepsOneDropPerFrameOfLifetime) {
	// An empty stage, so that no drop ends early in a splash.
	CStageObjects open(&m_World.m_Meshes);
	m_Player.m_pObjects = open.GetObjects();
	m_Input.SetDown(KEY_Q, true);
	size_t most = 0;
	for (int frame = 0; frame < 200; ++frame) {
		m_Player.UpdateWater(m_Input);
		most = std::max(most, m_Player.m_Drops.size());
	}
	// One drop is added per frame, and from the sixtieth frame on one expires for each new one.
	EXPECT_EQ(most, 60u);
	EXPECT_EQ(m_Player.m_Drops.size(), 60u);
	m_Input.SetDown(KEY_Q, false);
	// One frame more than the lifetime, so the last drop fired has expired as well.
	for (int frame = 0; frame < 61; ++frame) m_Player.UpdateWater(m_Input);
	EXPECT_TRUE(m_Player.m_Drops.empty());
}

TEST_F(PlayerWater, ShotLeavesTheMuzzleAboveTheArm) {
	m_Player.m_fShotElevation = 10.0f;
	m_Player.m_vAim = CVector3(20.0f, 90.0f, 0.0f);
	// The aim has changed since SetUp, so the matrix has to be rebuilt before the shot.
	m_Player.UpdateWorldMatrix();
	m_Input.SetDown(KEY_LBUTTON, true);
	m_Player.UpdateWater(m_Input);
	ASSERT_EQ(m_Player.m_Drops.size(), 1u);
	const CWaterDrop& drop = *m_Player.m_Drops.front();
	// The arm pitched down 20 degrees and turned to +x; the shot leaves 10 degrees above it.
	const CMatrix arm = MatrixRotationYawPitchRoll(0.0f, 20.0f * kDegToRad, 0.0f) * MatrixTranslation(0, 0.3388f, 0) *
	                    m_Player.m_matWorld;
	// Matrices apply from left to right: the arm is pitched about its own origin, raised to its
	// height, then turned and placed with the player.
	const CVector3 muzzle = Vec3TransformCoord(CVector3(0.25f, 0, 0.55f), arm);
	const CVector3 travelled = drop.m_vPos - muzzle;
	// A new drop already moves in the call that fires it, so it is one step of 0.5 from the
	// muzzle.
	EXPECT_NEAR(Vec3Length(travelled), 0.5f, 1e-4f);
	// Pitch 20 down less an elevation of 10 leaves 10 degrees below the horizon, and yaw 90 points
	// along +x.
	const CVector3 shot(std::cos(10.0f * kDegToRad), -std::sin(10.0f * kDegToRad), 0);
	// Spread on three axes can reach 2 * sqrt(3), about 3.46 degrees.
	EXPECT_LE(AngleBetween(travelled, shot), 3.5f);
}

TEST_F(PlayerWater, ShotSoundEveryElevenFramesOnTheNextBuffer) {
	m_Input.SetDown(KEY_Q, true);
	for (int frame = 0; frame < 50; ++frame) m_Player.UpdateWater(m_Input);
	std::vector<int> ids;
	for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_PLAY)) {
		EXPECT_EQ(call.m_nValue, 0);
		ids.push_back(call.m_nID);
	}
	// Frames 0, 11, 22, 33 and 44, on table entries 1 to 5.
	EXPECT_EQ(ids, (std::vector<int>{51, 52, 53, 54, 55}));
	// At the file's level in the mix: how loud that is, the mix's table says.
	for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_VOLUME)) EXPECT_EQ(call.m_nValue, 0);
}

TEST_F(PlayerWater, BuffersAreUsedInTurnAndWrapAfterTen) {
	m_Input.SetDown(KEY_Q, true);
	// Sounds start at frames 0, 11 and so on to 110, eleven in all. The eleventh returns to entry
	// 1, not entry 0.
	for (int frame = 0; frame < 11 * 11; ++frame) m_Player.UpdateWater(m_Input);
	std::vector<int> ids;
	for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_PLAY)) ids.push_back(call.m_nID);
	EXPECT_EQ(ids, (std::vector<int>{51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 51}));
}

TEST_F(PlayerWater, ReleasingForOneFrameStartsANewShotSoundAtOnce) {
	m_Input.SetDown(KEY_Q, true);
	for (int frame = 0; frame < 5; ++frame) m_Player.UpdateWater(m_Input);
	m_Input.SetDown(KEY_Q, false);
	m_Player.UpdateWater(m_Input);
	// Drops the first shot's play and its one frame of fading, so only the new shot is counted.
	m_Sound.m_Calls.clear();
	m_Input.SetDown(KEY_Q, true);
	m_Player.UpdateWater(m_Input);
	const auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(plays.size(), 1u);
	// Letting go resets the wait of eleven frames but not the turn of the buffers, so the next one
	// is used.
	EXPECT_EQ(plays[0].m_nID, 52);
	EXPECT_EQ(plays[0].m_nValue, 0);
}

// Twelve frames of shooting play the first two shot buffers; only those two fade, a decibel a
// frame, the other eight (primed, never played) would start if they were continued.
TEST_F(PlayerWater, ReleasedShotsFadeOverAHundredFramesThenStop) {
	m_Input.SetDown(KEY_Q, true);
	// Shots sound at frames 0 and 11, so twelve frames are just enough to use two buffers.
	for (int frame = 0; frame < 12; ++frame) m_Player.UpdateWater(m_Input);
	m_Input.SetDown(KEY_Q, false);
	int fadeFrames = 0;
	int stopFrame = -1;
	for (int frame = 1; frame <= 100 && stopFrame < 0; ++frame) {
		m_Sound.m_Calls.clear();
		m_Player.UpdateWater(m_Input);
		const auto volumes = m_Sound.Take(CRecordingSoundPort::OP_VOLUME);
		const auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
		const auto stops = m_Sound.Take(CRecordingSoundPort::OP_STOP);
		if (!stops.empty()) {
			// The stop goes to all ten buffers, while the fade touched only the two that had
			// played.
			EXPECT_EQ(stops.size(), 10u);
			EXPECT_TRUE(plays.empty());
			stopFrame = frame;
			continue;
		}
		++fadeFrames;
		ASSERT_EQ(volumes.size(), 2u);
		ASSERT_EQ(plays.size(), 2u);
		for (size_t i = 0; i < 2; ++i) {
			EXPECT_EQ(volumes[i].m_nID, 51 + static_cast<int>(i));
			EXPECT_EQ(volumes[i].m_nValue, -100 * frame);
			// The fade plays with value 2 where a new shot has 0, and at the player's position of
			// that frame.
			EXPECT_EQ(plays[i].m_nValue, 2);
			EXPECT_EQ(plays[i].m_vPos, m_Player.m_vPos);
		}
	}
	// Frame 99 sets -9900. Frame 100 reaches -10000 and stops the buffers instead of fading them
	// again.
	EXPECT_EQ(fadeFrames, 99);
	EXPECT_EQ(stopFrame, 100);
	EXPECT_EQ(m_Player.m_nShotVolume, -10000);
}

TEST_F(PlayerWater, ShortTableNeverTouchesEntriesPastItsEnd) {
	m_Player.m_SoundIDs = {50, 51, 52};
	m_Input.SetDown(KEY_Q, true);
	// Six shots fall due in 60 frames, more than the two shot entries this table has, so the turn
	// runs past its end.
	for (int frame = 0; frame < 60; ++frame) m_Player.UpdateWater(m_Input);
	m_Input.SetDown(KEY_Q, false);
	for (int frame = 0; frame < 90; ++frame) m_Player.UpdateWater(m_Input);
	// Ninety frames end before the fade's own stop at frame 100, so the stop is called here to
	// cover that path too.
	m_Player.StopShotSounds();
	// Entries beyond the table may show up as -1 but not as any other ID, and entry 0 stays
	// untouched.
	for (const auto& call : m_Sound.m_Calls) EXPECT_TRUE(call.m_nID == -1 || call.m_nID == 51 || call.m_nID == 52);
}

TEST_F(PlayerWater, DropsDrawOnceActiveFlyingAsHalfClearBlobsAndSplashingAsTwoQuads) {
	m_Player.m_pWaterMesh = m_World.m_Meshes.GetMesh("Xfile/Cube.x");
	auto flying = std::make_unique<CWaterDrop>();
	flying->Init(m_World.m_Services, m_Player.m_pWaterMesh, CVector3(1, 2, 3), CVector3(0, 0, 1), 0.5f, 1.0f, 100, 100);
	auto splashing = std::make_unique<CWaterDrop>();
	splashing->Init(m_World.m_Services, m_Player.m_pWaterMesh, CVector3(0, 1, 9), CVector3(0, 0, 1), 0.5f, 1.0f, 100,
	                100);
	splashing->m_nState = CWaterDrop::STATE_HIT;
	splashing->OnHit(&m_Camera, CVector3(0, 0, -1));
	// After this update the drop is splashing, so it should add its billboard and its decal
	// instead of a blob.
	ASSERT_EQ(splashing->Update(), 1);
	m_Player.m_Drops.push_back(std::move(flying));
	m_Player.m_Drops.push_back(std::move(splashing));
	CSpriteManager* sprites = &m_World.m_Sprites;
	sprites->ClearQueues();

	struct SCase {
		int m_bActive;
		size_t m_nBlobDraws;
		size_t m_nQuads;
	};
	// With the flag at 0 nothing is drawn even though the list holds two drops.
	const SCase cases[] = {{0, 0, 0}, {1, 1, 2}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_bActive);
		m_Player.m_bDropsActive = c.m_bActive;
		CRecordingDevice device;
		m_Player.Draw(&device);
		size_t blobs = 0;
		for (const SDeviceRecord* draw : device.GetDraws()) {
			const CMatrix& world = draw->m_State.m_matWorld;
			// The flying drop was never updated, so its start at x 1, z 3 tells its draw apart
			// from the player's other ones.
			if (draw->m_nCall != CALL_DRAW_SUBSET || world._41 != 1.0f || world._43 != 3.0f) continue;
			++blobs;
			// Turned at random, but a tenth of the mesh's size and half transparent.
			EXPECT_NEAR(Vec3Length(CVector3(world._11, world._12, world._13)), 0.1f, 1e-5f);
			// The length of a matrix row is the scale along that axis whatever the rotation, so
			// the random turn does not matter.
			EXPECT_NEAR(Vec3Length(CVector3(world._31, world._32, world._33)), 0.1f, 1e-5f);
			EXPECT_FLOAT_EQ(draw->m_State.m_Material.Diffuse.a, 0.5f);
		}
		EXPECT_EQ(blobs, c.m_nBlobDraws);
		EXPECT_EQ(sprites->GetBillboardCount(), c.m_nQuads);
		// Drawing only queues the quads; left in place, they would be added to the next case's
		// count.
		sprites->ClearQueues();
	}
}

TEST_F(PlayerWater, StopShotSoundsStopsTheTenBuffers) {
	// Nothing has been fired, yet all ten buffers are stopped: the call does not depend on which
	// ones have played.
	m_Player.StopShotSounds();
	std::vector<int> ids;
	for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_STOP)) ids.push_back(call.m_nID);
	EXPECT_EQ(ids, (std::vector<int>{51, 52, 53, 54, 55, 56, 57, 58, 59, 60}));
}

}  // namespace
