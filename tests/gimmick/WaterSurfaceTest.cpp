/*
 * Checks a pool whose water rises when hit by water, lifts a float, tints the view from below and
 * plays splash and pouring sounds. The fixture writes the textures, builds a block from an SPool
 * and drives the pool with strings in which one character is one frame. The level links the parts:
 * hits raise it, the drawn plane and the float follow it, and the camera's eye is compared with
 * it. The sounds are followed through the recorded calls, which a test clears before the frames it
 * counts.
 */
#include "gimmick/WaterSurface.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GimmickWorld.h"
#include "gimmick/MoveObject.h"
#include "platform/Console.h"
#include "platform/Image.h"
#include "view/SpriteManager.h"

using namespace gimmickworld;

namespace {

const char kFloatHeader[] = "SubGimmick{ CMoveObject }";
const char kSounds[] = "Sound/Splash.wav Sound/Pour.wav";

// The values of one pool block as they are written in the text. The extent's middle number is the
// highest level the water can reach, so a test that fills a pool must leave room there.
struct SPool {
	std::string m_Header = "0";
	std::string m_Extent = "4,1,4";
	std::string m_Level = "0";
	std::string m_Pos = "0,0,0";
	std::string m_Sounds = kSounds;
	std::string m_Float = "0.5";  // the float's height, when there is one
};

// A pool block; with the float header its mover's block follows as a designer writes it.
std::string PoolBlock(const SPool& pool) {
	std::string text = "CWaterSurface{ " + pool.m_Header + " Texture/PoolWater.png Texture/UnderWater.png " +
	                   pool.m_Extent + " " + pool.m_Level + " 0,0,0 0,0,0 Xfile/Box.x " + pool.m_Pos + " 0,0,0 1,1,1 " +
	                   pool.m_Sounds;
	// The mover's values are written for exactly this header. Any other header gives a pool
	// without a float, and no mover block must follow it.
	if (pool.m_Header == kFloatHeader) {
		return text + " Float{ 0 0,1,0 0 0 Xfile/Box.x 0," + pool.m_Float + ",0 0,0,0 1,1,1 0 0 } }";
	}
	return text + " }";
}

class WaterSurface : public CGimmickStage {
protected:
	// Runs before the test body, so both pictures exist when a pool is loaded. Their paths have to
	// match the ones PoolBlock writes.
	WaterSurface() {
		CImage picture;
		picture.Resize(4, 4);
		std::filesystem::create_directories("Texture");
		SaveImagePNG("Texture/PoolWater.png", picture);
		SaveImagePNG("Texture/UnderWater.png", picture);
	}
	// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. The
	// result can therefore be null, and the caller has to check it where that matters.
	CWaterSurface* LoadPool(const SPool& pool) {
		Load(PoolBlock(pool));
		CWaterSurface* surface = Find<CWaterSurface>();
		EXPECT_NE(surface, nullptr);
		return surface;
	}
	// Frames in which the pool is hit as the pattern says: 'W' water, 'T' the body, '.' nothing.
	void Play(CWaterSurface* pool, const std::string& pattern) {
		// The hit is given before the frame runs, so the same frame acts on it. The place of the
		// water hit matters too: the pouring test expects its sound there.
		for (char c : pattern) {
			if (c == 'W') pool->ReceiveHit(HIT_WATER, CVector3(0.5f, 0.2f, 0.0f), CVector3(0, 0, 1));
			if (c == 'T') pool->ReceiveHit(HIT_TOUCH, CVector3(0.0f, 0.5f, 0.0f), CVector3(0, -1, 0));
			Frame();
		}
	}
	// The frames (counted from the call) in which the identifier was played in the mode.
	std::vector<int> PlaysPerFrame(CWaterSurface* pool, const std::string& pattern, int id, int mode) {
		// Runs the pattern one character at a time and clears the recording before each, so a play
		// belongs to the index of its character. Calls recorded earlier are lost. Both identifier
		// and mode must match, which keeps continued plays apart from new starts.
		std::vector<int> frames;
		for (size_t i = 0; i < pattern.size(); ++i) {
			m_Sound.m_Calls.clear();
			Play(pool, pattern.substr(i, 1));
			for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_PLAY)) {
				if (call.m_nID == id && call.m_nValue == mode) frames.push_back(static_cast<int>(i));
			}
		}
		return frames;
	}
};

TEST_F(WaterSurface, EachFrameOfWaterHitsRaisesTheLevelOneStepUpToItsHighest) {
	struct SCase {
		const char* m_pName;
		std::string m_Extent;
		std::string m_Level;
		std::string m_Pattern;
		int m_nHitsPerFrame;
		float m_fLevel;
	};
	// A frame with water hits adds 0.01: fifty give 0.5, and twenty on top of 0.25 give 0.45. With
	// a highest level of 0.3 the same fifty stop at 0.3.
	const SCase cases[] = {
	    {"fifty frames of hits raise it by 0.5", "4,1,4", "0", std::string(50, 'W'), 1, 0.5f},
	    {"it stays where the hits left it", "4,1,4", "0", std::string(50, 'W') + std::string(200, '.'), 1, 0.5f},
	    {"it starts from the block's level", "4,1,4", "0.25", std::string(20, 'W'), 1, 0.45f},
	    {"it never rises above the highest level", "4,0.3,4", "0", std::string(50, 'W'), 1, 0.3f},
	    {"many drops in one frame raise it once", "4,1,4", "0", std::string(10, 'W'), 5, 0.1f},
	    {"walking into it raises nothing", "4,1,4", "0.1", std::string(50, 'T'), 1, 0.1f},
	    {"hits in some frames only", "4,1,4", "0", "W.W.W.W.W.", 1, 0.05f},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		SPool pool;
		pool.m_Extent = c.m_Extent;
		pool.m_Level = c.m_Level;
		CWaterSurface* surface = LoadPool(pool);
		ASSERT_NE(surface, nullptr);
		for (char f : c.m_Pattern) {
			// Starts at 1 because Play adds the last hit itself: five hits per frame are four here
			// and one there.
			for (int i = 1; i < c.m_nHitsPerFrame && f == 'W'; ++i)
				surface->ReceiveHit(HIT_WATER, CVector3(), CVector3());
			Play(surface, std::string(1, f));
		}
		// The tolerance takes up the rounding of many small float additions.
		EXPECT_NEAR(surface->m_fLevel, c.m_fLevel, 1e-4f);
		// The plane lies at the level, above the pool's own height.
		for (const CVertex& v : surface->m_Surface.m_Vertices) EXPECT_NEAR(v.y, c.m_fLevel, 1e-4f);
	}
}

TEST_F(WaterSurface, ThePlaneCoversTheExtentAndItsWaveNeverTakesAShallowPoolBelowItsLevel) {
	SPool pool;
	pool.m_Extent = "6,1,3";
	pool.m_Level = "0.02";
	pool.m_Pos = "10,2,-4";
	CWaterSurface* surface = LoadPool(pool);
	float lowest = 1e9f, highest = -1e9f;
	// The wave repeats after 360 frames, so this loop meets both its highest and its lowest point.
	for (int frame = 0; frame < 360; ++frame) {
		Frame();
		// The level is in the vertices and the wave is kept apart, in the matrix, so the height
		// seen is the sum of the two.
		const float drawn = surface->m_Surface.m_Vertices[0].y + surface->m_fWave;
		lowest = std::min(lowest, drawn);
		highest = std::max(highest, drawn);
	}
	// The pool stands at y = 2 with 0.02 of water. A full swing of 0.05 would dip to 1.97, but the
	// trough is held at 2.02 while the crest still reaches 2.07.
	EXPECT_GE(lowest, 2.0f + 0.02f) << "the wave dips below the shallow level";
	EXPECT_NEAR(highest, 2.0f + 0.02f + 0.05f, 1e-3f);

	// A deeper pool swells a twentieth above and below its level.
	SPool deep = pool;
	deep.m_Level = "0.5";
	surface = LoadPool(deep);
	lowest = 1e9f;
	for (int frame = 0; frame < 360; ++frame) {
		Frame();
		lowest = std::min(lowest, surface->m_Surface.m_Vertices[0].y + surface->m_fWave);
	}
	EXPECT_NEAR(lowest, 2.5f - 0.05f, 1e-3f);

	Draw();
	const CMatrix& world = surface->m_Surface.m_matWorld;
	EXPECT_FLOAT_EQ(world._41, 10.0f);
	EXPECT_FLOAT_EQ(world._43, -4.0f);
	EXPECT_FLOAT_EQ(world._42, surface->m_fWave);
	// The corners lie half the extent from the centre: 6 / 2 = 3 along x and 3 / 2 = 1.5 along z.
	// They are relative to the pool, whose x and z are in the world matrix.
	const float corners[4][2] = {{-3.0f, 1.5f}, {3.0f, 1.5f}, {3.0f, -1.5f}, {-3.0f, -1.5f}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_FLOAT_EQ(surface->m_Surface.m_Vertices[i].x, corners[i][0]);
		EXPECT_FLOAT_EQ(surface->m_Surface.m_Vertices[i].z, corners[i][1]);
		EXPECT_EQ(surface->m_Surface.m_Vertices[i].color, 0x6464FFFFu);
	}
	EXPECT_EQ(m_World.m_Sprites.GetBillboardCount(), 1u);
	EXPECT_EQ(m_Device.GetTexture(), surface->m_pSurfaceTex) << "the surface's texture stays set";
	// Empties the queue that Draw filled, since nothing here renders it.
	m_World.m_Sprites.ClearQueues();
}

TEST_F(WaterSurface, TheTextureSwaysAndScrollsAcrossOneRepeatOfThePlane) {
	CWaterSurface* surface = LoadPool(SPool());
	Frames(20000);
	const CVertex* v = surface->m_Surface.m_Vertices;
	// The sideways offset is the sine of the frame count divided by 10000, here sin(2). It swings
	// back and forth, while the other offset grows by about 0.0001 a frame.
	const float sway = std::sin(20000.0f / 10000.0f);
	const float scroll = surface->m_fScroll;
	EXPECT_NEAR(v[0].u, sway, 1e-5f);
	// Opposite corners differ by exactly 1 in both directions, which is one repeat of the texture
	// over the plane, wherever the offsets stand.
	EXPECT_NEAR(v[2].u, sway + 1.0f, 1e-5f);
	EXPECT_NEAR(v[0].v, scroll, 1e-6f);
	EXPECT_NEAR(v[2].v, scroll + 1.0f, 1e-6f);
	EXPECT_NEAR(std::fmod(scroll, 1.0f), std::fmod(20000.0f * 0.0001f, 1.0f), 2e-3f);
	// The offset keeps moving however long the stage runs.
	Frames(1);
	EXPECT_GT(surface->m_fScroll, scroll);
}

// The float's height is a climb of 0.01 a frame plus a bob of at most 0.2, whose angle starts at 0
// and grows a degree a frame. In frame 1 this gives 0.5 + 0.01 = 0.51; in frame 60 it gives 1.1 +
// sin(59 degrees) / 5, about 1.27.
TEST_F(WaterSurface, TheFloatClimbsAStepAFrameToTheLevelAndBobsOnIt) {
	struct SCase {
		const char* m_pName;
		std::string m_Level;
		std::string m_FloatAt;
		int m_nFrames;
		float m_fExpected;
	};
	// The float starts at 0.5; a level of 2 puts the water 1.5 above it.
	auto climbing = [](int n) { return 0.5f + 0.01f * n + std::sin(static_cast<float>(n - 1) * kDegToRad) / 5.0f; };
	// The climb from 0.5 to 2 takes 150 frames, so by frame 300 just the bob moves the float: 2 +
	// sin(299 degrees) / 5, about 1.83.
	auto floating = [](int n) { return 2.0f + std::sin(static_cast<float>(n - 1) * kDegToRad) / 5.0f; };
	const SCase cases[] = {
	    {"one step up on the first frame, with no bob yet", "2", "0.5", 1, 0.51f},
	    {"a step a frame and the bob", "2", "0.5", 60, climbing(60)},
	    {"on the level once it got there", "2", "0.5", 300, floating(300)},
	    {"a float above the water never moves", "0.3", "0.5", 500, 0.5f},
	    {"a float exactly at the water never moves", "0.5", "0.5", 500, 0.5f},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		SPool pool;
		pool.m_Header = kFloatHeader;
		pool.m_Extent = "4,3,4";
		pool.m_Level = c.m_Level;
		pool.m_Float = c.m_FloatAt;
		CWaterSurface* surface = LoadPool(pool);
		CMoveObject* raft = Find<CMoveObject>();
		ASSERT_NE(raft, nullptr);
		EXPECT_EQ(surface->m_pSubGimmick, raft);
		Frames(c.m_nFrames);
		EXPECT_NEAR(raft->m_matWorld._42, c.m_fExpected, 2e-4f);
	}

	// Riding a barely deeper pool, the bob never takes it below where it rested.
	SPool shallow;
	shallow.m_Header = kFloatHeader;
	shallow.m_Level = "0.52";
	CWaterSurface* surface = LoadPool(shallow);
	CMoveObject* raft = Find<CMoveObject>();
	ASSERT_NE(surface, nullptr);
	float lowest = 1e9f, highest = -1e9f;
	// Two full turns of the bob, so its lowest and highest points both occur.
	for (int i = 0; i < 720; ++i) {
		Frame();
		lowest = std::min(lowest, raft->m_matWorld._42);
		highest = std::max(highest, raft->m_matWorld._42);
	}
	// A free bob around 0.52 would sink to 0.32; it is held at the resting height of 0.5. The
	// crest is not cut and reaches 0.72.
	EXPECT_FLOAT_EQ(lowest, 0.5f);
	EXPECT_NEAR(highest, 0.52f + 0.2f, 1e-3f);
}

TEST_F(WaterSurface, FillingThePoolLiftsItsFloatOnlyOnceTheWaterPassesIt) {
	SPool pool;
	pool.m_Header = kFloatHeader;
	pool.m_Extent = "4,2,4";
	pool.m_Level = "0.2";
	CWaterSurface* surface = LoadPool(pool);
	CMoveObject* raft = Find<CMoveObject>();
	ASSERT_NE(raft, nullptr);
	// The float comes after its pool, so the stage updates and draws it after the pool.
	ASSERT_EQ(m_Objects.size(), 2u);
	EXPECT_EQ(m_Objects[0], surface);
	EXPECT_EQ(m_Objects[1], raft);
	// 29 hits raise the level from 0.2 to 0.49, one step short of the float at 0.5.
	Play(surface, std::string(29, 'W'));
	EXPECT_FLOAT_EQ(raft->m_matWorld._42, 0.5f) << "the water (0.49) is still below it";
	Play(surface, std::string(100, 'W'));
	EXPECT_NEAR(surface->m_fLevel, 1.49f, 1e-4f);
	EXPECT_GT(raft->m_matWorld._42, 1.2f);
	Play(surface, std::string(400, '.'));
	// Taking the current bob away leaves the height the float swings around, which must equal the
	// level of 0.2 + 129 * 0.01 = 1.49.
	EXPECT_NEAR(raft->m_matWorld._42 - surface->m_fBob, 1.49f, 2e-4f)
	    << "it floats on the water where the filling stopped";
}

TEST_F(WaterSurface, ThePoolWithoutAFloatHeaderReadsItsBlockAndHasNone) {
	// The second header names another class. The pool has to read past it completely and still end
	// up without a float.
	const char* const headers[] = {"0", "SubGimmick{ CRotObject }"};
	for (const char* header : headers) {
		SCOPED_TRACE(header);
		SPool pool;
		pool.m_Header = header;
		pool.m_Level = "0.3";
		// The light behind the pool acts as a marker: if the pool read a value too many or too
		// few, the light's keyword would be missed and the list would not hold two objects.
		Load(PoolBlock(pool) + " CLightObject{ 0 0,-1,0 1 Xfile/Box.x 0 }");
		CWaterSurface* surface = Find<CWaterSurface>();
		ASSERT_NE(surface, nullptr);
		EXPECT_EQ(surface->m_pSubGimmick, nullptr);
		EXPECT_FLOAT_EQ(surface->m_fLevel, 0.3f);
		EXPECT_FLOAT_EQ(surface->m_vExtent.x, 4.0f);
		ASSERT_EQ(m_Objects.size(), 2u) << "the next block is read as it stands";
		Frames(10);
	}
}

TEST_F(WaterSurface, TheTintShowsOnlyWithTheEyeUnderTheWaterInsideTheExtent) {
	struct SCase {
		const char* m_pName;
		CVector3 m_vTarget;
		float m_fPitch;
		int m_nHitFrames;
		bool m_bUnder;
	};
	// The pool at (10, 0, 0), 4 by 4 with its water 1 up (and its wave of at most 0.05).
	const SCase cases[] = {
	    {"eye below the water in the middle", {10.0f, 0.5f, 0.0f}, 0.0f, 0, true},
	    {"eye above the water", {10.0f, 1.2f, 0.0f}, 0.0f, 0, false},
	    {"looking up from above the water puts the eye under it", {10.0f, 1.2f, 0.0f}, -30.0f, 0, true},
	    {"looking down from the same place does not", {10.0f, 1.2f, 0.0f}, 30.0f, 0, false},
	    {"inside the extent beside the drawn plane", {13.9f, 0.5f, 3.9f}, 0.0f, 0, true},
	    {"past the extent along x", {14.1f, 0.5f, 0.0f}, 0.0f, 0, false},
	    {"past the extent along z", {10.0f, 0.5f, -4.1f}, 0.0f, 0, false},
	    {"the water filled up over the eye", {10.0f, 1.3f, 0.0f}, 0.0f, 50, true},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		SPool pool;
		pool.m_Extent = "4,2,4";
		pool.m_Level = "1";
		pool.m_Pos = "10,0,0";
		CWaterSurface* surface = LoadPool(pool);
		m_Camera.m_vTarget = c.m_vTarget;
		m_Camera.m_fPitch = c.m_fPitch;
		m_Camera.m_fYaw = 0.0f;
		// The eye sits 3 units back from the target, so pitch moves it up or down: at -30 degrees
		// a target at 1.2 puts the eye at 1.2 - 3 * sin(30 degrees) = -0.3, and at +30 it is at
		// 2.7.
		m_Camera.m_fDistance = -3.0f;
		// In the last case 50 frames of hits lift the water from 1 to 1.5, over an eye at 1.3.
		Play(surface, std::string(static_cast<size_t>(c.m_nHitFrames), 'W'));
		// At the wave's trough, so that the wave cannot decide a case.
		while (surface->m_nWaveFrame % 360 != 270) Frame();
		// At 270 of 360 the sine is -1 and the water stands 0.05 lower, at 0.95 for a level of 1.
		// The eyes at 0.5 and 1.2 are far enough from that for a clear answer.
		EXPECT_EQ(surface->m_bCameraUnder, c.m_bUnder ? 1 : 0);
		Draw();
		EXPECT_EQ(m_World.m_Sprites.GetSpriteCount(), c.m_bUnder ? 1u : 0u);
		// The next case counts sprites again, so this one's must not stay queued.
		m_World.m_Sprites.ClearQueues();
	}
}

TEST_F(WaterSurface, LoadsTheSplashAndTenBuffersOfThePouringSound) {
	CWaterSurface* surface = LoadPool(SPool());
	// Identifier 0 is the splash and 1 to 10 are buffers of the same pouring sound, which lets
	// several pours overlap. The other sound tests rely on this order.
	ASSERT_EQ(surface->m_pSoundID.size(), 11u);
	const auto loads = m_Sound.Take(CRecordingSoundPort::OP_LOAD);
	ASSERT_EQ(loads.size(), 11u);
	EXPECT_EQ(loads[0].m_Name, "Sound/Splash.wav");
	for (size_t i = 1; i < loads.size(); ++i) {
		EXPECT_EQ(loads[i].m_Name, "Sound/Pour.wav");
		EXPECT_EQ(surface->m_pSoundID[i], loads[i].m_nID) << "each buffer has an identifier of its own";
	}
	// Each is primed at the pool: played and stopped at once, so nothing is heard before the pool is touched.
	const auto& calls = m_Sound.m_Calls;
	size_t primed = 0;
	// Every play is compared with the call right after it, so the loop ends one short of the last
	// call.
	for (size_t i = 0; i + 1 < calls.size(); ++i) {
		if (calls[i].m_nOp != CRecordingSoundPort::OP_PLAY) continue;
		EXPECT_EQ(calls[i + 1].m_nOp, CRecordingSoundPort::OP_STOP);
		EXPECT_EQ(calls[i + 1].m_nID, calls[i].m_nID);
		++primed;
	}
	EXPECT_EQ(primed, 11u);
	m_Sound.m_Calls.clear();
	Frames(30);
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty()) << "no sound starts untouched";
}

TEST_F(WaterSurface, WalkingInSplashesOnceAndAgainOnlyAfterElevenFramesOut) {
	struct SCase {
		const char* m_pName;
		std::string m_Pattern;
		std::vector<int> m_Splashes;
	};
	// The expected numbers are indexes into the pattern. Ten empty frames after the touch at 0 put
	// the next at 11, and it splashes. After nine, the touch at 10 is silent and starts the wait
	// again, so the one at 22 splashes. In the mixed case the touch at 24 uses up the water hits
	// and stays silent; the one at 26 sounds.
	const SCase cases[] = {
	    {"standing in the water splashes once", std::string(200, 'T'), {0}},
	    {"back in after ten frames out", "T" + std::string(10, '.') + "T", {0, 11}},
	    {"back in after nine frames out stays silent",
	     "T" + std::string(9, '.') + "T" + std::string(11, '.') + "T",
	     {0, 22}},
	    {"the touch after water hits stays silent, the next one sounds",
	     "TWWW" + std::string(20, '.') + "T.T",
	     {0, 26}},
	    {"water alone never splashes", std::string(40, 'W'), {}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		// A new pool for each case, so that no waiting time carries over from the one before.
		CWaterSurface* surface = LoadPool(SPool());
		EXPECT_EQ(PlaysPerFrame(surface, c.m_Pattern, surface->m_pSoundID[0], SOUND_ONCE), c.m_Splashes);
	}
}

TEST_F(WaterSurface, PouringRestartsOnTheNextBufferEveryElevenFramesAndFadesAfterTheHits) {
	CWaterSurface* surface = LoadPool(SPool());
	const std::vector<int>& ids = surface->m_pSoundID;
	m_Sound.m_Calls.clear();
	Play(surface, std::string(30, 'W'));
	const auto starts = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(starts.size(), 3u) << "frames 0, 11 and 22";
	for (size_t i = 0; i < starts.size(); ++i) {
		EXPECT_EQ(starts[i].m_nID, ids[1 + i]);
		EXPECT_EQ(starts[i].m_nValue, SOUND_ONCE);
		ExpectNear(starts[i].m_vPos, CVector3(0.5f, 0.2f, 0.0f));
	}
	// 0 is full volume, and as long as hits keep coming no buffer is turned down.
	for (const auto& volume : m_Sound.Take(CRecordingSoundPort::OP_VOLUME)) EXPECT_EQ(volume.m_nValue, 0);

	// Once the hits stop, the three pours play on a decibel quieter each frame, and after a hundred frames all stop.
	for (int frame = 1; frame < 100; ++frame) {
		SCOPED_TRACE(frame);
		m_Sound.m_Calls.clear();
		Frame();
		const auto volumes = m_Sound.Take(CRecordingSoundPort::OP_VOLUME);
		const auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
		ASSERT_EQ(volumes.size(), 3u);
		ASSERT_EQ(plays.size(), 3u) << "buffers no hit started do not start in the fade";
		for (size_t i = 0; i < 3; ++i) {
			EXPECT_EQ(volumes[i].m_nID, ids[1 + i]);
			EXPECT_EQ(volumes[i].m_nValue, -100 * frame);
			EXPECT_EQ(plays[i].m_nID, ids[1 + i]);
			EXPECT_EQ(plays[i].m_nValue, SOUND_CONTINUE);
			ExpectNear(plays[i].m_vPos, CVector3());  // they play on where they started
		}
		EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_STOP).empty());
	}
	m_Sound.m_Calls.clear();
	Frame();
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty());
	const auto stops = m_Sound.Take(CRecordingSoundPort::OP_STOP);
	// All ten buffers are stopped, including the seven that were not started.
	ASSERT_EQ(stops.size(), 10u);
	for (size_t i = 0; i < stops.size(); ++i) EXPECT_EQ(stops[i].m_nID, ids[1 + i]);

	// Silent from then on; the next hit starts a fresh pour at full volume on the next buffer.
	m_Sound.m_Calls.clear();
	Frames(20);
	EXPECT_TRUE(m_Sound.Take(CRecordingSoundPort::OP_PLAY).empty());
	Play(surface, "W");
	const auto again = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(again.size(), 1u);
	// The buffers are taken in turn and the silence does not reset the turn: after 1, 2 and 3
	// comes 4.
	EXPECT_EQ(again[0].m_nID, ids[4]);
	// A short pause and new hits: the fade breaks off and the pour goes on at full volume.
	Play(surface, "...");
	m_Sound.m_Calls.clear();
	Play(surface, "W");
	ASSERT_EQ(m_Sound.Take(CRecordingSoundPort::OP_PLAY).size(), 1u) << "a pause resets the wait: a new pour at once";
	EXPECT_EQ(surface->m_nPourVolume, 0);
}

TEST_F(WaterSurface, WithoutSoundsItSaysSoOnceForEachNameAndWorksSilently) {
	struct SCase {
		const char* m_pName;
		bool m_bNoDevice;
		std::string m_Sounds;
		int m_nLines;
	};
	// The ten pouring buffers share one name and are reported together, so two missing names give
	// two lines, not eleven.
	const SCase cases[] = {
	    {"no audio device", true, kSounds, 2},
	    {"both files missing", false, "Sound/Missing.wav Sound/MissingToo.wav", 2},
	    {"only the pouring missing", false, "Sound/Splash.wav Sound/Missing.wav", 1},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		// A sound port that reaches no audio device loads nothing.
		if (c.m_bNoDevice) m_Services.m_pSound = &m_World.m_SilentSound;
		std::string console;
		m_World.m_Console.SetCapture(&console);
		SPool pool;
		pool.m_Header = kFloatHeader;
		pool.m_Sounds = c.m_Sounds;
		CWaterSurface* surface = LoadPool(pool);
		m_World.m_Console.SetCapture(nullptr);
		ASSERT_NE(surface, nullptr);
		size_t lines = 0;
		// Searching on from one character past the last match counts each line once.
		for (size_t at = console.find("SoundLoadMiss_CWaterSurface\n"); at != std::string::npos;
		     at = console.find("SoundLoadMiss_CWaterSurface\n", at + 1))
			++lines;
		EXPECT_EQ(lines, static_cast<size_t>(c.m_nLines));
		EXPECT_EQ(surface->m_pSoundID.size(), 11u);
		// Starts at 1 because the last case does load its splash, so identifier 0 differs between
		// the cases.
		for (size_t i = 1; i < surface->m_pSoundID.size(); ++i) EXPECT_EQ(surface->m_pSoundID[i], -1);
		// The 40 touches leave the level alone and the 80 water hits raise it to 0.8. The idle
		// frames at the end also run the whole fade without a sound loaded.
		Play(surface, std::string(40, 'T') + std::string(80, 'W') + std::string(120, '.'));
		EXPECT_NEAR(surface->m_fLevel, 0.8f, 1e-4f);
		EXPECT_GT(Find<CMoveObject>()->m_matWorld._42, 0.7f);
		// The services belong to the fixture, so the silent port would otherwise stay in use for
		// the following cases.
		m_Services.m_pSound = &m_Sound;
	}
}

TEST_F(WaterSurface, ReleasesItsSoundsAndLeavesItsFloatToTheStage) {
	SPool pool;
	pool.m_Header = kFloatHeader;
	CWaterSurface* surface = LoadPool(pool);
	// A copy, not a reference, because the pool is destroyed before the identifiers are compared.
	const std::vector<int> ids = surface->m_pSoundID;
	CMoveObject* raft = Find<CMoveObject>();
	// Takes the pool out of the list without destroying it, which moves the float to index 0. The
	// reset below then destroys the pool alone, so the releases recorded come from the pool.
	std::unique_ptr<CObject> taken = m_Objects.Release(0);
	m_Sound.m_Calls.clear();
	taken.reset();
	const auto released = m_Sound.Take(CRecordingSoundPort::OP_RELEASE);
	ASSERT_EQ(released.size(), ids.size());
	for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(released[i].m_nID, ids[i]);
	ASSERT_EQ(m_Objects.size(), 1u);
	EXPECT_EQ(m_Objects[0], raft) << "the float is still the stage's, destroyed with it";
}

}  // namespace
