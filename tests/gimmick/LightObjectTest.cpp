/*
 * Loads light blocks against a test device and reads back what the device was given. The fixture's
 * Load opens the block text, builds the object with services that point at that device, and passes
 * the link slot through the load context and back to the caller. The device's enabled flags are
 * the state the lights share: they decide which index the next light gets, and deleting a light
 * releases its index.
 */
#include "gimmick/LightObject.h"
#include "object/TestWorld.h"

using namespace testworld;

namespace {

class CLightLoad : public testing::Test {
protected:
	void SetUp() override { m_Root.Write("Xfile/LightMarker.x", CubeText(0.2f)); }

	// Loads one light block; the slot is the stage's chain of flags.
	CLightObject* Load(const std::string& block, int*& slot) {
		OpenBlock(m_Root, m_Reader, block);
		CLightObject* light = new CLightObject;
		CServices services = m_World.m_Services;
		// Set on a local copy, so the shared services keep their own device.
		services.m_pDevice = &m_Device;
		CLoadContext load{&m_Reader, &m_List, slot};
		EXPECT_EQ(light->Load(services, load), light);
		// The context holds its own copy of the slot, so a change made while loading has to be
		// copied back to reach the caller.
		slot = load.m_pLinkSlot;
		m_Reader.Close();
		return light;
	}
	// For tests that do not look at the flag chain, which starts out null here.
	CLightObject* Load(const std::string& block) {
		int* slot = nullptr;
		return Load(block, slot);
	}

	CContentRoot m_Root;
	CTestDevice m_Device;
	CTestServices m_World;
	// The reader is given the address of the console inside m_World, so m_World must stay declared
	// above it.
	CTextReader m_Reader{&m_World.m_Console};
	CObjectList m_List;
};

TEST_F(CLightLoad, DirectionalAndPointBlocks) {
	struct SCase {
		const char* m_pBlock;
		ELightType m_nType;
		int m_bPositional;
		CVector3 m_vDirection;
		CVector3 m_vPosition;
		float m_fAttenuation[3];
		float m_fRange;
	};
	// The first value picks the layout: 0 is followed by a direction, while 1 and 5 are followed
	// by three attenuations, a range and a position. Both layouts then give the on flag, the
	// marker mesh and the publish flag.
	const SCase cases[] = {
	    {"0 0.5,-1,0.25 1 Xfile/LightMarker.x 0 }", LIGHT_DIRECTIONAL, 0, {0.5f, -1, 0.25f}, {0, 0, 0}, {0, 0, 0}, 0},
	    {"1 0.3 0.05 0.002 25 1,3,-2 1 Xfile/LightMarker.x 0 }",
	     LIGHT_POINT,
	     1,
	     {0, 0, 0},
	     {1, 3, -2},
	     {0.3f, 0.05f, 0.002f},
	     25},
	    {"5 1 0 0 10 0,2,0 1 Xfile/LightMarker.x 0 }", LIGHT_POINT, 1, {0, 0, 0}, {0, 2, 0}, {1, 0, 0}, 10},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pBlock);
		CLightObject* light = Load(c.m_pBlock);
		EXPECT_EQ(light->m_Light.m_bPositional, c.m_bPositional);
		CLight set;
		// Lights of earlier cases are still on, so the index differs from case to case and must be
		// taken from the light itself.
		ASSERT_TRUE(m_Device.GetLight(light->m_Light.m_nIndex, &set));
		EXPECT_EQ(set.Type, c.m_nType);
		EXPECT_EQ(set.Direction, c.m_vDirection);
		EXPECT_EQ(set.Position, c.m_vPosition);
		EXPECT_FLOAT_EQ(set.Attenuation0, c.m_fAttenuation[0]);
		EXPECT_FLOAT_EQ(set.Attenuation1, c.m_fAttenuation[1]);
		EXPECT_FLOAT_EQ(set.Attenuation2, c.m_fAttenuation[2]);
		EXPECT_FLOAT_EQ(set.Range, c.m_fRange);
		// The blocks carry no colour. White with an alpha of 0 is what a fresh CLightSource holds.
		EXPECT_EQ(set.Diffuse.r, 1.0f);
		EXPECT_EQ(set.Diffuse.g, 1.0f);
		EXPECT_EQ(set.Diffuse.b, 1.0f);
		EXPECT_EQ(set.Diffuse.a, 0.0f);
		EXPECT_EQ(set.Specular.r + set.Ambient.r, 0.0f);
		EXPECT_TRUE(m_Device.GetLightEnable(light->m_Light.m_nIndex));
		// The marker is loaded but the light neither draws nor collides.
		EXPECT_NE(light->m_pMesh, nullptr);
		EXPECT_EQ(light->m_bCollide, 0);
		EXPECT_EQ(light->m_bVisible, 0);
		// Half the edge of the 0.2 cube written in SetUp.
		EXPECT_FLOAT_EQ(light->m_fBoundSize, 0.1f);
		// Forced visible, so that the empty event list shows Draw itself emitting nothing rather
		// than the flag holding it back.
		light->m_bVisible = 1;
		light->Draw(&m_Device);
		EXPECT_TRUE(m_Device.m_Events.empty());
	}
}

TEST_F(CLightLoad, EachEnabledLightTakesTheFirstFreeIndex) {
	CLightObject* off = Load("1 1 0 0 20 0,0,0 0 Xfile/LightMarker.x 0 }");
	CLightObject* first = Load("0 0,-1,0 1 Xfile/LightMarker.x 0 }");
	CLightObject* second = Load("1 1 0 0 20 0,4,0 1 Xfile/LightMarker.x 0 }");
	EXPECT_EQ(off->m_Light.m_nIndex, 0);
	EXPECT_EQ(first->m_Light.m_nIndex, 0) << "a light loaded off does not block its index";
	EXPECT_EQ(second->m_Light.m_nIndex, 1);
	EXPECT_EQ(m_List.size(), 3u);
}

TEST_F(CLightLoad, DestructionTurnsTheLightOff) {
	CLightObject* light = Load("1 1 0 0 20 0,0,0 1 Xfile/LightMarker.x 0 }");
	// Copied out first, because the light no longer exists after DeleteObjects.
	const uint32_t index = static_cast<uint32_t>(light->m_Light.m_nIndex);
	ASSERT_TRUE(m_Device.GetLightEnable(index));
	DeleteObjects(&m_List);
	EXPECT_FALSE(m_Device.GetLightEnable(index));
	CLightObject* next = Load("0 0,-1,0 1 Xfile/LightMarker.x 0 }");
	EXPECT_EQ(next->m_Light.m_nIndex, static_cast<int>(index));
}

TEST_F(CLightLoad, PublishesItsFlagOnlyWhenAsked) {
	int clearFlag = 0;
	int* slot = &clearFlag;
	Load("0 0,-1,0 1 Xfile/LightMarker.x 0 }", slot);
	EXPECT_EQ(slot, &clearFlag);
	CLightObject* publisher = Load("0 0,-1,0 1 Xfile/LightMarker.x 1 }", slot);
	// The slot has moved on from the stage's flag to the light's own.
	EXPECT_EQ(slot, &publisher->m_bOn);
}

TEST(LightSource, DefaultsAndFreeIndex) {
	CLightSource source;
	EXPECT_EQ(source.m_nIndex, 0);
	EXPECT_EQ(source.m_bEnabled, 0);
	EXPECT_EQ(source.m_bPositional, 0);
	EXPECT_EQ(source.m_pDevice, nullptr);
	EXPECT_EQ(source.m_Light.Diffuse.r, 1.0f);
	EXPECT_EQ(source.m_Light.Diffuse.a, 0.0f);
	EXPECT_EQ(source.m_Light.Range, 0.0f);

	CTestDevice device;
	source.m_pDevice = &device;
	device.LightEnable(0, true);
	device.LightEnable(1, true);
	device.LightEnable(3, true);
	// With 0, 1 and 3 taken, the gap at 2 is found rather than 4. Once 0 is released the search
	// returns it, so it does not continue from the index stored before.
	EXPECT_EQ(FindFreeLightIndex(&source), 2);
	EXPECT_EQ(source.m_nIndex, 2);
	device.LightEnable(0, false);
	EXPECT_EQ(FindFreeLightIndex(&source), 0);
}

}  // namespace
