#include <gtest/gtest.h>

#include <string>

#include "PixelFrame.h"
#include "gimmick/GimmickClasses.h"
#include "gimmick/WaterSurface.h"
#include "view/SpriteManager.h"

// A pool read through the stage's own loader and drawn as the game scene draws
// a frame: its water plane with the other quads, its tint with the sprites.

namespace {

constexpr uint32_t kBackground = 0xFF406080;
constexpr uint32_t kWaterColor = 0x6464FFFF;  // the plane's corners and the tint's sprite colour

// A floor square for the pool to collide with; never drawn.
const char kFloorX[] =
    "xof 0303txt 0032\n"
    "Mesh Floor {\n"
    " 4; -4;0;-4;, 4;0;-4;, 4;0;4;, -4;0;4;;\n"
    " 2; 3;0,2,1;, 3;0,3,2;;\n"
    " MeshNormals { 1; 0;1;0;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
    " MeshMaterialList { 1; 2; 0, 0;; Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; } }\n"
    "}\n";

class CWaterPixelTest : public CPixelTest {
protected:
	// Plain white pictures, so that the water shows its own colour; every test names its own.
	CWaterSurface* LoadPool(const std::string& tag, const std::string& extent, const std::string& level,
	                        const std::string& pos) {
		WriteFile("Xfile/Floor.x", kFloorX);
		WriteImage("Texture/" + tag + "Plane.png", 0xFFFFFFFF, 512);
		WriteImage("Texture/" + tag + "Tint.png", 0xFFFFFFFF, 32);
		WriteFile("Data/Pool.txt", "Gimmick{ CWaterSurface{ 0 Texture/" + tag + "Plane.png Texture/" + tag +
		                               "Tint.png " + extent + " " + level + " 0,0,0 0,0,0 Xfile/Floor.x " + pos +
		                               " 0,0,0 1,1,1 0 0 } }end");
		DeleteObjects(&m_Objects);
		LoadStageObjects(m_Services, &m_Objects, "Data/Pool.txt", nullptr);
		EXPECT_EQ(m_Objects.size(), 1u);
		return m_Objects.empty() ? nullptr : dynamic_cast<CWaterSurface*>(m_Objects[0]);
	}
	void TearDown() override {
		DeleteObjects(&m_Objects);
		CPixelTest::TearDown();
	}
	// One frame as the game scene draws it.
	const CImage& DrawFrame(const std::string& name) {
		BeginFrame(kBackground);
		for (CObject* object : m_Objects) object->Draw(m_pDevice);
		CSpriteManager* sprites = &m_World.m_Sprites;
		sprites->DrawBillboards();
		sprites->DrawOverlayMeshes();
		sprites->DrawSprites();
		return EndFrame(name);
	}
	// The first row from the top in the column whose pixel shows the water over the background.
	static int TopWaterRow(const CImage& frame, int column) {
		const SRgb water = BlendOver(RgbOf(kBackground), kWaterColor);
		for (int y = 0; y < frame.m_nHeight; ++y) {
			if (Near(PixelOf(frame, {column, y}), water)) return y;
		}
		return -1;
	}

	CObjectList m_Objects;
};

TEST_F(CWaterPixelTest, ThePoolsPlaneRisesWithTheWaterPouredIntoIt) {
	m_pCamera->m_fPitch = 30.0f;
	m_pCamera->m_vTarget = CVector3(0.0f, -3.0f, 0.0f);
	CWaterSurface* pool = LoadPool("Rising", "8,4,8", "0", "0,-3,0");
	ASSERT_NE(pool, nullptr);
	pool->Update();
	const SRgb water = BlendOver(RgbOf(kBackground), kWaterColor);

	struct SStage {
		const char* m_pName;
		int m_nHitFrames;
		float m_fLevel;
	};
	const SStage stages[] = {{"empty", 0, 0.0f}, {"filled", 200, 2.0f}};
	int edges[2] = {};
	for (int s = 0; s < 2; ++s) {
		const SStage& stage = stages[s];
		for (int i = 0; i < stage.m_nHitFrames; ++i) {
			pool->ReceiveHit(HIT_WATER, CVector3(0.0f, -2.0f, 0.0f), CVector3(0.0f, -1.0f, 0.0f));
			pool->Update();
		}
		ASSERT_NEAR(pool->m_fLevel, stage.m_fLevel, 1e-3f);
		const float height = -3.0f + pool->m_fLevel + pool->m_fWave;
		const CImage& frame = DrawFrame(stage.m_pName);
		EXPECT_TRUE(Near(PixelOf(frame, ProjectToPixel(CVector3(0.0f, height, 0.0f))), water)) << stage.m_pName;
		// The far edge of the plane, seen from above, is its highest row on screen.
		const SPixel far = ProjectToPixel(CVector3(0.0f, height, 4.0f));
		edges[s] = TopWaterRow(frame, far.x);
		EXPECT_NEAR(edges[s], far.y, 2) << stage.m_pName;
		EXPECT_TRUE(Near(PixelOf(frame, {far.x, far.y - 4}), RgbOf(kBackground)))
		    << "beyond the plane, " << stage.m_pName;
	}
	EXPECT_LT(edges[1], edges[0] - 20) << "the plane rose on screen";
}

TEST_F(CWaterPixelTest, UnderTheWaterTheTintCoversTheWholeScreen) {
	m_pCamera->m_fPitch = 0.0f;
	m_pCamera->m_vTarget = CVector3(6.0f, 0.0f, 0.0f);
	// Both planes lie far out of view: above the eye for the deep pool, below it for the shallow one.
	struct SCase {
		const char* m_pName;
		const char* m_pLevel;
		bool m_bTinted;
	};
	const SCase cases[] = {{"eye_above", "1", false}, {"eye_under", "100", true}};
	const SPixel samples[] = {{2, 2}, {637, 2}, {320, 240}, {2, 477}, {637, 477}, {100, 400}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		CWaterSurface* pool = LoadPool(std::string("Tint") + c.m_pLevel, "8,200,8", c.m_pLevel, "0,-50,0");
		ASSERT_NE(pool, nullptr);
		pool->Update();
		EXPECT_EQ(pool->m_bCameraUnder, c.m_bTinted ? 1 : 0);
		const CImage& frame = DrawFrame(c.m_pName);
		const SRgb expected = c.m_bTinted ? BlendOver(RgbOf(kBackground), kWaterColor) : RgbOf(kBackground);
		for (const SPixel& at : samples) EXPECT_TRUE(Near(PixelOf(frame, at), expected)) << at.x << ", " << at.y;
	}
}

}  // namespace
