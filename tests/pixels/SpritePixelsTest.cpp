#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "PixelFrame.h"
#include "resource/MeshManager.h"
#include "resource/TextureManager.h"
#include "view/SpriteManager.h"

namespace {

// A 2x2 quad facing the camera on the plane z = 0, one material.
std::string SquareX(float half, float r, float g, float b) {
	const std::string h = std::to_string(half);
	const std::string n = "-" + h;
	return "xof 0303txt 0032\n"
	       "Mesh Square {\n"
	       " 4; " +
	       n + ";" + h + ";0;, " + h + ";" + h + ";0;, " + h + ";" + n + ";0;, " + n + ";" + n +
	       ";0;;\n"
	       " 1; 4;0,1,2,3;;\n"
	       " MeshNormals { 1; 0;0;-1;; 1; 4;0,0,0,0;; }\n"
	       " MeshMaterialList { 1; 1; 0;; Material { " +
	       std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) +
	       ";1;; 1; 0;0;0;; 0;0;0;; } }\n"
	       "}\n";
}

using CSpritePixelTest = CPixelTest;

TEST_F(CSpritePixelTest, TranslucentQuadsBlendFarToNear) {
	struct SQuad {
		float m_fDistance;  // from the camera target, straight away from the camera
		float m_fHalf;
		uint32_t m_nArgb;
	};
	// Added in this order; the farther a quad, the larger it is on screen, so
	// the centre shows all three and rings around it fewer.
	const SQuad quads[] = {
	    {5.0f, 3.0f, 0x80FF0000},
	    {1.0f, 0.55f, 0x800000FF},
	    {3.0f, 1.3f, 0x8000FF00},
	};
	const uint32_t kBackground = 0xFF202020;

	// A turned camera: the quads face it only through their billboard matrix.
	m_pCamera->m_fYaw = 35.0f;
	m_pCamera->m_fPitch = 25.0f;
	m_pCamera->m_vTarget = CVector3(1.0f, 2.0f, 3.0f);
	BeginFrame(kBackground);
	// Straight away from the camera, beyond its target.
	const CVector3 ahead(m_pCamera->m_matWorld._31, m_pCamera->m_matWorld._32, m_pCamera->m_matWorld._33);
	auto centreOf = [&](float distance) { return m_pCamera->m_vTarget + ahead * distance; };
	m_pDevice->SetTexture(0, nullptr);
	std::vector<CBillboard> billboards(std::size(quads));
	for (size_t i = 0; i < std::size(quads); ++i) {
		const SQuad& q = quads[i];
		const float h = q.m_fHalf;
		const float corners[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
		for (int v = 0; v < 4; ++v) {
			billboards[i].m_Vertices[v].x = corners[v][0];
			billboards[i].m_Vertices[v].y = corners[v][1];
			billboards[i].m_Vertices[v].color = q.m_nArgb;
		}
		MakeBillboardMatrix(&billboards[i].m_matWorld, centreOf(q.m_fDistance), m_matView);
		m_World.m_Sprites.AddBillboard(&billboards[i]);
	}
	m_World.m_Sprites.DrawBillboards();
	const CImage& frame = EndFrame("billboards");

	// The square a quad's corners span on screen.
	auto boxOf = [&](size_t i) {
		CRect box{kFrameWidth, kFrameHeight, 0, 0};
		for (const CVertex& v : billboards[i].m_Vertices) {
			const SPixel corner = ProjectToPixel(Vec3TransformCoord(CVector3(v.x, v.y, v.z), billboards[i].m_matWorld));
			box.left = std::min(box.left, corner.x);
			box.right = std::max(box.right, corner.x);
			box.top = std::min(box.top, corner.y);
			box.bottom = std::max(box.bottom, corner.y);
		}
		return box;
	};
	auto covers = [&](size_t i, SPixel at) {
		const CRect box = boxOf(i);
		return at.x > box.left && at.x < box.right && at.y > box.top && at.y < box.bottom;
	};
	auto blendInOrder = [&](const std::vector<size_t>& order, SPixel at) {
		SRgb colour = RgbOf(kBackground);
		for (size_t i : order) {
			if (covers(i, at)) colour = BlendOver(colour, quads[i].m_nArgb);
		}
		return colour;
	};
	const std::vector<size_t> added = {0, 1, 2};
	std::vector<size_t> farToNear = added;
	std::sort(farToNear.begin(), farToNear.end(),
	          [&](size_t a, size_t b) { return quads[a].m_fDistance > quads[b].m_fDistance; });

	const SPixel centre = ProjectToPixel(centreOf(0.0f));
	// The order of addition must look different, or the centre proves nothing.
	ASSERT_GT(ColorDistance(blendInOrder(farToNear, centre), blendInOrder(added, centre)), 20);
	// All three, the far two, the far one alone, none; right of and below the
	// centre; and just inside the far quad's corners, which only a quad that
	// faces the camera fills.
	const CRect far = boxOf(farToNear[0]);
	std::vector<SPixel> samples = {{far.left + 5, far.top + 5},
	                               {far.right - 5, far.top + 5},
	                               {far.right - 5, far.bottom - 5},
	                               {far.left + 5, far.bottom - 5}};
	for (int offset : {0, 42, 88, 150}) {
		samples.push_back(SPixel{centre.x + offset, centre.y});
		samples.push_back(SPixel{centre.x, centre.y + offset});
	}
	for (const SPixel& at : samples) {
		EXPECT_TRUE(Near(PixelOf(frame, at), blendInOrder(farToNear, at))) << "at " << at.x << "," << at.y;
	}
	EXPECT_EQ(m_World.m_Sprites.GetBillboardCount(), 0u);
}

TEST_F(CSpritePixelTest, OverlayMeshShowsThroughAWall) {
	WriteFile("Xfile/wall.x", SquareX(4.0f, 0.5f, 0.5f, 0.5f));
	WriteFile("Xfile/key.x", SquareX(1.0f, 1.0f, 0.85f, 0.0f));
	CMeshManager* meshes = &m_World.m_Meshes;
	CMeshData* wall = meshes->GetMesh("Xfile/wall.x");
	CMeshData* key = meshes->GetMesh("Xfile/key.x");
	ASSERT_EQ(wall->m_dwNumMaterials, 1u);
	ASSERT_EQ(key->m_dwNumMaterials, 1u);
	// The wall at the target, the key 3 units behind it as the camera sees them.
	const CMatrix wallWorld = MatrixIdentity();
	const CMatrix keyWorld = MatrixTranslation(0.0f, 0.0f, 3.0f);
	const SRgb wallColour{128, 128, 128};
	const SRgb keyColour{255, 217, 0};

	struct SCase {
		const char* m_pName;
		bool m_bOverlay;
		SRgb m_Seen;
	};
	const SCase cases[] = {
	    {"with_the_stage", false, wallColour},
	    {"as_overlay", true, keyColour},
	};
	for (const SCase& c : cases) {
		BeginFrame(0xFF000000);
		LightFromCamera();
		m_pDevice->SetTransform(TS_WORLD, wallWorld);
		DrawMesh(wall, m_pDevice);
		if (c.m_bOverlay) {
			m_World.m_Sprites.AddOverlayMesh(key, &keyWorld);
			m_World.m_Sprites.DrawBillboards();
			m_World.m_Sprites.DrawOverlayMeshes();
		} else {
			m_pDevice->SetTransform(TS_WORLD, keyWorld);
			DrawMesh(key, m_pDevice);
		}
		const CImage& frame = EndFrame(c.m_pName);
		const SPixel keyCentre = ProjectToPixel(CVector3(0, 0, 3));
		EXPECT_TRUE(Near(PixelOf(frame, keyCentre), c.m_Seen)) << c.m_pName;
		const SPixel besideKey = ProjectToPixel(CVector3(2.5f, 0, 0));
		EXPECT_TRUE(Near(PixelOf(frame, besideKey), wallColour)) << c.m_pName;
		EXPECT_EQ(m_World.m_Sprites.GetOverlayCount(), 0u);
	}
}

class CScreenFadeTest : public CPixelTest {
protected:
	// A frame with something in every part of it: a lit backdrop colour and a
	// translucent quad of another across the middle.
	void DrawScene() {
		BeginFrame(0xFF3366CC);
		m_pDevice->SetRenderState(RS_LIGHTING, 0);
		m_pDevice->SetTexture(0, nullptr);
		m_pDevice->SetTransform(TS_WORLD, MatrixIdentity());
		const uint32_t c = 0xC0F0A020;
		const CVertex v[4] = {{-3, 2, 0, c, 0, 0}, {3, 2, 0, c, 1, 0}, {3, -2, 0, c, 1, 1}, {-3, -2, 0, c, 0, 1}};
		m_pDevice->DrawQuadFan(v);
		m_pDevice->SetRenderState(RS_LIGHTING, 1);
	}
};

TEST_F(CScreenFadeTest, FadeLevelsOverTheWholeClientArea) {
	DrawScene();
	const CImage reference = EndFrame("scene");

	CImage whitePixels;
	whitePixels.Resize(2, 2);
	std::fill(whitePixels.m_Pixels.begin(), whitePixels.m_Pixels.end(), 255);
	const CTexture white(whitePixels, false);
	const std::string blackPath = std::string(MG_CONTENT_DIR) + "/Texture/Black.png";
	const CTexture* black = m_World.m_Textures.GetTexture(blackPath);
	ASSERT_NE(black, nullptr) << blackPath;

	struct STexture {
		const char* m_pName;
		const CTexture* m_pTexture;
	};
	// The game's black picture; a white one (the fade colour blackens it);
	// none at all (a picture that failed to load still fades).
	const STexture textures[] = {{"black", black}, {"white", &white}, {"none", nullptr}};
	for (const STexture& t : textures) {
		for (int alpha : {0, 128, 255}) {
			const std::string name = std::string(t.m_pName) + "_" + std::to_string(alpha);
			DrawScene();
			CSprite* sprite = m_World.m_Sprites.GetSprite();
			sprite->Begin();
			DrawScreenFade(s_pWindow, sprite, alpha, t.m_pTexture);
			sprite->End();
			const CImage& frame = EndFrame(name);
			ASSERT_EQ(frame.m_nWidth, reference.m_nWidth);
			ASSERT_EQ(frame.m_nHeight, reference.m_nHeight);

			int wrong = 0;
			SPixel first{-1, -1};
			SRgb seen, wanted;
			for (int y = 0; y < frame.m_nHeight; ++y) {
				for (int x = 0; x < frame.m_nWidth; ++x) {
					const SRgb expected =
					    BlendOver(PixelOf(reference, {x, y}), SRgb{0, 0, 0}, static_cast<float>(alpha) / 255.0f);
					const SRgb actual = PixelOf(frame, {x, y});
					if (ColorDistance(actual, expected) <= (alpha == 128 ? kTolerance : 1)) continue;
					if (wrong++ == 0) {
						first = SPixel{x, y};
						seen = actual;
						wanted = expected;
					}
				}
			}
			EXPECT_EQ(wrong, 0) << name << ": first at " << first.x << "," << first.y << " " << seen << ", expected "
			                    << wanted;
		}
	}
}

}  // namespace
