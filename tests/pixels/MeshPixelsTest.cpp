/*
 * Builds small text meshes of three quads in a row, draws them through the real device and
 * compares single pixels with colours worked out by hand. The mesh text is written into the test's
 * content root and loaded by the mesh manager, so parsing, material assignment and drawing are
 * checked together. One test follows materials and a texture to the right quads; the other follows
 * an alpha override and what remains after it. In both, the world matrix is identity, so mesh
 * coordinates can go straight to the projection that picks the pixel.
 */
#include <gtest/gtest.h>

#include <string>

#include "PixelFrame.h"
#include "resource/MeshManager.h"

namespace {

// Three 2x2 quads side by side facing the camera, left x -3..-1, middle
// -1..1, right 1..3, on the plane z = 0; faceMaterials gives each quad's
// material, left to right.
std::string ThreeQuadsX(const std::string& materials, const std::string& faceMaterials) {
	// The counts in the text are fixed, so the caller must pass exactly three Material blocks and
	// three comma-separated indices from 0 to 2. Neighbouring quads repeat their shared corners,
	// which lets each carry the full 0..1 texture range.
	return "xof 0303txt 0032\n"
	       "Mesh Quads {\n"
	       " 12;\n"
	       " -3;1;0;, -1;1;0;, -1;-1;0;, -3;-1;0;,\n"
	       " -1;1;0;, 1;1;0;, 1;-1;0;, -1;-1;0;,\n"
	       " 1;1;0;, 3;1;0;, 3;-1;0;, 1;-1;0;;\n"
	       " 3;\n"
	       " 4;0,1,2,3;, 4;4,5,6,7;, 4;8,9,10,11;;\n"
	       " MeshNormals { 1; 0;0;-1;; 3; 4;0,0,0,0;, 4;0,0,0,0;, 4;0,0,0,0;; }\n"
	       " MeshTextureCoords { 12; 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;, 0;1;; }\n"
	       " MeshMaterialList { 3; 3; " +
	       faceMaterials + ";;\n" + materials +
	       " }\n"
	       "}\n";
}

std::string MaterialX(float r, float g, float b, float a, const char* texture = nullptr) {
	std::string text = "  Material { " + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + ";" +
	                   std::to_string(a) + ";; 1; 0;0;0;; 0;0;0;;";
	// The block is still open here, so the texture name nests inside its material; the closing
	// brace follows for both cases.
	if (texture) text += std::string(" TextureFilename { \"") + texture + "\"; }";
	return text + " }\n";
}

// Points well inside each quad (centre and corners pulled in), left to right.
const CVector3 kQuadCentres[3] = {CVector3(-2, 0, 0), CVector3(0, 0, 0), CVector3(2, 0, 0)};
// Each quad reaches 1 from its centre, so 0.8 stays 0.2 inside the edges: the left quad is sampled
// from x -2.8 to -1.2.
const CVector3 kInnerOffsets[5] = {CVector3(0, 0, 0), CVector3(-0.8f, 0.8f, 0), CVector3(0.8f, 0.8f, 0),
                                   CVector3(0.8f, -0.8f, 0), CVector3(-0.8f, -0.8f, 0)};

using CMeshPixelTest = CPixelTest;

TEST_F(CMeshPixelTest, EachMaterialPaintsItsOwnQuad) {
	// The textured material comes first in the list: a texture left bound
	// would turn the green quad drawn after it black.
	WriteImage("Xfile/paint.png", 0xFFFF00FF);
	WriteFile("Xfile/quads.x",
	          ThreeQuadsX(MaterialX(1, 1, 1, 1, "paint.png") + MaterialX(0, 1, 0, 1) + MaterialX(0, 0, 1, 1), "1,2,0"));
	CMeshData* mesh = m_World.m_Meshes.GetMesh("Xfile/quads.x");
	ASSERT_EQ(mesh->m_dwNumMaterials, 3u);
	ASSERT_NE(mesh->m_ppTextures[0], nullptr);

	const SRgb background = RgbOf(0xFF404040);
	BeginFrame(0xFF404040);
	LightFromCamera();
	m_pDevice->SetTransform(TS_WORLD, MatrixIdentity());
	DrawMesh(mesh, m_pDevice);
	const CImage& frame = EndFrame("quads");

	// Face indices 1,2,0 give green, blue, then the magenta texture multiplied by white.
	const SRgb expected[3] = {SRgb{0, 255, 0}, SRgb{0, 0, 255}, SRgb{255, 0, 255}};
	for (int q = 0; q < 3; ++q) {
		for (const CVector3& offset : kInnerOffsets) {
			const SPixel at = ProjectToPixel(kQuadCentres[q] + offset);
			EXPECT_TRUE(Near(PixelOf(frame, at), expected[q])) << "quad " << q << " at " << at.x << "," << at.y;
		}
	}
	// Each point lies 0.3 beyond one edge of the row, which spans -3..3 by -1..1.
	const CVector3 outside[] = {CVector3(-3.3f, 0, 0), CVector3(3.3f, 0, 0), CVector3(0, 1.3f, 0),
	                            CVector3(0, -1.3f, 0)};
	for (const CVector3& point : outside) {
		const SPixel at = ProjectToPixel(point);
		EXPECT_TRUE(Near(PixelOf(frame, at), background)) << "outside at " << at.x << "," << at.y;
	}
}

TEST_F(CMeshPixelTest, DrawMeshAlphaOverridesEveryMaterialOnlyForThatDraw) {
	WriteFile("Xfile/fade.x",
	          ThreeQuadsX(MaterialX(1, 0, 0, 0.5f) + MaterialX(0, 1, 0, 0.25f) + MaterialX(1, 1, 1, 1), "0,1,2"));
	CMeshData* mesh = m_World.m_Meshes.GetMesh("Xfile/fade.x");
	ASSERT_EQ(mesh->m_dwNumMaterials, 3u);
	const uint32_t kBackground = 0xFF000080;
	const SRgb background = RgbOf(kBackground);
	const SRgb colours[3] = {SRgb{255, 0, 0}, SRgb{0, 255, 0}, SRgb{255, 255, 255}};
	const float ownAlpha[3] = {0.5f, 0.25f, 1.0f};

	// A null alpha selects the plain draw, leaving zero and negative values usable as real
	// overrides.
	auto drawFrame = [&](const std::string& name, const float* alpha) -> const CImage& {
		BeginFrame(kBackground);
		LightFromCamera();
		m_pDevice->SetTransform(TS_WORLD, MatrixIdentity());
		if (alpha) {
			DrawMeshAlpha(mesh, m_pDevice, *alpha);
		} else {
			DrawMesh(mesh, m_pDevice);
		}
		return EndFrame(name);
	};

	struct SCase {
		const char* m_pName;
		float m_fAlpha;
		float m_fSeen;  // the opacity every quad shows
	};
	// Values outside 0..1 are expected to clamp. At 0.5 the red quad over the blue background
	// gives about 128,0,64.
	const SCase cases[] = {
	    {"above_one", 1.7f, 1.0f},
	    {"below_zero", -0.2f, 0.0f},
	    {"half", 0.5f, 0.5f},
	};
	for (const SCase& c : cases) {
		const CImage& frame = drawFrame(c.m_pName, &c.m_fAlpha);
		for (int q = 0; q < 3; ++q) {
			const SPixel at = ProjectToPixel(kQuadCentres[q]);
			EXPECT_TRUE(Near(PixelOf(frame, at), BlendOver(background, colours[q], c.m_fSeen)))
			    << c.m_pName << ", quad " << q;
		}
	}

	// Checked after the overriding draws, so an alpha left behind in the materials would show.
	// Exact comparison works because 0.5, 0.25 and 1 survive the six-decimal text unchanged.
	for (int q = 0; q < 3; ++q) EXPECT_EQ(mesh->m_pMaterials[q].Diffuse.a, ownAlpha[q]) << q;
	const CImage& frame = drawFrame("own_alpha", nullptr);
	for (int q = 0; q < 3; ++q) {
		const SPixel at = ProjectToPixel(kQuadCentres[q]);
		EXPECT_TRUE(Near(PixelOf(frame, at), BlendOver(background, colours[q], ownAlpha[q])))
		    << "own alpha, quad " << q;
	}
}

}  // namespace
