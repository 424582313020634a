/*
 * Fills the queues of CSpriteManager, draws them into a recording device and reads the order,
 * states and vertices back from the records. Billboards and overlay meshes are sorted by distance
 * from the camera's target, in opposite directions, while sprites and pictures keep separate
 * queues that DrawSprites empties together. A test clears the records after its setup, so that
 * what it reads comes from the drawing alone. MakeBillboardMatrix and DrawScreenFade are checked
 * without a manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "support/RecordingDevice.h"
#include "view/Camera.h"
#include "view/SpriteManager.h"

namespace {

CTexture MakeTexture(int size) {
	CImage image;
	image.Resize(size, size);
	return CTexture(image, false);
}

// A one-triangle mesh with one material, so drawing it shows up as one subset draw.
std::unique_ptr<CMeshData> MakeMesh() {
	auto mesh = std::make_unique<CMeshData>();
	mesh->m_pXMesh = std::make_unique<CMeshGeometry>();
	mesh->m_pXMesh->m_Vertices.resize(3);
	mesh->m_pXMesh->m_Indices = {0, 1, 2};
	mesh->m_pXMesh->m_Subsets.push_back({0, 1});
	// The count and both arrays agree at one entry; the null texture leaves the material without a
	// picture.
	mesh->m_dwNumMaterials = 1;
	mesh->m_pMaterials.resize(1);
	mesh->m_ppTextures.resize(1, nullptr);
	return mesh;
}

// Vectors are rows here, so a matrix holds its translation in the fourth row.
CVector3 PositionOf(const CMatrix& m) { return CVector3(m._41, m._42, m._43); }

class SpriteManagerTest : public testing::Test {
protected:
	void SetUp() override {
		m_Manager.SetDevice(&m_Device);
		m_Manager.SetCamera(&m_Camera);
	}

	// Quads placed at the positions, added in order; answers the positions in drawing order.
	std::vector<CVector3> DrawQuadsAt(const std::vector<CVector3>& positions) {
		// Sized once before the loop: the manager is given the address of each quad, and a vector
		// that grew would move them. The quads must also outlive DrawBillboards below.
		std::vector<CBillboard> quads(positions.size());
		for (size_t i = 0; i < positions.size(); ++i) {
			quads[i].m_matWorld = MatrixTranslation(positions[i].x, positions[i].y, positions[i].z);
			m_Manager.AddBillboard(&quads[i]);
		}
		m_Device.ClearRecords();
		m_Manager.DrawBillboards();
		std::vector<CVector3> drawn;
		for (const SDeviceRecord* draw : m_Device.GetDraws()) drawn.push_back(PositionOf(draw->m_State.m_matWorld));
		return drawn;
	}

	CRecordingDevice m_Device;
	CCamera m_Camera;
	CConsole m_Console;
	// Declared last because it takes the console's address when built, and so that it is destroyed
	// first, while the device, camera and console it was given still exist.
	CSpriteManager m_Manager{&m_Console};
};

}  // namespace

// The corners run round the square: (0,0), (1,0), (1,1), (0,1), so corners 0 and 2 are opposite.
// All positions start at zero, which means a quad has no area until its owner sets them.
TEST(Billboard, StartsAsAWhiteUnitSquareOfTextureSpace) {
	const CBillboard quad;
	const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(quad.m_Vertices[i].x, 0.0f);
		EXPECT_EQ(quad.m_Vertices[i].y, 0.0f);
		EXPECT_EQ(quad.m_Vertices[i].z, 0.0f);
		EXPECT_EQ(quad.m_Vertices[i].color, 0xFFFFFFFFu);
		EXPECT_EQ(quad.m_Vertices[i].u, uv[i][0]) << i;
		EXPECT_EQ(quad.m_Vertices[i].v, uv[i][1]) << i;
	}
	EXPECT_EQ(quad.m_matWorld, MatrixIdentity());
	EXPECT_EQ(quad.m_pTexture, nullptr);
}

// A quad's own drawing over it (a board's lettering) comes right after the quad, before the next nearer one,
// in the quad pass's states.
TEST_F(SpriteManagerTest, WhatAQuadDrawsOverItFollowsItInItsPlace) {
	std::vector<CBillboard> quads(3);
	const float zs[3] = {5.0f, 1.0f, 3.0f};
	std::vector<std::string> order;
	for (size_t i = 0; i < quads.size(); ++i) {
		quads[i].m_matWorld = MatrixTranslation(0.0f, 0.0f, zs[i]);
		m_Manager.AddBillboard(&quads[i]);
	}
	// Set after AddBillboard and still expected to run, so the queue has to refer to the quad
	// itself and not to a copy made when it was added.
	quads[2].m_DrawOver = [&](CDevice* device) {
		EXPECT_EQ(device, &m_Device);
		EXPECT_EQ(device->GetRenderState(RS_ZWRITEENABLE), 0u);
		EXPECT_EQ(device->GetRenderState(RS_LIGHTING), 0u);
		// Notes how many quads were drawn by the time of the call. The depths 5, 1 and 3 draw as
		// 5, 3, 1, so the quad at 3 is the second draw and the count must be 2.
		order.push_back("over the quad at " + std::to_string(m_Device.GetDraws().size()) + " draws");
	};
	m_Device.ClearRecords();
	m_Manager.DrawBillboards();
	EXPECT_EQ(order, (std::vector<std::string>{"over the quad at 2 draws"})) << "the far quad, the one at 3, then this";
	// The callback draws nothing itself, so the three draws are the three quads.
	ASSERT_EQ(m_Device.GetDraws().size(), 3u);
	EXPECT_FLOAT_EQ(PositionOf(m_Device.GetDraws()[2]->m_State.m_matWorld).z, 1.0f);
}

TEST_F(SpriteManagerTest, QuadsDrawFarToNear) {
	// Neighbouring floats near 1.0e8 are 8 apart, so adding 0.001 to such a distance changes
	// nothing. The two huge quads must then count as equal, and the later one is drawn first.
	const float huge = 1.0e8f;
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	struct SCase {
		const char* m_pWhat;
		CVector3 m_vTarget;
		std::vector<CVector3> m_Added;
		// With the target at (1, 2, 3), the third case's distances are 0, 0.5 and about 3.74,
		// which gives the order 2, 1, 0. Two NaN distances tie with each other, as do two infinite
		// ones, and a tie puts the later quad first.
		std::vector<size_t> m_Order;  // indices into m_Added
	} cases[] = {
	    {"5, 1 and 3", CVector3(), {{0, 0, 5}, {0, 1, 0}, {3, 0, 0}}, {0, 2, 1}},
	    {"equal distances: the later first", CVector3(), {{0, 0, 2}, {2, 0, 0}, {0, -2, 0}}, {2, 1, 0}},
	    {"distance from the camera target", CVector3(1, 2, 3), {{1, 2, 3}, {1, 2, 3.5f}, {0, 0, 0}}, {2, 1, 0}},
	    {"equal where 0.001 no longer counts", CVector3(), {{0, 0, huge}, {huge, 0, 0}, {0, 0, 1}}, {1, 0, 2}},
	    {"not a number counts as farthest", CVector3(), {{0, 0, 1}, {nan, 0, 0}, {0, nan, 0}}, {2, 1, 0}},
	    {"infinitely far", CVector3(), {{inf, 0, 0}, {0, 0, 1}, {0, inf, 0}}, {2, 0, 1}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pWhat);
		// Set for each case, since all the cases share the fixture's camera and the target of one
		// would carry over into the next.
		m_Camera.m_vTarget = c.m_vTarget;
		const std::vector<CVector3> drawn = DrawQuadsAt(c.m_Added);
		ASSERT_EQ(drawn.size(), c.m_Order.size());
		for (size_t i = 0; i < drawn.size(); ++i) {
			const CVector3& expected = c.m_Added[c.m_Order[i]];
			// Compared bitwise so that NaN positions match too.
			// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
			EXPECT_EQ(std::memcmp(&drawn[i], &expected, sizeof(CVector3)), 0) << "draw " << i;
		}
		// Drawing has to empty the queue; otherwise the next case would draw these quads again,
		// after their vector is gone.
		EXPECT_EQ(m_Manager.GetBillboardCount(), 0u);
	}
}

TEST_F(SpriteManagerTest, QuadsDrawUnlitWithoutDepthWritesThenStateIsRestored) {
	const CTexture fire = MakeTexture(4);
	const CTexture water = MakeTexture(8);
	const CTexture before = MakeTexture(2);
	CBillboard quads[3];
	quads[0].m_matWorld = MatrixTranslation(0, 0, 9);
	quads[0].m_pTexture = &fire;
	quads[1].m_matWorld = MatrixTranslation(0, 0, 6);  // no texture: keeps the one set before it
	quads[2].m_matWorld = MatrixTranslation(0, 0, 3);
	quads[2].m_pTexture = &water;
	// One corner in another colour shows that each vertex keeps its own through the pass.
	quads[1].m_Vertices[2].color = 0x80FF0000;
	for (CBillboard& quad : quads) m_Manager.AddBillboard(&quad);
	// Bound before the records are cleared, so it is not counted among the texture calls below.
	// The first quad has to replace it with its own.
	m_Device.SetTexture(0, &before);
	m_Device.ClearRecords();
	m_Manager.DrawBillboards();

	const std::vector<const SDeviceRecord*> draws = m_Device.GetDraws();
	ASSERT_EQ(draws.size(), 3u);
	const CTexture* textures[3] = {&fire, &fire, &water};
	for (size_t i = 0; i < 3; ++i) {
		EXPECT_EQ(draws[i]->m_nCall, CALL_DRAW_QUAD);
		EXPECT_EQ(draws[i]->m_State.GetRenderState(RS_LIGHTING), 0u);
		EXPECT_EQ(draws[i]->m_State.GetRenderState(RS_ZWRITEENABLE), 0u);
		EXPECT_EQ(draws[i]->m_State.GetRenderState(RS_CULLMODE), static_cast<uint32_t>(CULL_NONE));
		EXPECT_EQ(draws[i]->m_State.m_pTexture, textures[i]) << i;
		for (int v = 0; v < 4; ++v) EXPECT_EQ(draws[i]->m_Quad[v].color, quads[i].m_Vertices[v].color);
	}
	// One call for fire and one for water. The quad without a texture makes none, and the pass
	// does not put the earlier texture back either.
	EXPECT_EQ(m_Device.CountCalls(CALL_TEXTURE), 2u);
	EXPECT_EQ(m_Device.GetRenderState(RS_CULLMODE), static_cast<uint32_t>(CULL_CCW));
	EXPECT_NE(m_Device.GetRenderState(RS_ZWRITEENABLE), 0u);
	EXPECT_NE(m_Device.GetRenderState(RS_LIGHTING), 0u);
}

// The clear resets depth to 1, the farthest value, and leaves the colours alone. The meshes
// therefore cover the scene already drawn but still hide one another properly.
TEST_F(SpriteManagerTest, OverlayMeshesDrawNearToFarAfterADepthOnlyClear) {
	const std::unique_ptr<CMeshData> key = MakeMesh();
	const CMatrix far = MatrixTranslation(0, 0, 8);
	const CMatrix nearer = MatrixTranslation(0, 0, 2);
	// Two units along x instead of z: the same distance from the target as the nearer mesh, to
	// test a tie. Unlike billboards, equal overlays keep the order in which they were added.
	const CMatrix same = MatrixTranslation(2, 0, 0);
	m_Manager.AddOverlayMesh(key.get(), &far);
	m_Manager.AddOverlayMesh(key.get(), &nearer);
	m_Manager.AddOverlayMesh(key.get(), &same);
	m_Device.ClearRecords();
	m_Manager.DrawOverlayMeshes();

	// Asserted first because front() on an empty vector is undefined.
	ASSERT_FALSE(m_Device.m_Records.empty());
	const SDeviceRecord& clear = m_Device.m_Records.front();
	EXPECT_EQ(clear.m_nCall, CALL_CLEAR);
	EXPECT_EQ(clear.m_nFlags, static_cast<uint32_t>(CLEAR_ZBUFFER));
	EXPECT_EQ(clear.m_fZ, 1.0f);
	const std::vector<const SDeviceRecord*> draws = m_Device.GetDraws();
	ASSERT_EQ(draws.size(), 3u);
	EXPECT_EQ(draws[0]->m_State.m_matWorld, nearer);
	EXPECT_EQ(draws[1]->m_State.m_matWorld, same) << "equal distance: added later, drawn later";
	EXPECT_EQ(draws[2]->m_State.m_matWorld, far);
	EXPECT_EQ(m_Manager.GetOverlayCount(), 0u);
}

TEST_F(SpriteManagerTest, SpritesDrawInOrderOfAdditionWithTheirTraceLines) {
	const CTexture surface = MakeTexture(256);
	m_Manager.SetSprite(new CSprite(&m_Device));
	m_Manager.AddSprite(&surface, MatrixTranslation(100, 50, 0), CRect{0, 0, 128, 64}, CVector3(64, 32, 0));
	m_Manager.AddSprite(nullptr, MatrixIdentity(), CRect{10, 20, 30, 40}, CVector3());
	m_Manager.AddSprite(&surface, MatrixTranslation(0, 0, 0), CRect{128, 128, 256, 256}, CVector3());
	std::string console;
	m_Console.SetCapture(&console);
	m_Device.ClearRecords();
	m_Manager.DrawSprites();
	// Ends the capture before the string is read and before it goes out of scope.
	m_Console.SetCapture(nullptr);

	// Each line is the right edge of a sprite's source rectangle, not its width: the second runs
	// from 10 to 30 and prints 30, though it is 20 wide.
	EXPECT_EQ(console, "128\n30\n256\n");
	const std::vector<const SDeviceRecord*> draws = m_Device.GetDraws();
	ASSERT_EQ(draws.size(), 3u);
	for (const SDeviceRecord* draw : draws) {
		EXPECT_EQ(draw->m_nCall, CALL_DRAW_SCREEN_QUAD);
		// AddSprite takes no colour; the queue draws every sprite in this one.
		for (const CScreenVertex& v : draw->m_Screen) EXPECT_EQ(v.color, 0x6464FFFFu);
	}
	// The first: 128 x 64 centred on (100, 50).
	EXPECT_FLOAT_EQ(draws[0]->m_Screen[0].x, 36.0f);
	// The centre is taken off the position: 100 - 64 = 36 and 50 - 32 = 18. The opposite corner
	// lies the rectangle's size further on, so its x is 36 + 128 = 164.
	EXPECT_FLOAT_EQ(draws[0]->m_Screen[0].y, 18.0f);
	EXPECT_FLOAT_EQ(draws[0]->m_Screen[2].x, 164.0f);
	// Without a texture the size still comes from the rectangle, 30 - 10 = 20, and its left edge
	// does not shift the sprite.
	EXPECT_FLOAT_EQ(draws[1]->m_Screen[2].x, 20.0f);
	// The rectangle starts at pixel 128 of a 256-pixel texture.
	EXPECT_FLOAT_EQ(draws[2]->m_Screen[0].u, 0.5f);
	EXPECT_EQ(m_Manager.GetSpriteCount(), 0u);
}

TEST_F(SpriteManagerTest, PicturesDrawAfterTheSpritesInTheirOwnColourWithoutATraceLine) {
	const CTexture surface = MakeTexture(256);
	m_Manager.SetSprite(new CSprite(&m_Device));
	// Added before the sprite yet expected second, so the order comes from the queues and not from
	// the calls.
	m_Manager.AddPicture(&surface, MatrixTranslation(10, 20, 0), CRect{0, 0, 256, 128}, 0x80FFFFFFu);
	m_Manager.AddSprite(&surface, MatrixIdentity(), CRect{0, 0, 64, 64}, CVector3());
	std::string console;
	m_Console.SetCapture(&console);
	m_Device.ClearRecords();
	m_Manager.DrawSprites();
	m_Console.SetCapture(nullptr);

	EXPECT_EQ(console, "64\n") << "only the sprite is traced";
	const std::vector<const SDeviceRecord*> draws = m_Device.GetDraws();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[0]->m_Screen[0].color, 0x6464FFFFu);
	for (const CScreenVertex& v : draws[1]->m_Screen) EXPECT_EQ(v.color, 0x80FFFFFFu);
	EXPECT_FLOAT_EQ(draws[1]->m_Screen[0].x, 10.0f);
	// The translation's 20 plus the rectangle's height of 128.
	EXPECT_FLOAT_EQ(draws[1]->m_Screen[2].y, 148.0f);
	EXPECT_EQ(m_Manager.GetPictureCount(), 0u);
}

TEST_F(SpriteManagerTest, ClearQueuesEmptiesEveryQueueWithoutDrawing) {
	const std::unique_ptr<CMeshData> key = MakeMesh();
	CBillboard quad;
	const CMatrix world;
	// DrawSprites draws through this object, so it is set even though nothing should reach it.
	m_Manager.SetSprite(new CSprite(&m_Device));
	m_Manager.AddBillboard(&quad);
	m_Manager.AddOverlayMesh(key.get(), &world);
	m_Manager.AddSprite(nullptr, world, CRect{0, 0, 1, 1}, CVector3());
	m_Manager.AddPicture(nullptr, world, CRect{0, 0, 1, 1}, 0xFFFFFFFFu);
	m_Device.ClearRecords();
	m_Manager.ClearQueues();
	m_Manager.DrawBillboards();
	m_Manager.DrawOverlayMeshes();
	m_Manager.DrawSprites();
	// GetDraws leaves out clears, so a depth clear by the overlay pass would not count as drawing
	// here.
	EXPECT_TRUE(m_Device.GetDraws().empty());
}

TEST(BillboardMatrix, FacesTheCameraFromEveryAngle) {
	struct SCase {
		float m_fPitch, m_fYaw, m_fRoll, m_fDistance;
		CVector3 m_vTarget, m_vPosition;
	} cases[] = {
	    {30, 0, 0, -5, CVector3(), CVector3(1, 2, 3)},
	    {0, 90, 0, -5, CVector3(4, 0, 0), CVector3(0, 0, 0)},
	    {-45, 200, 0, -10, CVector3(0, 5, 0), CVector3(-3, 1, 7)},
	    {10, 45, 20, -2, CVector3(1, 1, 1), CVector3(2, 2, 2)},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_fYaw);
		CCamera camera;
		camera.m_fPitch = c.m_fPitch;
		camera.m_fYaw = c.m_fYaw;
		camera.m_fRoll = c.m_fRoll;
		camera.m_fDistance = c.m_fDistance;
		camera.m_vTarget = c.m_vTarget;
		CMatrix view;
		// UpdateView accepts a null device when only the matrix is wanted.
		camera.UpdateView(nullptr, &view);
		CMatrix world;
		EXPECT_EQ(MakeBillboardMatrix(&world, c.m_vPosition, view), &world);
		// The quad's own origin has to land on the position asked for.
		const CVector3 at = Vec3TransformCoord(CVector3(), world);
		EXPECT_NEAR(at.x, c.m_vPosition.x, 1e-4f);
		EXPECT_NEAR(at.y, c.m_vPosition.y, 1e-4f);
		EXPECT_NEAR(at.z, c.m_vPosition.z, 1e-4f);
		// Seen through the camera, the quad's own axes are the screen's axes.
		const CMatrix seen = world * view;
		const CVector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
		for (const CVector3& axis : axes) {
			// Transformed as a direction, which ignores translation, so only the rotations are
			// compared. Each axis must come back unchanged: the quad's rotation undoes the whole
			// of the view's, including the roll of the last case.
			const CVector3 s = Vec3TransformNormal(axis, seen);
			EXPECT_NEAR(s.x, axis.x, 1e-4f);
			EXPECT_NEAR(s.y, axis.y, 1e-4f);
			EXPECT_NEAR(s.z, axis.z, 1e-4f);
		}
	}
}

TEST(ScreenFade, CoversTheClientAreaAtTheFadeLevelInBlack) {
	const CTexture black = MakeTexture(8);
	// Level 0 is included because the quad is expected even when it is fully transparent.
	for (int alpha : {0, 128, 255}) {
		SCOPED_TRACE(alpha);
		CRecordingDevice device;
		CSprite sprite(&device);
		sprite.Begin();
		DrawScreenFade(nullptr, &sprite, alpha, &black);
		sprite.End();
		// Half of 640 x 480: the quad is centred on the sprite's transform, so its edges fall at
		// 320 - 320 = 0 and 320 + 320 = 640. The transform is left in place after the fade.
		EXPECT_EQ(sprite.GetTransform(), MatrixTranslation(320, 240, 0));
		const std::vector<const SDeviceRecord*> draws = device.GetDraws();
		ASSERT_EQ(draws.size(), 1u);
		const float corners[4][2] = {{0, 0}, {640, 0}, {640, 480}, {0, 480}};
		for (int i = 0; i < 4; ++i) {
			EXPECT_FLOAT_EQ(draws[0]->m_Screen[i].x, corners[i][0]) << i;
			EXPECT_FLOAT_EQ(draws[0]->m_Screen[i].y, corners[i][1]) << i;
			// The level goes into the top byte and the colour bytes stay zero, so 128 gives
			// 0x80000000.
			EXPECT_EQ(draws[0]->m_Screen[i].color, static_cast<uint32_t>(alpha) << 24);
		}
	}
}
