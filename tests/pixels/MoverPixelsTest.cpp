#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "PixelFrame.h"
#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "gimmick/Key.h"
#include "gimmick/MoveObject.h"
#include "gimmick/RotObject.h"
#include "gimmick/TreasureBox.h"
#include "resource/MeshManager.h"
#include "support/RecordingSoundPort.h"

// The key held before the camera and the chest opening, drawn by the real device; and every mesh of
// the movers' family, lit from the camera, as the player would see it.

namespace {

// A white 1 x 1 square in the x-y plane facing -z, unlit but by the lights of the stage.
const char kSquare[] =
    "xof 0303txt 0032\n"
    "Mesh Square {\n 4;\n -0.5;0.5;0;, 0.5;0.5;0;, 0.5;-0.5;0;, -0.5;-0.5;0;;\n 1;\n 4;0,1,2,3;;\n"
    " MeshNormals { 1; 0;0;-1;; 1; 4;0,0,0,0;; }\n"
    " MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; }\n"
    " MeshMaterialList { 1; 1; 0;;\n  Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }\n }\n}\n";

class CMoverPixelTest : public CPixelTest {
protected:
	void SetUp() override {
		CPixelTest::SetUp();
		if (IsSkipped()) return;
		m_Services.m_pSound = &m_Sound;
	}
	void TearDown() override {
		DeleteObjects(&m_Objects);
		CPixelTest::TearDown();
	}
	void LoadStage(const std::string& blocks) {
		WriteFile("Data/Test.txt", "Gimmick{\n" + blocks + "\n}end\n");
		LoadStageObjects(m_Services, &m_Objects, "Data/Test.txt", &m_nFlag);
	}
	// The generated file, copied into this test's content root.
	void UseGenerated(const std::string& relative) {
		const std::filesystem::path to = m_ContentDir / relative;
		std::filesystem::create_directories(to.parent_path());
		std::filesystem::copy_file(std::string(MG_CONTENT_DIR) + "/" + relative, to,
		                           std::filesystem::copy_options::overwrite_existing);
	}
	void UseGeneratedSurfaces() {
		for (const char* texture : {"Xfile/wood.png", "Xfile/iron.png", "Xfile/brass.png", "Xfile/water.png"})
			UseGenerated(texture);
	}
	void Update() {
		for (CObject* object : m_Objects) object->Update();
	}
	// A frame as the game scene draws the stage: the objects, then what they queued over them.
	const CImage& DrawStage(const std::string& name, uint32_t clear) {
		BeginFrame(clear);
		for (CObject* object : m_Objects) object->Draw(m_pDevice);
		m_World.m_Sprites.DrawOverlayMeshes();
		return EndFrame(name);
	}
	// The box around the pixels that differ from the background, and how many there are.
	struct SExtent {
		int m_nLeft = 1 << 20, m_nTop = 1 << 20, m_nRight = -1, m_nBottom = -1, m_nCount = 0;
		int Width() const { return m_nRight - m_nLeft + 1; }
		int Height() const { return m_nBottom - m_nTop + 1; }
	};
	static SExtent ExtentOf(const CImage& frame, const SRgb& background) {
		SExtent e;
		for (int y = 0; y < frame.m_nHeight; ++y) {
			for (int x = 0; x < frame.m_nWidth; ++x) {
				if (ColorDistance(PixelOf(frame, {x, y}), background) <= 8) continue;
				e.m_nLeft = std::min(e.m_nLeft, x);
				e.m_nRight = std::max(e.m_nRight, x);
				e.m_nTop = std::min(e.m_nTop, y);
				e.m_nBottom = std::max(e.m_nBottom, y);
				++e.m_nCount;
			}
		}
		return e;
	}

	CRecordingSoundPort m_Sound;
	CObjectList m_Objects;
	int m_nFlag = 0;
};

TEST_F(CMoverPixelTest, TakenKeyFloatsBeforeTheCameraTurnedAndLitByItsOwnLight) {
	WriteFile("Xfile/Square.x", kSquare);
	// Lying 3 below the target; held 6 towards the eye (4 before it) and lit from 1 unit nearer the eye.
	LoadStage(
	    "CMoveObject{ 0 0,1,0 0 0 Xfile/Square.x 0,100,0 0,0,0 1 0 1 }\n"
	    "CKey{ 0,-3,0 0,0,0 1 0,0,-6 1 0,0,-1 Xfile/Square.x Xfile/Square.x 0,-3,0 0,0,0 1 0 1 0 0 5 }");
	CKey* key = nullptr;
	for (CObject* object : m_Objects) {
		if (auto* found = dynamic_cast<CKey*>(object)) key = found;
	}
	ASSERT_NE(key, nullptr);
	const SRgb background = RgbOf(0xFF404040);

	// No light shines in the stage: the key lying on the floor is black against the grey.
	m_pCamera->UpdateView(nullptr);
	Update();
	const CImage& lying = DrawStage("lying", 0xFF404040);
	const SPixel floor = ProjectToPixel(CVector3(0, -3, 0));
	EXPECT_TRUE(Near(PixelOf(lying, floor), SRgb{0, 0, 0})) << PixelOf(lying, floor);

	key->ReceiveHit(HIT_TOUCH, CVector3(), CVector3());
	m_pCamera->UpdateView(nullptr);
	Update();
	const CImage& held = DrawStage("held", 0xFF404040);
	const SExtent e = ExtentOf(held, background);
	ASSERT_GT(e.m_nCount, 1000);
	// Where the square's corners land through the key's matrix: centred in the view 4 units before the eye.
	SExtent want;
	for (const CVector3& corner :
	     {CVector3(-0.5f, 0.5f, 0), CVector3(0.5f, 0.5f, 0), CVector3(0.5f, -0.5f, 0), CVector3(-0.5f, -0.5f, 0)}) {
		const SPixel at = ProjectToPixel(Vec3TransformCoord(corner, key->m_matWorld));
		want.m_nLeft = std::min(want.m_nLeft, at.x);
		want.m_nRight = std::max(want.m_nRight, at.x);
		want.m_nTop = std::min(want.m_nTop, at.y);
		want.m_nBottom = std::max(want.m_nBottom, at.y);
	}
	EXPECT_NEAR(e.m_nLeft, want.m_nLeft, 2);
	EXPECT_NEAR(e.m_nRight, want.m_nRight, 2);
	EXPECT_NEAR(e.m_nTop, want.m_nTop, 2);
	EXPECT_NEAR(e.m_nBottom, want.m_nBottom, 2);
	EXPECT_NEAR((e.m_nLeft + e.m_nRight) / 2.0, 320.0, 8.0);
	EXPECT_NEAR((e.m_nTop + e.m_nBottom) / 2.0, 240.0, 3.0);
	// Turned 45 degrees about its own vertical axis it shows about cos 45 of its width (the near edge a
	// little taller than the far one).
	EXPECT_NEAR(static_cast<double>(e.Width()) / e.Height(), 0.66, 0.05);
	const SRgb middle = PixelOf(held, {320, 240});
	EXPECT_GT(middle.r, 120) << "lit by its own light: " << middle;
	EXPECT_EQ(middle.r, middle.b) << "a white light on a white key";

	// The door uses it: gone, and its light with it.
	m_nFlag = 0;
	for (CObject* object : m_Objects) {
		if (auto* door = dynamic_cast<CMoveObject*>(object)) door->m_bOn = 0;
	}
	Update();
	const CImage& used = DrawStage("used", 0xFF404040);
	EXPECT_EQ(ExtentOf(used, background).m_nCount, 0);
	EXPECT_FALSE(m_pDevice->GetLightEnable(static_cast<uint32_t>(key->m_pLight->m_nIndex)));
}

TEST_F(CMoverPixelTest, ChestLidStandsOpenAfterItsFiftyFrames) {
	for (const char* mesh : {"Xfile/Chest.x", "Xfile/ChestLid.x", "Xfile/ChestHit.x"}) UseGenerated(mesh);
	UseGeneratedSurfaces();
	LoadStage(
	    "CTreasureBox{ SubGimmick{ Lid } Xfile/Chest.x Xfile/ChestHit.x 0,-1,0 0,0,0 1 Sound/ChestOpen.wav 0 }\n"
	    " 1.6,0,0 50 Xfile/ChestLid.x 0,-0.25,0.55 0,0,0 1 0 }");
	CTreasureBox* chest = dynamic_cast<CTreasureBox*>(m_Objects[0]);
	ASSERT_NE(chest, nullptr);
	ASSERT_NE(chest->m_pLid, nullptr);
	m_pCamera->m_fDistance = -5.0f;
	LightFromCamera();
	const SRgb background = RgbOf(0xFF203040);
	// Above the closed lid (its top is at 0.15), where the open lid stands.
	const CVector3 aboveHinge(0.3f, 0.5f, 0.5f);
	const CVector3 front(0.3f, -0.6f, -0.56f);

	const CImage& closed = DrawStage("closed", 0xFF203040);
	EXPECT_TRUE(Near(PixelOf(closed, ProjectToPixel(aboveHinge)), background));
	EXPECT_FALSE(Near(PixelOf(closed, ProjectToPixel(front)), background)) << "the chest's front";

	chest->m_bOn = 1;
	for (int frame = 0; frame < 60; ++frame) Update();
	EXPECT_EQ(chest->m_pLid->m_nRotFrame, CTreasureBox::kLidOpenFrames);
	const CImage& open = DrawStage("open", 0xFF203040);
	const SRgb lid = PixelOf(open, ProjectToPixel(aboveHinge));
	EXPECT_GT(ColorDistance(lid, background), 30) << "the lid's underside stands there now: " << lid;
	EXPECT_GT(ExtentOf(open, background).m_nCount, ExtentOf(closed, background).m_nCount);
}

TEST_F(CMoverPixelTest, EachMeshOfTheFamilyShowsLitAndTextured) {
	struct SCase {
		const char* m_pMesh;
		float m_fDistance;
		CVector3 m_vTarget;
	};
	const SCase cases[] = {
	    {"Xfile/Key.x", -1.6f, {0, 0, 0}},
	    {"Xfile/Chest.x", -4.0f, {0, 0.4f, 0}},
	    {"Xfile/ChestLid.x", -4.0f, {0, 0.2f, -0.5f}},
	    {"Xfile/SlidePlatform.x", -7.0f, {0, 0.2f, 0}},
	    {"Xfile/SlideGate.x", -9.0f, {0, 2.4f, 0}},
	    {"Xfile/Turnstile.x", -8.0f, {0, 0.8f, 0}},
	};
	UseGeneratedSurfaces();
	const SRgb background = RgbOf(0xFF102030);
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pMesh);
		UseGenerated(c.m_pMesh);
		CMeshData* mesh = m_World.m_Meshes.GetMesh(c.m_pMesh);
		ASSERT_NE(mesh, nullptr);
		for (uint32_t i = 0; i < mesh->m_dwNumMaterials; ++i)
			EXPECT_NE(mesh->m_ppTextures[i], nullptr) << "material " << i;
		m_pCamera->m_fPitch = 20.0f;
		m_pCamera->m_fYaw = -35.0f;
		m_pCamera->m_fDistance = c.m_fDistance;
		m_pCamera->m_vTarget = c.m_vTarget;
		BeginFrame(0xFF102030);
		CLight light;
		light.Type = LIGHT_DIRECTIONAL;
		light.Diffuse = CColorValue{1.0f, 1.0f, 1.0f, 1.0f};
		light.Direction = Vec3Normalize(CVector3(0.5f, -0.7f, 0.6f));
		m_pDevice->SetLight(0, light);
		m_pDevice->LightEnable(0, true);
		m_pDevice->SetTransform(TS_WORLD, MatrixIdentity());
		DrawMesh(mesh, m_pDevice);
		const CImage& frame = EndFrame(std::filesystem::path(c.m_pMesh).stem().string());
		const SExtent e = ExtentOf(frame, background);
		EXPECT_GT(e.m_nCount, 640 * 480 / 30) << "it fills a fair part of the view";
		// Lit and textured: its pixels are well above black and far from one flat colour.
		double sum = 0.0, squares = 0.0;
		int count = 0;
		for (int y = e.m_nTop; y <= e.m_nBottom; ++y) {
			for (int x = e.m_nLeft; x <= e.m_nRight; ++x) {
				const SRgb p = PixelOf(frame, {x, y});
				if (ColorDistance(p, background) <= 8) continue;
				const double level = (p.r + p.g + p.b) / 3.0;
				sum += level;
				squares += level * level;
				++count;
			}
		}
		ASSERT_GT(count, 0);
		const double mean = sum / count;
		EXPECT_GT(mean, 45.0) << "lit, not its glow alone";
		EXPECT_GT(std::sqrt(squares / count - mean * mean), 10.0) << "textured and shaded";
	}
}

}  // namespace
