/*
 * Takes a key through its states: lying in the stage, taken by a touch, and used once the flag it
 * raised is lowered again. The flag is found at loading time, from a publisher above the key or
 * the stage's clear flag, and the tests play the door's part by writing to it. While the key is
 * taken it follows the camera with a light of its own, so view matrices, device light slots and
 * overlay counts are checked along with the state. The last tests cover missing lights, flags and
 * sounds, and the clean-up on destruction.
 */
#include "gimmick/Key.h"

#include <string>

#include "GimmickWorld.h"
#include "gimmick/LightObject.h"
#include "gimmick/MoveObject.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "view/SpriteManager.h"

using namespace gimmickworld;

namespace {

// A key shown as the square at (1, 0.5, 2), its zone the box at (1, 0, 2); held 0.6 right, 0.4 down and 3 ahead
// of the camera's target, scaled 0.5, its light 1 unit towards the eye.
const char kKey[] =
    "CKey{ 1,0.5,2 0,30,0 1 0.6,-0.4,3 0.5 0,0,-1 Xfile/Square.x Xfile/Box.x 1,0,2 0,0,0 1 Sound/KeyGet.wav "
    "1 0.1 0.01 6 }";
// Publishes its flag, as a key door does.
const char kPublisher[] = "CMoveObject{ 0 0,1,0 0 0 Xfile/Box.x 0,0,0 0,0,0 1 0 1 }";

// Compares each component separately, so a failure shows which axis is off. The tolerance covers
// the rounding of the matrix products.
void ExpectNear(CVector3 got, CVector3 want) {
	EXPECT_NEAR(got.x, want.x, 1e-4f);
	EXPECT_NEAR(got.y, want.y, 1e-4f);
	EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class Key : public CGimmickStage {
protected:
	// A held key is placed from the camera, so the view is built once before a test loads
	// anything.
	Key() {
		m_Camera.m_vTarget = CVector3(0, 1, 0);
		m_Camera.UpdateView(nullptr);
	}
	// Runs before the base class deletes the objects, so the queues are emptied while a key queued
	// for drawing still exists.
	~Key() override { m_World.m_Sprites.ClearQueues(); }
	void Touch(CKey* key, int kind = HIT_TOUCH) {
		key->ReceiveHit(kind, CVector3(1, 0.5f, 2), CVector3(0, 0, 1));
		Frame();
	}
	// The key must have found a slot: a negative index would turn into a huge one in the cast. The
	// test with all lights in use therefore does not call this.
	const CDevice::SLightSlot& LightOf(const CKey* key) const {
		return m_Device.GetLights()[static_cast<size_t>(key->m_pLight->m_nIndex)];
	}
};

TEST_F(Key, SubscribesToTheNearestPublisherAboveBeforeReadingAnything) {
	struct SCase {
		const char* m_pName;
		std::string m_Blocks;
		int m_nPublisher;  // which mover's flag the key raises; -1: the clear flag
	};
	// File order decides. A publisher counts when it stands above the key, and with two of them
	// the later one wins. The last row has no values after the keyword, which shows that the flag
	// is chosen before the values are read.
	const SCase cases[] = {
	    {"first in the file: the clear flag", std::string(kKey), -1},
	    {"below a publisher: its flag", std::string(kPublisher) + "\n" + kKey, 0},
	    {"a publisher below the key changes nothing", std::string(kKey) + "\n" + kPublisher, -1},
	    {"the nearest of two", std::string(kPublisher) + "\n" + kPublisher + "\n" + kKey, 1},
	    {"a block cut short still subscribes", std::string(kPublisher) + "\nCKey{", 0},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		Load(c.m_Blocks);
		CKey* key = Find<CKey>();
		ASSERT_NE(key, nullptr);
		// Movers are counted from 0 in list order, so publisher 1 is the second one in the file.
		const int* want = c.m_nPublisher < 0 ? &m_nClearFlag : &Find<CMoveObject>(c.m_nPublisher)->m_bOn;
		EXPECT_EQ(key->m_pTarget, want);
		EXPECT_EQ(key->m_pCamera, &m_Camera);
	}
}

TEST_F(Key, TakenByATouchOnlyAndThenRaisesItsFlagOnce) {
	Load(std::string(kPublisher) + "\n" + kKey);
	CKey* key = Find<CKey>();
	int& door = Find<CMoveObject>()->m_bOn;
	const int id = key->m_pSoundID[0];
	m_Sound.m_Calls.clear();

	// Water comes first, while the key still lies there, so a wrong reaction would show in the
	// checks below.
	Touch(key, HIT_WATER);
	EXPECT_EQ(key->m_nState, CKey::KEY_LYING) << "water leaves it lying";
	EXPECT_EQ(key->m_bHit, 0);
	EXPECT_EQ(door, 0);
	EXPECT_EQ(key->m_bCollide, 1);

	Touch(key);
	EXPECT_EQ(key->m_nState, CKey::KEY_TAKEN);
	EXPECT_EQ(door, 1);
	EXPECT_EQ(key->m_bCollide, 0);
	EXPECT_EQ(key->m_bHit, 0);
	auto plays = m_Sound.Take(CRecordingSoundPort::OP_PLAY);
	ASSERT_EQ(plays.size(), 1u);
	EXPECT_EQ(plays[0].m_nID, id);
	EXPECT_EQ(plays[0].m_nValue, SOUND_ONCE);
	EXPECT_EQ(plays[0].m_vPos, CVector3()) << "it plays where the sound already stands";

	// A second touch while it floats only lowers the hit.
	door = 5;
	// The flag holds 5 here: raising it again would overwrite that with 1, and 0 would count as
	// the door having used the key.
	Touch(key);
	EXPECT_EQ(door, 5);
	EXPECT_EQ(key->m_bHit, 0);
	EXPECT_EQ(m_Sound.Take(CRecordingSoundPort::OP_PLAY).size(), 1u);
}

TEST_F(Key, VanishesOnTheFrameItsDoorLowersTheFlag) {
	Load(std::string(kPublisher) + "\n" + kKey);
	CKey* key = Find<CKey>();
	int& door = Find<CMoveObject>()->m_bOn;
	Touch(key);
	// The flag stays up during these frames, so the key must remain in hand however long the
	// player carries it.
	Frames(10);
	EXPECT_EQ(key->m_nState, CKey::KEY_TAKEN);
	EXPECT_TRUE(LightOf(key).m_bEnabled);

	door = 0;
	// The test has lowered the flag as an unlocking door does, and one frame is enough for the key
	// to notice.
	Frame();
	EXPECT_EQ(key->m_nState, CKey::KEY_USED);
	EXPECT_FALSE(LightOf(key).m_bEnabled);
	EXPECT_EQ(key->m_pLight->m_bEnabled, 0);
	door = 1;
	// Both ways back are tried together, a raised flag and a new touch, because the used state is
	// final.
	key->ReceiveHit(HIT_TOUCH, CVector3(), CVector3());
	Frames(5);
	EXPECT_EQ(key->m_nState, CKey::KEY_USED) << "a used key never comes back";
	EXPECT_FALSE(LightOf(key).m_bEnabled);
}

TEST_F(Key, DrawsByItsState) {
	Load(kKey);
	CKey* key = Find<CKey>();
	CMeshData* shown = m_World.m_Meshes.GetMesh("Xfile/Square.x");
	CMatrix lying;
	// Built from the first position and rotation in the block, 1,0.5,2 and 30 degrees; the zone at
	// 1,0,2 has no turn and must not appear.
	BuildWorldMatrix(&lying, CVector3(1, 0.5f, 2), CVector3(0, 30, 0), CVector3(1, 1, 1));
	m_Device.m_Subsets.clear();
	key->m_bVisible = 0;  // the key does not look at it
	Draw();
	ASSERT_EQ(m_Device.m_Subsets.size(), 1u) << "the zone is never drawn";
	EXPECT_EQ(m_Device.m_Subsets[0].m_pMesh, shown->m_pXMesh.get());
	EXPECT_EQ(m_Device.m_Subsets[0].m_matWorld, lying);

	Touch(key);
	m_Device.m_Subsets.clear();
	m_World.m_Sprites.ClearQueues();
	Draw();
	// A held key leaves the normal drawing of the stage and waits in the overlay queue instead.
	EXPECT_TRUE(m_Device.m_Subsets.empty());
	EXPECT_EQ(m_World.m_Sprites.GetOverlayCount(), 1u) << "the held key is drawn over the stage";

	m_nClearFlag = 0;
	// With no publisher in this stage the key raised the clear flag, so lowering that one is what
	// uses it up.
	Frame();
	m_World.m_Sprites.ClearQueues();
	Draw();
	EXPECT_TRUE(m_Device.m_Subsets.empty());
	EXPECT_EQ(m_World.m_Sprites.GetOverlayCount(), 0u);
}

TEST_F(Key, FloatsInFrontOfTheCameraTurnedAndLitThroughZoomAndTurns) {
	Load(std::string(kPublisher) + "\n" + kKey);
	CKey* key = Find<CKey>();
	Touch(key);
	struct SCase {
		float m_fPitch, m_fYaw, m_fDistance;
		CVector3 m_vTarget;
	};
	const SCase cases[] = {
	    {30, 0, -5, {0, 1, 0}},
	    {30, 0, -9, {0, 1, 0}},
	    {10, 120, -5, {4, 1, -3}},
	    {-20, 275, -2, {0, 3, 7}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_fYaw);
		m_Camera.m_fPitch = c.m_fPitch;
		m_Camera.m_fYaw = c.m_fYaw;
		m_Camera.m_fDistance = c.m_fDistance;
		m_Camera.m_vTarget = c.m_vTarget;
		// The view must be rebuilt before the frame, because the key takes its place from it
		// during the update.
		m_Camera.UpdateView(nullptr);
		Frame();
		// In the eye's own space the key always stands at the same place, turned 45 degrees, scaled 0.5.
		const CMatrix inView = key->m_matWorld * m_Camera.m_matView;
		// The angle is 45 degrees in radians. The depth is the key's 3 plus a fixed 5, so it is 8
		// at camera distances of -9 and -2 as well as at -5.
		const CMatrix want =
		    MatrixRotationY(0.7853982f) * MatrixScaling(0.5f, 0.5f, 0.5f) * MatrixTranslation(0.6f, -0.4f, 3.0f + 5.0f);
		for (int i = 0; i < 4; ++i) {
			for (int j = 0; j < 4; ++j) EXPECT_NEAR(inView.m[i][j], want.m[i][j], 1e-4f);
		}
		const CDevice::SLightSlot& light = LightOf(key);
		EXPECT_TRUE(light.m_bEnabled);
		// The light's offset of -1 brings it from depth 8 to 7. It is not scaled with the key, or
		// it would be at 7.5.
		ExpectNear(Vec3TransformCoord(light.m_Light.Position, m_Camera.m_matView), CVector3(0.6f, -0.4f, 7.0f));
		EXPECT_EQ(light.m_Light.Type, LIGHT_POINT);
		EXPECT_FLOAT_EQ(light.m_Light.Attenuation1, 0.1f);
		EXPECT_FLOAT_EQ(light.m_Light.Range, 6.0f);
	}
}

TEST_F(Key, LightIsSetOffWhenLoadedAndKeepsClearOfTheStageLights) {
	// A lamp loaded after the key finds the index the key found while its light was off.
	Load(std::string(kPublisher) + "\n" + kKey + "\nCLightObject{ 1 1 0 0 10 5,5,5 1 Xfile/Box.x 0 }");
	CKey* key = Find<CKey>();
	const CLightObject* lamp = Find<CLightObject>();
	ASSERT_NE(lamp, nullptr);
	CLight set;
	// The slot has been set on the device before the key is taken, although its light is still
	// off.
	ASSERT_TRUE(m_Device.GetLight(static_cast<uint32_t>(key->m_pLight->m_nIndex), &set));
	Touch(key);
	// The key has to settle on a free slot when it is taken, because the index found at loading
	// may have gone to the lamp since.
	EXPECT_NE(key->m_pLight->m_nIndex, lamp->m_Light.m_nIndex);
	const auto& lampSlot = m_Device.GetLights()[static_cast<size_t>(lamp->m_Light.m_nIndex)];
	EXPECT_TRUE(lampSlot.m_bEnabled);
	EXPECT_EQ(lampSlot.m_Light.Position, CVector3(5, 5, 5)) << "the key must not move the lamp";
	Find<CMoveObject>()->m_bOn = 0;
	Frame();
	// The key puts out its own light when it is used, which would darken the lamp if they shared a
	// slot.
	EXPECT_TRUE(m_Device.GetLights()[static_cast<size_t>(lamp->m_Light.m_nIndex)].m_bEnabled)
	    << "using the key must not put the lamp out";
}

TEST_F(Key, WithEveryLightInUseItWorksWithoutItsLight) {
	// Occupies the device's whole allowance before the stage is loaded, so no slot is free for the
	// key.
	for (uint32_t i = 0; i < CDevice::kMaxActiveLights; ++i) m_Device.LightEnable(i, true);
	Load(std::string(kPublisher) + "\n" + kKey);
	CKey* key = Find<CKey>();
	// Capture starts after the load, so the note must come from taking the key or from the frames
	// that follow.
	testing::internal::CaptureStderr();
	Touch(key);
	Frames(3);
	const std::string notes = testing::internal::GetCapturedStderr();
	EXPECT_NE(notes.find("CKey{"), std::string::npos) << notes;
	EXPECT_EQ(key->m_nState, CKey::KEY_TAKEN);
	EXPECT_EQ(Find<CMoveObject>()->m_bOn, 1);
	for (size_t i = CDevice::kMaxActiveLights; i < m_Device.GetLights().size(); ++i) {
		EXPECT_FALSE(m_Device.GetLights()[i].m_bEnabled) << "no light beyond the device's " << i;
	}
	Find<CMoveObject>()->m_bOn = 0;
	Frame();
	EXPECT_EQ(key->m_nState, CKey::KEY_USED);
	// A key that got no light must not switch off another one when it is used.
	for (uint32_t i = 0; i < CDevice::kMaxActiveLights; ++i) EXPECT_TRUE(m_Device.GetLightEnable(i));
}

TEST_F(Key, WithNoFlagToRaiseItIsTakenAndStaysInHand) {
	m_Root.Write("Data/Test.txt", std::string("Gimmick{\n") + kKey + "\n}end\n");
	testing::internal::CaptureStderr();
	// Called directly because the fixture's Load passes the clear flag; here there is neither that
	// nor a publisher, so the key has no target.
	LoadStageObjects(m_Services, &m_Objects, "Data/Test.txt", nullptr);
	const std::string notes = testing::internal::GetCapturedStderr();
	EXPECT_NE(notes.find("Data/Test.txt: CKey{"), std::string::npos) << notes;
	CKey* key = Find<CKey>();
	ASSERT_NE(key, nullptr);
	EXPECT_EQ(key->m_pTarget, nullptr);
	Touch(key);
	Frames(10);
	// With no flag to watch, nothing can tell the key that it was used, so it stays in hand with
	// its light on.
	EXPECT_EQ(key->m_nState, CKey::KEY_TAKEN);
	EXPECT_TRUE(LightOf(key).m_bEnabled);
}

TEST_F(Key, SoundThatDoesNotLoadPrintsItsLine) {
	std::string block = kKey;
	// 16 is the length of the name being replaced. If the name in the block changes, the search
	// fails and replace throws.
	block.replace(block.find("Sound/KeyGet.wav"), 16, "Sound/Missing.wav");
	std::string console;
	m_World.m_Console.SetCapture(&console);
	Load(block);
	m_World.m_Console.SetCapture(nullptr);
	EXPECT_EQ(console, "ItemGetSoundLoadMiss\n");
	CKey* key = Find<CKey>();
	Touch(key);
	EXPECT_EQ(key->m_nState, CKey::KEY_TAKEN);
}

TEST_F(Key, DestroyedItStopsItsSoundAndPutsItsLightOut) {
	Load(kKey);
	CKey* key = Find<CKey>();
	Touch(key);
	// The index and the sound's id are copied now, because the key is gone once the list is
	// deleted.
	const size_t index = static_cast<size_t>(key->m_pLight->m_nIndex);
	const int id = key->m_pSoundID[0];
	// Without a light that is on at this point, finding it off after the deletion would prove
	// nothing.
	ASSERT_TRUE(m_Device.GetLights()[index].m_bEnabled);
	m_Sound.m_Calls.clear();
	DeleteObjects(&m_Objects);
	EXPECT_FALSE(m_Device.GetLights()[index].m_bEnabled);
	const auto stops = m_Sound.Take(CRecordingSoundPort::OP_STOP);
	ASSERT_EQ(stops.size(), 1u);
	EXPECT_EQ(stops[0].m_nID, id);
}

}  // namespace
