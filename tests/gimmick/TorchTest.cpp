#include "gimmick/Torch.h"

#include <cmath>

#include "gimmick/GimmickWorld.h"
#include "object/Collision.h"
#include "resource/MeshManager.h"

using namespace gimmickworld;

namespace {

using CTorchStage = CGimmickStage;

// Flame mesh, body mesh, body position, rotation, scale. The flame is a unit square facing -z.
std::string TorchBlock(const std::string& placement = "2,3,4 0,0,0 1,1,1") {
	return "CTorch{ Xfile/Square.x Xfile/Box.x " + placement + " }";
}

// Also keeps, for every mesh subset, the texture transform it was drawn with.
class CFlameDevice : public CTestDevice {
public:
	struct STexturing {
		uint32_t m_nFlags;
		CMatrix m_matTexture;
	};
	void DrawSubset(const CMeshGeometry& mesh, uint32_t subset) override {
		CTestDevice::DrawSubset(mesh, subset);
		m_Texturing.push_back({GetTextureTransformFlags(), GetTransform(TS_TEXTURE0)});
	}
	std::vector<STexturing> m_Texturing;
};

// What a water drop does on its way: a one-unit ray from where it flies, and the object it meets is struck.
bool ShootDrop(CObjectList* objects, CVector3 from, CVector3 direction) {
	int index = -1;
	const float t = RayNearestHit(objects, &from, &direction, &index, nullptr, nullptr);
	if (t == 0.0f) return false;
	(*objects)[static_cast<size_t>(index)]->ReceiveHit(HIT_WATER, from + direction * t, direction);
	return true;
}

TEST_F(CTorchStage, TheFlameStandsAtTheEndOfTheBodysArm) {
	struct SCase {
		const char* m_pPlacement;
		CVector3 m_vFlame;
	};
	const SCase cases[] = {
	    {"2,3,4 0,0,0 1,1,1", {3, 2.8f, 4}},
	    // The arm is as long as the largest scale and is then scaled with the body again.
	    {"2,3,4 0,0,0 2,1,1", {6, 2.8f, 4}},
	    {"2,3,4 0,0,0 1,1,2", {4, 2.8f, 4}},
	    {"2,3,4 0,90,0 1,1,1", {2, 2.8f, 3}},
	    {"2,3,4 0,180,0 1,1,1", {1, 2.8f, 4}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pPlacement);
		Load(TorchBlock(c.m_pPlacement));
		CTorch* torch = Find<CTorch>();
		ASSERT_NE(torch, nullptr);
		ExpectNear(PositionOf(torch->m_matWorld), c.m_vFlame);
		EXPECT_EQ(PositionOf(torch->m_matBody), CVector3(2, 3, 4));
		// The flame's own mesh sizes the bound, whatever the body's scale.
		EXPECT_FLOAT_EQ(torch->m_fBoundSize, 2.0f * std::sqrt(0.5f));
		EXPECT_EQ(torch->m_bOn, 1);
		EXPECT_EQ(torch->m_nFlameLife, 1);
		EXPECT_GE(torch->m_nAnimFrame, 0);
		EXPECT_LT(torch->m_nAnimFrame, 80);
		EXPECT_TRUE(m_Sound.m_Calls.empty()) << "a torch has no sound";
		// The flame keeps its place however the camera turns.
		m_Camera.m_fYaw = 123.0f;
		Frame();
		ExpectNear(PositionOf(torch->m_matWorld), c.m_vFlame);
	}
}

TEST_F(CTorchStage, TheFlameTurnsAboutTheVerticalToFaceTheCamera) {
	Load(TorchBlock());
	CTorch* torch = Find<CTorch>();
	ASSERT_NE(torch, nullptr);
	const float yaws[] = {0.0f, 90.0f, 180.0f, -135.0f, 300.0f};
	const float pitches[] = {30.0f, 70.0f, -10.0f};
	for (float yaw : yaws) {
		for (float pitch : pitches) {
			SCOPED_TRACE(testing::Message() << "yaw " << yaw << ", pitch " << pitch);
			m_Camera.m_fYaw = yaw;
			m_Camera.m_fPitch = pitch;
			m_Camera.m_vTarget = CVector3(-7, 1, 9);
			Frame();
			// The flame's face (its -z side) looks back along the camera's view, levelled.
			const float a = yaw * kDegToRad;
			const CVector3 towardsCamera(-std::sin(a), 0.0f, -std::cos(a));
			ExpectNear(Vec3TransformNormal(CVector3(0, 0, -1), torch->m_matWorld), towardsCamera, 1e-5f);
			ExpectNear(Vec3TransformNormal(CVector3(0, 1, 0), torch->m_matWorld), CVector3(0, 1, 0), 1e-5f);
		}
	}
}

TEST_F(CTorchStage, TheFlameSheetIsReadRowByRowFiveFramesACell) {
	Load(TorchBlock());
	CTorch* torch = Find<CTorch>();
	ASSERT_NE(torch, nullptr);
	struct SCase {
		int m_nFrameBefore;
		int m_nFrame;
		float m_fU, m_fV;
	};
	const SCase cases[] = {
	    {79, 0, 0.0f, 0.0f},   {3, 4, 0.0f, 0.0f},    {4, 5, 0.25f, 0.0f},    {18, 19, 0.75f, 0.0f},
	    {19, 20, 0.0f, 0.25f}, {44, 45, 0.25f, 0.5f}, {78, 79, 0.75f, 0.75f},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_nFrameBefore);
		torch->m_nAnimFrame = c.m_nFrameBefore;
		Frame();
		EXPECT_EQ(torch->m_nAnimFrame, c.m_nFrame);
		CMatrix expected = MatrixIdentity();
		expected._31 = c.m_fU;
		expected._32 = c.m_fV;
		EXPECT_EQ(torch->m_matFlameTex, expected);
	}
}

TEST_F(CTorchStage, TwoDropsPutItOutAndAThirdDoesNothing) {
	Load(TorchBlock());
	CTorch* torch = Find<CTorch>();
	ASSERT_NE(torch, nullptr);
	Frame();
	// Low on the flame, where the collapsed flame still burns, from a unit in front of it.
	const CVector3 from = PositionOf(torch->m_matWorld) + CVector3(0.0f, 0.05f, -1.0f);
	const CVector3 along(0.0f, 0.0f, 1.0f);

	ASSERT_TRUE(ShootDrop(&m_Objects, from, along)) << "the first drop meets the flame";
	Frame();
	EXPECT_EQ(torch->m_nFlameLife, 0);
	EXPECT_EQ(torch->m_bOn, 1) << "collapsed, still burning";
	EXPECT_EQ(torch->m_bCollide, 1);
	EXPECT_EQ(torch->m_bHit, 0);
	const float height = Vec3Length(Vec3TransformNormal(CVector3(0, 1, 0), torch->m_matWorld));
	EXPECT_GT(height, 0.0f);
	EXPECT_LE(height, 0.25f) << "a low flicker of what it was";
	Frames(10);
	EXPECT_FLOAT_EQ(Vec3Length(Vec3TransformNormal(CVector3(0, 1, 0), torch->m_matWorld)), height)
	    << "it stays that low";

	ASSERT_TRUE(ShootDrop(&m_Objects, from, along)) << "the collapsed flame still takes a drop";
	Frame();
	EXPECT_EQ(torch->m_bOn, 0);
	EXPECT_EQ(torch->m_bCollide, 0);
	EXPECT_EQ(torch->m_nFlameLife, 0);

	EXPECT_FALSE(ShootDrop(&m_Objects, from, along)) << "nothing is left to hit";
	torch->ReceiveHit(HIT_WATER, from, along);
	Frame();
	EXPECT_EQ(torch->m_bOn, 0);
	EXPECT_EQ(torch->m_nFlameLife, 0);
	EXPECT_EQ(torch->m_bCollide, 0);
}

TEST_F(CTorchStage, OnlyWaterWeakensTheFlame) {
	Load(TorchBlock());
	CTorch* torch = Find<CTorch>();
	ASSERT_NE(torch, nullptr);
	torch->ReceiveHit(HIT_TOUCH, CVector3(), CVector3());
	Frames(3);
	EXPECT_EQ(torch->m_nFlameLife, 1);
	EXPECT_EQ(torch->m_bHit, 1) << "another kind of hit is left as it was";
	torch->ReceiveHit(HIT_WATER, CVector3(), CVector3());
	Frame();
	EXPECT_EQ(torch->m_nFlameLife, 0);
}

TEST_F(CTorchStage, DrawsTheBodyAndWhileItBurnsTheFlameOnTheSheetsCell) {
	Load(TorchBlock());
	CTorch* torch = Find<CTorch>();
	ASSERT_NE(torch, nullptr);
	torch->m_nAnimFrame = 29;  // the next frame is cell 6: second row, third column
	Frame();
	torch->m_bVisible = 0;  // the torch draws whatever this says

	CFlameDevice device;
	torch->Draw(&device);
	ASSERT_EQ(device.m_Subsets.size(), 2u) << "body, then flame";
	EXPECT_EQ(device.m_Subsets[0].m_pMesh, torch->m_pBodyMesh->m_pXMesh.get());
	EXPECT_EQ(device.m_Subsets[0].m_matWorld, torch->m_matBody);
	EXPECT_EQ(device.m_Texturing[0].m_nFlags, TTF_DISABLE);
	EXPECT_EQ(device.m_Subsets[1].m_pMesh, torch->m_pMesh->m_pXMesh.get());
	EXPECT_EQ(device.m_Subsets[1].m_matWorld, torch->m_matWorld);
	EXPECT_EQ(device.m_Texturing[1].m_nFlags, TTF_COUNT2);
	EXPECT_EQ(device.m_Texturing[1].m_matTexture._31, 0.5f);
	EXPECT_EQ(device.m_Texturing[1].m_matTexture._32, 0.25f);
	EXPECT_EQ(device.GetTextureTransformFlags(), TTF_DISABLE) << "nothing drawn after it is moved on the sheet";

	torch->m_bOn = 0;
	CFlameDevice out;
	torch->Draw(&out);
	ASSERT_EQ(out.m_Subsets.size(), 1u) << "only the body of a torch that went out";
	EXPECT_EQ(out.m_Subsets[0].m_matWorld, torch->m_matBody);
}

}  // namespace
