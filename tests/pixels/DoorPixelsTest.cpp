#include <gtest/gtest.h>

#include "GimmickStage.h"
#include "gimmick/Door.h"
#include "gimmick/KeyDoor.h"

namespace {

using CDoorPixelTest = CGimmickPixelTest;

constexpr uint32_t kSky = 0xFF3060C0;

bool IsWood(const SRgb& c) { return c.r > c.b + 25 && c.r > 40; }
bool IsSky(const SRgb& c) { return Near(c, RgbOf(kSky)); }

// The double door in its wall, seen from in front and a little above, before it is driven and after.
TEST_F(CDoorPixelTest, TheLeavesStandOpenAfterTheOpening) {
	UseContent({"Xfile/DoorLeafR.x", "Xfile/DoorLeafL.x", "Xfile/S1DoorWall.x", "Xfile/wood.png", "Xfile/stone.png",
	            "Xfile/slate.png"});
	LoadStage(
	    "CObject{ Xfile/S1DoorWall.x 0,0,0 0,0,0 1,1,1 }\n"
	    "CDoor{ 1.7,0,0 Xfile/DoorLeafR.x Xfile/DoorLeafL.x 0,0,0 0,0,0 1,1,1 0 0 }");
	CDoor* door = nullptr;
	for (CObject* object : m_Objects) {
		if (!door) door = dynamic_cast<CDoor*>(object);
	}
	ASSERT_NE(door, nullptr);
	m_pCamera->m_vTarget = CVector3(0.0f, 1.8f, 0.0f);
	m_pCamera->m_fDistance = -9.0f;
	m_pCamera->m_fPitch = 12.0f;
	Light(0, CVector3(0.5f, -0.5f, 1.0f));
	Light(1, CVector3(-0.5f, -0.5f, 1.0f));

	// In the opening while closed, beside the opening when open (each leaf's inner face, beyond the wall).
	// Between the iron straps (0.45, 1.7 and 2.95 up), where the leaves show their planks.
	const CVector3 inOpening[] = {{-0.3f, 2.3f, -0.07f}, {-0.9f, 1.0f, -0.07f}, {0.9f, 2.6f, -0.07f}};
	const CVector3 openLeaves[] = {
	    {-1.63f, 2.3f, 1.0f}, {1.63f, 2.3f, 1.0f}, {-1.63f, 1.2f, 1.3f}, {1.63f, 1.2f, 1.3f}};

	const CImage& closed = DrawStage("closed", kSky);
	for (const CVector3& point : inOpening) {
		const SRgb c = PixelOf(closed, ProjectToPixel(point));
		EXPECT_TRUE(IsWood(c)) << "closed, at " << point.x << "," << point.y << ": " << c;
	}

	door->m_bOn = 1;
	Frames(301);
	ASSERT_EQ(door->m_bOn, 0);
	const CImage& open = DrawStage("open", kSky);
	for (const CVector3& point : inOpening) {
		const SRgb c = PixelOf(open, ProjectToPixel(CVector3(point.x, point.y, 0.6f)));
		EXPECT_TRUE(IsSky(c)) << "open, through the opening at " << point.x << "," << point.y << ": " << c;
	}
	for (const CVector3& point : openLeaves) {
		const SRgb c = PixelOf(open, ProjectToPixel(point));
		EXPECT_TRUE(IsWood(c)) << "open leaf at " << point.x << "," << point.y << "," << point.z << ": " << c;
	}
}

// The key door: the padlock hangs on its near face while it is locked; unlocked, the leaf swings clear of the
// opening and shows its open mesh, without the padlock.
TEST_F(CDoorPixelTest, TheKeyDoorLosesItsPadlockAndSwingsClear) {
	UseContent(
	    {"Xfile/KeyDoor.x", "Xfile/KeyDoorOpen.x", "Xfile/S2KeyDoorWall.x", "Xfile/wood.png", "Xfile/sandbrick.png"});
	LoadStage(
	    "CObject{ Xfile/S2KeyDoorWall.x 0,0,0 0,0,0 1,1,1 }\n"
	    "CKeyDoor{ 1.1,0,0 Xfile/KeyDoor.x Xfile/KeyDoorOpen.x 0,0,0 0,0,0 1,1,1 0 0 0 }");
	ASSERT_EQ(m_Objects.size(), 2u);
	CKeyDoor* door = dynamic_cast<CKeyDoor*>(m_Objects[1]);
	ASSERT_NE(door, nullptr);
	m_pCamera->m_vTarget = CVector3(0.0f, 1.7f, 0.0f);
	m_pCamera->m_fDistance = -7.0f;
	m_pCamera->m_fPitch = 8.0f;
	m_pCamera->m_fYaw = 15.0f;
	Light(0, CVector3(0.3f, -0.4f, 1.0f));
	Light(1, CVector3(-0.6f, -0.3f, 1.0f));

	// The padlock's body hangs 0.94 above the floor, 0.65 in from the free edge at -1.16.
	const CVector3 padlock(-0.51f, 0.94f, -0.2f);
	auto isBrass = [](const SRgb& c) { return c.r > 120 && c.g > 80 && c.r > c.b + 60; };
	const CImage& locked = DrawStage("locked", kSky);
	EXPECT_TRUE(isBrass(PixelOf(locked, ProjectToPixel(padlock)))) << PixelOf(locked, ProjectToPixel(padlock));
	EXPECT_TRUE(IsWood(PixelOf(locked, ProjectToPixel(CVector3(0.0f, 2.2f, -0.07f)))));

	door->m_bOn = 1;
	door->ReceiveHit(HIT_TOUCH, CVector3(), CVector3());
	Frames(182);
	ASSERT_EQ(door->m_fOpenAngle, 90.0f);
	const CImage& open = DrawStage("open", kSky);
	for (const CVector3& point :
	     {CVector3(-0.51f, 0.94f, 0.6f), CVector3(0.0f, 2.2f, 0.6f), CVector3(-0.8f, 2.8f, 0.6f)}) {
		const SRgb c = PixelOf(open, ProjectToPixel(point));
		EXPECT_TRUE(IsSky(c)) << "through the opening at " << point.x << "," << point.y << ": " << c;
	}
	EXPECT_TRUE(IsWood(PixelOf(open, ProjectToPixel(CVector3(1.03f, 2.2f, 1.6f))))) << "the leaf along the corridor";
}

}  // namespace
