#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "platform/GLDevice.h"
#include "platform/GLFrameTarget.h"
#include "platform/Window.h"

// These draw through OpenGL into a real window: they run under an X server
// (tests/program/gl_device.sh starts one) and skip where there is none.
namespace {

constexpr float kPi = 3.14159265f;

struct SRgb {
	int r = 0;
	int g = 0;
	int b = 0;
};

std::ostream& operator<<(std::ostream& os, const SRgb& c) {
	return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Colours from the GPU may be off by a step or two of rounding.
::testing::AssertionResult Near(const SRgb& actual, const SRgb& expected, int tolerance = 3) {
	if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
	    std::abs(actual.b - expected.b) <= tolerance) {
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected;
}

// The largest difference of any channel of any pixel; 256 when the sizes differ.
int LargestDifference(const CImage& a, const CImage& b) {
	if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight) return 256;
	int largest = 0;
	for (size_t i = 0; i < a.m_Pixels.size(); ++i) largest = std::max(largest, std::abs(a.m_Pixels[i] - b.m_Pixels[i]));
	return largest;
}

CWindow* g_pWindow = nullptr;

class CGLDeviceTest : public ::testing::TestWithParam<bool> {
protected:
	static void SetUpTestSuite() {
		if (g_pWindow) return;
		std::string error;
		if (!CWindow::InitVideo(&error)) return;
		auto* window = new CWindow();
		if (!window->Create("Morrowgate device test", 640, 480, nullptr)) {
			delete window;
			return;
		}
		g_pWindow = window;
	}

	void SetUp() override {
		if (!g_pWindow) GTEST_SKIP() << "no display";
		SetDrawableSize(640, 480);
		MakeDevice(Options());
		ASSERT_NE(m_pDevice, nullptr);
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
	}

	SGLDeviceOptions Options() const {
		SGLDeviceOptions options;
		options.m_bAllowClipControl = GetParam();
		options.m_bSayPictureMode = false;
		return options;
	}

	// A device in place of the test's own, with the frame projection and capture on.
	void MakeDevice(const SGLDeviceOptions& options) {
		m_pDevice.reset();
		EDeviceError error = DEVICE_OK;
		m_pDevice.reset(CreateGLDevice(g_pWindow, &error, options));
		ASSERT_NE(m_pDevice, nullptr) << "device error " << error;
		ASSERT_EQ(error, DEVICE_OK);
		m_pDevice->SetTransform(TS_PROJECTION, MatrixPerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1.0f, 1000.0f));
		m_pDevice->SetFrameCapture(true);
	}

	void TearDown() override { m_pDevice.reset(); }

	void SetDrawableSize(int width, int height) {
		SDL_Window* w = g_pWindow->GetSDLWindow();
		SDL_SetWindowMaximumSize(w, 4096, 4096);
		SDL_SetWindowMinimumSize(w, 1, 1);
		SDL_SetWindowSize(w, width, height);
		// The X server answers the resize asynchronously.
		for (int i = 0; i < 200; ++i) {
			int dw = 0, dh = 0;
			g_pWindow->GetDrawableSize(&dw, &dh);
			if (dw == width && dh == height) break;
			while (g_pWindow->HandleNextEvent()) {}
			SDL_Delay(10);
		}
		// Software drivers take the new size at the next swap.
		if (m_pDevice) m_pDevice->Present();
	}

	const CImage& Frame() {
		EXPECT_TRUE(m_pDevice->Present());
		EXPECT_TRUE(m_pDevice->ReadFrame(&m_Frame));
		// Set MG_SHOT_DIR to look at the frames.
		if (const char* dir = std::getenv("MG_SHOT_DIR")) {
			const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
			std::string name = std::string(dir) + "/" + info->name() + "_" + std::to_string(m_nShot++) + ".png";
			std::replace(name.begin() + static_cast<long>(std::string(dir).size()) + 1, name.end(), '/', '_');
			SaveImagePNG(name, m_Frame);
		}
		return m_Frame;
	}
	SRgb Pixel(int x, int y) const {
		const uint8_t* p = m_Frame.At(x, y);
		return SRgb{p[0], p[1], p[2]};
	}
	SRgb Centre() const { return Pixel(m_Frame.m_nWidth / 2, m_Frame.m_nHeight / 2); }

	// A square facing the camera at depth z, its corners clockwise on screen
	// unless reversed.
	void DrawSquare(float z, uint32_t argb, bool reversed = false, float half = 1.0f) {
		CVertex v[4] = {{-half, half, z, argb, 0, 0},
		                {half, half, z, argb, 1, 0},
		                {half, -half, z, argb, 1, 1},
		                {-half, -half, z, argb, 0, 1}};
		if (reversed) std::swap(v[1], v[3]);
		m_pDevice->DrawQuadFan(v);
	}

	std::unique_ptr<CDevice> m_pDevice;
	CImage m_Frame;
	int m_nShot = 0;
};

// The same square as a mesh with normals facing the camera.
CMeshGeometry MakeSquareMesh(float z, float half, bool colors = false, uint32_t argb = 0xFFFFFFFF) {
	CMeshGeometry mesh;
	const float corners[4][2] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
	for (const auto& c : corners) {
		CMeshVertex v;
		v.m_vPos = CVector3(c[0], c[1], z);
		v.m_vNormal = CVector3(0, 0, -1);
		v.m_nColor = argb;
		mesh.m_Vertices.push_back(v);
	}
	mesh.m_Indices = {0, 1, 2, 0, 2, 3};
	mesh.m_Subsets.push_back(CMeshSubset{0, 2});
	mesh.m_bHasVertexColors = colors;
	return mesh;
}

CMaterial WhiteMaterial(float emissive = 0.0f) {
	CMaterial m;
	m.Diffuse = CColorValue{1, 1, 1, 1};
	m.Ambient = m.Diffuse;
	m.Emissive = CColorValue{emissive, emissive, emissive, 0};
	return m;
}

CTexture MakeTexture(int width, int height, bool mipmaps, auto&& colorAt) {
	CImage image;
	image.Resize(width, height);
	for (int y = 0; y < height; ++y) {
		for (int x = 0; x < width; ++x) {
			const std::array<uint8_t, 4> c = colorAt(x, y);
			std::copy(c.begin(), c.end(), image.At(x, y));
		}
	}
	return CTexture(std::move(image), mipmaps);
}

TEST_P(CGLDeviceTest, ClearFillsTheFrameWithTheColour) {
	m_pDevice->Clear(CLEAR_TARGET, 0xFF336699, 1.0f);
	const CImage& frame = Frame();
	ASSERT_EQ(frame.m_nWidth, 640);
	ASSERT_EQ(frame.m_nHeight, 480);
	EXPECT_TRUE(Near(Pixel(0, 0), {0x33, 0x66, 0x99}, 0));
	EXPECT_TRUE(Near(Pixel(639, 479), {0x33, 0x66, 0x99}, 0));
	EXPECT_EQ(frame.At(5, 5)[3], 255);
}

TEST_P(CGLDeviceTest, CullingFollowsTheWindingOnScreen) {
	struct SCase {
		ECullMode m_nMode;
		bool m_bReversed;
		bool m_bVisible;
	};
	const SCase cases[] = {
	    {CULL_CCW, false, true}, {CULL_CCW, true, false},  {CULL_CW, false, false},
	    {CULL_CW, true, true},   {CULL_NONE, false, true}, {CULL_NONE, true, true},
	};
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	for (const SCase& c : cases) {
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
		m_pDevice->SetRenderState(RS_CULLMODE, c.m_nMode);
		DrawSquare(10.0f, 0xFFFF0000, c.m_bReversed);
		Frame();
		const SRgb expected = c.m_bVisible ? SRgb{255, 0, 0} : SRgb{0, 0, 0};
		EXPECT_TRUE(Near(Centre(), expected, 0)) << "cull mode " << c.m_nMode << " reversed " << c.m_bReversed;
	}
}

TEST_P(CGLDeviceTest, DefaultStateShowsClockwiseAndCullsCounterClockwise) {
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	CVertex left[4] = {
	    {-3, 1, 10, 0xFF00FF00}, {-1, 1, 10, 0xFF00FF00}, {-1, -1, 10, 0xFF00FF00}, {-3, -1, 10, 0xFF00FF00}};
	CVertex right[4] = {
	    {1, 1, 10, 0xFF0000FF}, {1, -1, 10, 0xFF0000FF}, {3, -1, 10, 0xFF0000FF}, {3, 1, 10, 0xFF0000FF}};
	m_pDevice->DrawQuadFan(left);
	m_pDevice->DrawQuadFan(right);
	Frame();
	// Left is clockwise as the player sees it, right counter-clockwise.
	EXPECT_TRUE(Near(Pixel(320 - 116, 240), {0, 255, 0}, 0));
	EXPECT_TRUE(Near(Pixel(320 + 116, 240), {0, 0, 0}, 0));
}

TEST_P(CGLDeviceTest, DepthTestIsLessOrEqualAndWritesFollowTheState) {
	struct SCase {
		const char* m_pName;
		uint32_t m_nZEnable;
		uint32_t m_nZWrite;
		float m_fSecondZ;
		SRgb m_Expected;
	};
	const SCase cases[] = {
	    {"same depth draws again", 1, 1, 10.0f, {0, 255, 0}},
	    {"behind is hidden", 1, 1, 12.0f, {255, 0, 0}},
	    {"in front is drawn", 1, 1, 8.0f, {0, 255, 0}},
	    {"no depth writes leave the behind visible", 1, 0, 12.0f, {0, 255, 0}},
	    {"no depth test draws over", 0, 1, 12.0f, {0, 255, 0}},
	};
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	for (const SCase& c : cases) {
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
		m_pDevice->SetRenderState(RS_ZENABLE, c.m_nZEnable);
		m_pDevice->SetRenderState(RS_ZWRITEENABLE, c.m_nZWrite);
		DrawSquare(10.0f, 0xFFFF0000);
		m_pDevice->SetRenderState(RS_ZWRITEENABLE, 1);
		DrawSquare(c.m_fSecondZ, 0xFF00FF00);
		Frame();
		EXPECT_TRUE(Near(Centre(), c.m_Expected, 0)) << c.m_pName;
	}
}

TEST_P(CGLDeviceTest, FarPlaneAndClearedDepthStillDraw) {
	// Depth 1 is the cleared depth; less-or-equal lets geometry near the far plane through.
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	DrawSquare(900.0f, 0xFFFFFFFF, false, 200.0f);
	Frame();
	EXPECT_TRUE(Near(Centre(), {255, 255, 255}, 0));
}

TEST_P(CGLDeviceTest, AlphaBlendingMixesByTheSourceAlpha) {
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	m_pDevice->Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f);
	DrawSquare(10.0f, 0x80FF0000);
	Frame();
	EXPECT_TRUE(Near(Centre(), {128, 0, 127}, 2));

	m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FF, 1.0f);
	m_pDevice->SetRenderState(RS_ALPHABLENDENABLE, 0);
	DrawSquare(10.0f, 0x80FF0000);
	Frame();
	EXPECT_TRUE(Near(Centre(), {255, 0, 0}, 0));
}

TEST_P(CGLDeviceTest, TextureModulatesTheVertexColourAndItsAlpha) {
	const CTexture texture = MakeTexture(8, 8, false, [](int x, int) -> std::array<uint8_t, 4> {
		return x < 4 ? std::array<uint8_t, 4>{255, 128, 0, 255} : std::array<uint8_t, 4>{255, 255, 255, 0};
	});
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	m_pDevice->Clear(CLEAR_TARGET, 0xFF00FF00, 1.0f);
	m_pDevice->SetTexture(0, &texture);
	DrawSquare(10.0f, 0xFF808080, false, 2.0f);
	Frame();
	// Left quarter of the square: opaque orange times grey.
	EXPECT_TRUE(Near(Pixel(320 - 90, 240), {128, 64, 0}, 2));
	// Right quarter: the texture is clear there, the green background shows.
	EXPECT_TRUE(Near(Pixel(320 + 90, 240), {0, 255, 0}, 2));

	// No texture is opaque white.
	m_pDevice->SetTexture(0, nullptr);
	m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF00FF00, 1.0f);
	DrawSquare(10.0f, 0xFF808080, false, 2.0f);
	Frame();
	EXPECT_TRUE(Near(Pixel(320 + 90, 240), {128, 128, 128}, 1));
}

TEST_P(CGLDeviceTest, TextureMatrixOffsetsTheCoordinatesOnlyWhenEnabled) {
	// Red in the left half of u, green in the right half, the same down v.
	const CTexture texture = MakeTexture(64, 64, false, [](int x, int) -> std::array<uint8_t, 4> {
		return x < 32 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 255, 0, 255};
	});
	struct SCase {
		uint32_t m_nFlags;
		CMatrix m_matTexture;
		SRgb m_Expected;
	};
	CMatrix shiftU;
	shiftU._31 = 0.5f;
	CMatrix swapUV(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
	CMatrix swapAndShift = swapUV;
	swapAndShift._31 = 0.5f;
	const SCase cases[] = {
	    {TTF_DISABLE, shiftU, {255, 0, 0}},
	    {TTF_COUNT2, CMatrix(), {255, 0, 0}},
	    {TTF_COUNT2, shiftU, {0, 255, 0}},
	    // u' = v: the quad's v runs 0.1..0.4, red.
	    {TTF_COUNT2, swapUV, {255, 0, 0}},
	    // u' = v + 0.5: green.
	    {TTF_COUNT2, swapAndShift, {0, 255, 0}},
	};
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	m_pDevice->SetTexture(0, &texture);
	for (const SCase& c : cases) {
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
		m_pDevice->SetTextureTransformFlags(c.m_nFlags);
		m_pDevice->SetTransform(TS_TEXTURE0, c.m_matTexture);
		CVertex v[4] = {{-1, 1, 10, 0xFFFFFFFF, 0.1f, 0.1f},
		                {1, 1, 10, 0xFFFFFFFF, 0.4f, 0.1f},
		                {1, -1, 10, 0xFFFFFFFF, 0.4f, 0.4f},
		                {-1, -1, 10, 0xFFFFFFFF, 0.1f, 0.4f}};
		m_pDevice->DrawQuadFan(v);
		Frame();
		EXPECT_TRUE(Near(Centre(), c.m_Expected, 1)) << "flags " << c.m_nFlags << " offset " << c.m_matTexture._31;
	}
}

TEST_P(CGLDeviceTest, MipmapsAverageADistantFineTexture) {
	// One-pixel black and white checks, drawn a tenth of their size.
	const auto checks = [](int x, int y) -> std::array<uint8_t, 4> {
		const uint8_t v = ((x + y) & 1) ? 255 : 0;
		return {v, v, v, 255};
	};
	const CTexture mipmapped = MakeTexture(128, 128, true, checks);
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	m_pDevice->SetTexture(0, &mipmapped);
	DrawSquare(100.0f, 0xFFFFFFFF, false, 2.0f);
	Frame();
	for (int dx = -3; dx <= 3; ++dx) {
		const SRgb p = Pixel(320 + dx, 240);
		EXPECT_TRUE(Near(p, {128, 128, 128}, 20)) << dx;
	}
}

struct SLightCase {
	const char* m_pName;
	CLight m_Light;
	float m_fEmissive;
	SRgb m_Expected;
};

CLight Directional(CVector3 direction, CColorValue diffuse) {
	CLight light;
	light.Type = LIGHT_DIRECTIONAL;
	light.Direction = direction;
	light.Diffuse = diffuse;
	return light;
}

CLight Point(CVector3 position, float a0, float a1, float a2, float range) {
	CLight light;
	light.Type = LIGHT_POINT;
	light.Position = position;
	light.Diffuse = CColorValue{1, 1, 1, 0};
	light.Attenuation0 = a0;
	light.Attenuation1 = a1;
	light.Attenuation2 = a2;
	light.Range = range;
	return light;
}

// A spot at position shining along direction, its inner and outer cones given
// in degrees.
CLight Spot(CVector3 position, CVector3 direction, float innerDegrees, float outerDegrees, float falloff) {
	CLight light = Point(position, 1.0f, 0.0f, 0.0f, 20.0f);
	light.Type = LIGHT_SPOT;
	light.Direction = direction;
	light.Theta = innerDegrees * kDegToRad;
	light.Phi = outerDegrees * kDegToRad;
	light.Falloff = falloff;
	return light;
}

CLight WithAmbient(CLight light, float ambient) {
	light.Ambient = CColorValue{ambient, ambient, ambient, 0};
	return light;
}

TEST_P(CGLDeviceTest, MeshLightingFollowsTheClassicModel) {
	const float c60 = std::cos(60.0f * kDegToRad);
	const float s60 = std::sin(60.0f * kDegToRad);
	const float c30 = std::cos(30.0f * kDegToRad);
	const float s30 = std::sin(30.0f * kDegToRad);
	const float between =
	    (c30 - std::cos(40.0f * kDegToRad)) / (std::cos(10.0f * kDegToRad) - std::cos(40.0f * kDegToRad));
	auto Grey = [](float level) {
		const uint8_t v = static_cast<uint8_t>(std::lround(level * 255.0f));
		return SRgb{v, v, v};
	};
	const SLightCase cases[] = {
	    {"directional straight on", Directional({0, 0, 1}, {1.0f, 0.5f, 0.25f, 0}), 0.0f, {255, 128, 64}},
	    {"directional at sixty degrees", Directional({s60, 0, c60}, {1, 1, 1, 0}), 0.0f, {128, 128, 128}},
	    {"directional from behind", Directional({0, 0, -1}, {1, 1, 1, 0}), 0.0f, {0, 0, 0}},
	    {"emissive adds to the light", Directional({0, 0, 1}, {0.5f, 0.5f, 0.5f, 0}), 0.2f, {179, 179, 179}},
	    // Five units from the surface: 1 / (1 + 0.04 * 25) = 0.5.
	    {"point light attenuated", Point({0, 0, 5}, 1.0f, 0.0f, 0.04f, 20.0f), 0.0f, {128, 128, 128}},
	    // 1 / (0.5 + 0.1 * 5) = 1.
	    {"point light linear attenuation", Point({0, 0, 5}, 0.5f, 0.1f, 0.0f, 20.0f), 0.0f, {255, 255, 255}},
	    {"point light out of range", Point({0, 0, 5}, 1.0f, 0.0f, 0.0f, 4.0f), 0.1f, {26, 26, 26}},
	    {"ambient light lights a face turned away",
	     WithAmbient(Directional({0, 0, -1}, {1, 1, 1, 0}), 0.3f),
	     0.0f,
	     {77, 77, 77}},
	    {"ambient light is attenuated",
	     WithAmbient(Point({0, 0, 5}, 2.0f, 0.0f, 0.0f, 20.0f), 0.4f),
	     0.0f,
	     {179, 179, 179}},
	    {"spot light along its axis", Spot({0, 0, 5}, {0, 0, 1}, 20.0f, 80.0f, 1.0f), 0.0f, {255, 255, 255}},
	    // The surface 30 degrees off the axis, between the cones of 10 and 40 degrees either side.
	    {"spot light between its cones", Spot({0, 0, 5}, {s30, 0, c30}, 20.0f, 80.0f, 1.0f), 0.0f, Grey(between)},
	    {"spot light falloff", Spot({0, 0, 5}, {s30, 0, c30}, 20.0f, 80.0f, 2.0f), 0.0f, Grey(between * between)},
	    {"spot light outside its cone", Spot({0, 0, 5}, {s30, 0, c30}, 20.0f, 50.0f, 1.0f), 0.1f, {26, 26, 26}},
	};
	const CMeshGeometry mesh = MakeSquareMesh(10.0f, 2.0f);
	m_pDevice->SetRenderState(RS_NORMALIZENORMALS, 1);
	for (const SLightCase& c : cases) {
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
		m_pDevice->SetMaterial(WhiteMaterial(c.m_fEmissive));
		m_pDevice->SetLight(0, c.m_Light);
		m_pDevice->LightEnable(0, true);
		m_pDevice->DrawSubset(mesh, 0);
		Frame();
		EXPECT_TRUE(Near(Centre(), c.m_Expected, 2)) << c.m_pName;
	}
}

TEST_P(CGLDeviceTest, VertexColoursAreTheDiffuseOfColouredMeshes) {
	const CMeshGeometry coloured = MakeSquareMesh(10.0f, 2.0f, true, 0xFF00FF00);
	const CMeshGeometry plain = MakeSquareMesh(10.0f, 2.0f, false, 0xFF00FF00);
	CMaterial red = WhiteMaterial();
	red.Diffuse = CColorValue{1, 0, 0, 1};
	m_pDevice->SetMaterial(red);
	m_pDevice->SetLight(0, Directional({0, 0, 1}, {1, 1, 1, 0}));
	m_pDevice->LightEnable(0, true);
	m_pDevice->DrawSubset(coloured, 0);
	Frame();
	EXPECT_TRUE(Near(Centre(), {0, 255, 0}, 1));

	m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
	m_pDevice->DrawSubset(plain, 0);
	Frame();
	EXPECT_TRUE(Near(Centre(), {255, 0, 0}, 1));

	// Unlit: a mesh without vertex colours is white, whatever its material.
	m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	m_pDevice->DrawSubset(plain, 0);
	Frame();
	EXPECT_TRUE(Near(Centre(), {255, 255, 255}, 0));
}

TEST_P(CGLDeviceTest, LitQuadsShowOnlyTheirEmissiveAndTheVertexAlpha) {
	CMaterial material = WhiteMaterial(0.4f);
	m_pDevice->SetMaterial(material);
	m_pDevice->SetLight(0, Directional({0, 0, 1}, {1, 1, 1, 0}));
	m_pDevice->LightEnable(0, true);
	m_pDevice->Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f);
	DrawSquare(10.0f, 0x80FFFFFF);
	Frame();
	// Half of 0.4 white over half of blue.
	EXPECT_TRUE(Near(Centre(), {51, 51, 178}, 2));
}

TEST_P(CGLDeviceTest, EightLightsShineAtOnceTheFirstEightInIndexOrder) {
	const CMeshGeometry mesh = MakeSquareMesh(10.0f, 2.0f);
	m_pDevice->SetMaterial(WhiteMaterial());
	for (uint32_t i = 0; i < 12; ++i) {
		m_pDevice->SetLight(i, Directional({0, 0, 1}, {0.1f, 0.1f, 0.1f, 0}));
		m_pDevice->LightEnable(i, true);
	}
	// Lights 0 and 1 are off; the others beyond the first eight enabled (2..9) are left out.
	m_pDevice->LightEnable(0, false);
	m_pDevice->LightEnable(1, false);
	m_pDevice->SetLight(9, Directional({0, 0, 1}, {0.0f, 0.0f, 0.3f, 0}));
	m_pDevice->SetLight(10, Directional({0, 0, 1}, {0.5f, 0.0f, 0.0f, 0}));
	m_pDevice->DrawSubset(mesh, 0);
	Frame();
	// Seven lights of 0.1 and the blue one.
	EXPECT_TRUE(Near(Centre(), {179, 179, 255}, 2));
}

TEST_P(CGLDeviceTest, EightLightsOfEveryKindWithAmbientLightAddUp) {
	// Each light gives 0.06 diffuse and 0.04 ambient at the centre of the square.
	const CLight lights[] = {
	    Spot({0, 0, 5}, {0, 0, 1}, 20.0f, 80.0f, 1.0f),
	    Point({0, 0, 5}, 1.0f, 0.0f, 0.0f, 20.0f),
	    Directional({0, 0, 1}, {1, 1, 1, 0}),
	    Spot({0, 0, 4}, {0, 0, 1}, 30.0f, 60.0f, 2.0f),
	    Point({0, 0, 4}, 0.0f, 1.0f / 6.0f, 0.0f, 20.0f),
	    Directional({0, 0, 1}, {1, 1, 1, 0}),
	    Spot({0, 0, 5}, {0, 0, 1}, 20.0f, 80.0f, 1.0f),
	    Point({0, 0, 5}, 1.0f, 0.0f, 0.0f, 20.0f),
	};
	const CMeshGeometry mesh = MakeSquareMesh(10.0f, 2.0f);
	m_pDevice->SetMaterial(WhiteMaterial());
	for (uint32_t i = 0; i < 8; ++i) {
		CLight light = WithAmbient(lights[i], 0.04f);
		light.Diffuse = CColorValue{0.06f, 0.06f, 0.06f, 0};
		m_pDevice->SetLight(i, light);
		m_pDevice->LightEnable(i, true);
	}
	m_pDevice->DrawSubset(mesh, 0);
	Frame();
	EXPECT_TRUE(Near(Centre(), {204, 204, 204}, 2));
}

TEST_P(CGLDeviceTest, NormalsFollowTheWorldMatrix) {
	const CMeshGeometry mesh = MakeSquareMesh(0.0f, 1.0f);
	m_pDevice->SetMaterial(WhiteMaterial());
	m_pDevice->SetRenderState(RS_NORMALIZENORMALS, 1);
	m_pDevice->SetRenderState(RS_CULLMODE, CULL_NONE);
	// Light along +x: the square lights up only once turned to face it.
	m_pDevice->SetLight(0, Directional({1, 0, 0}, {1, 1, 1, 0}));
	m_pDevice->LightEnable(0, true);
	struct SCase {
		CMatrix m_matWorld;
		SRgb m_Expected;
	};
	const SCase cases[] = {
	    {MatrixTranslation(0, 0, 10), {0, 0, 0}},
	    // Turned 60 degrees about y, the normal (0, 0, -1) becomes (-sin 60, 0, -cos 60): N.L = sin 60.
	    {MatrixRotationY(kPi / 3) * MatrixTranslation(0, 0, 10), {221, 221, 221}},
	    // Scale does not change the direction (normalised).
	    {MatrixScaling(0.5f, 0.5f, 0.5f) * MatrixRotationY(kPi / 3) * MatrixTranslation(0, 0, 10), {221, 221, 221}},
	};
	for (const SCase& c : cases) {
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
		m_pDevice->SetTransform(TS_WORLD, c.m_matWorld);
		m_pDevice->DrawSubset(mesh, 0);
		Frame();
		EXPECT_TRUE(Near(Centre(), c.m_Expected, 2));
	}
}

TEST_P(CGLDeviceTest, BigFloorLitByANearPointLightIsSmoothAndBrightBeneathIt) {
	// A floor 200 units across: its corners are far from the light, so only
	// per-pixel lighting shows the bright spot beneath it.
	CMeshGeometry floor;
	const float corners[4][2] = {{-100, 100}, {100, 100}, {100, -100}, {-100, -100}};
	for (const auto& c : corners) {
		CMeshVertex v;
		v.m_vPos = CVector3(c[0], 0, c[1]);
		v.m_vNormal = CVector3(0, 1, 0);
		floor.m_Vertices.push_back(v);
	}
	floor.m_Indices = {0, 1, 2, 0, 2, 3};
	floor.m_Subsets.push_back(CMeshSubset{0, 2});
	m_pDevice->SetTransform(TS_VIEW, MatrixLookAtLH(CVector3(0, 10, -10), CVector3(0, 0, 0), CVector3(0, 1, 0)));
	m_pDevice->SetMaterial(WhiteMaterial());
	m_pDevice->SetRenderState(RS_NORMALIZENORMALS, 1);
	m_pDevice->SetLight(0, Point({0, 1, 0}, 0.3f, 0.05f, 0.002f, 25.0f));
	m_pDevice->LightEnable(0, true);
	m_pDevice->DrawSubset(floor, 0);
	Frame();
	// Straight under the light: 1 / (0.3 + 0.05 + 0.002) clamps to white.
	EXPECT_TRUE(Near(Centre(), {255, 255, 255}, 2));
	// Far along the floor the light has faded.
	EXPECT_LT(Pixel(320, 5).r, 20);
	// Along the row through the spot the light falls off without steps.
	int previous = Pixel(320, 240).r;
	int biggestStep = 0;
	for (int x = 321; x < 640; ++x) {
		const int value = Pixel(x, 240).r;
		EXPECT_LE(value, previous + 1) << "x " << x;
		biggestStep = std::max(biggestStep, previous - value);
		previous = value;
	}
	EXPECT_LT(previous, 60);
	EXPECT_LE(biggestStep, 6);
}

TEST_P(CGLDeviceTest, ScreenQuadsDrawInFramePixelsOverTheSceneWithoutTouchingIt) {
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	// A half-transparent white square over the top-left corner, with a fully
	// red texture.
	const CTexture red = MakeTexture(4, 4, false, [](int, int) { return std::array<uint8_t, 4>{255, 0, 0, 255}; });
	CScreenVertex corner[4] = {
	    {0, 0, 0, 0, 0x80FFFFFF}, {100, 0, 1, 0, 0x80FFFFFF}, {100, 50, 1, 1, 0x80FFFFFF}, {0, 50, 0, 1, 0x80FFFFFF}};
	m_pDevice->Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f);
	m_pDevice->DrawScreenQuad(&red, corner);
	// The 3D state is as before: depth test on, counter-clockwise culled.
	DrawSquare(10.0f, 0xFF00FF00);
	DrawSquare(12.0f, 0xFFFF0000, false, 3.0f);
	DrawSquare(8.0f, 0xFFFFFFFF, true);
	Frame();
	EXPECT_TRUE(Near(Pixel(50, 25), {128, 0, 127}, 2));
	EXPECT_TRUE(Near(Pixel(99, 49), {128, 0, 127}, 2));
	EXPECT_TRUE(Near(Pixel(101, 25), {0, 0, 255}, 0));
	EXPECT_TRUE(Near(Pixel(50, 51), {0, 0, 255}, 0));
	EXPECT_TRUE(Near(Centre(), {0, 255, 0}, 0));
	EXPECT_TRUE(Near(Pixel(320 + 80, 240), {255, 0, 0}, 0));
}

// In either picture mode: drawn sharp at the window's own resolution, or at
// 640 x 480 and scaled, where edges blend over a window pixel or two.
TEST_P(CGLDeviceTest, WideDrawableIsLetterboxedIn4By3) {
	SetDrawableSize(1280, 720);
	for (EPictureMode mode : {PICTURE_SHARP, PICTURE_FAST}) {
		SCOPED_TRACE(mode == PICTURE_SHARP ? "sharp" : "fast");
		// Off the edges by this much, the scaled frame is what the sharp one is.
		const int edge = mode == PICTURE_SHARP ? 0 : 3;
		m_pDevice->SetPictureMode(mode);
		m_pDevice->SetRenderState(RS_LIGHTING, 0);
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FF, 1.0f);
		DrawSquare(10.0f, 0xFF00FF00);
		CScreenVertex whole[4] = {{0, 0, 0, 0, 0xFFFF0000},
		                          {320, 0, 1, 0, 0xFFFF0000},
		                          {320, 240, 1, 1, 0xFFFF0000},
		                          {0, 240, 0, 1, 0xFFFF0000}};
		m_pDevice->DrawScreenQuad(nullptr, whole);
		const CImage& frame = Frame();
		ASSERT_EQ(frame.m_nWidth, 1280);
		ASSERT_EQ(frame.m_nHeight, 720);
		EXPECT_EQ(m_pDevice->GetPictureMode(), mode);
		// The frame is 960x720 from x 160: bars to each side, black.
		EXPECT_TRUE(Near(Pixel(80, 600), {0, 0, 0}, 0));
		EXPECT_TRUE(Near(Pixel(1200, 100), {0, 0, 0}, 0));
		EXPECT_TRUE(Near(Pixel(157, 2), {0, 0, 0}, 0));
		EXPECT_TRUE(Near(Pixel(1122, 2), {0, 0, 0}, 0));
		EXPECT_TRUE(Near(Pixel(160 + edge, 600), {0, 0, 255}, 0));
		EXPECT_TRUE(Near(Pixel(1119 - edge, 600), {0, 0, 255}, 0));
		// The square keeps its shape: as tall as it is wide, around the centre.
		EXPECT_TRUE(Near(Pixel(640 + 4, 360 + 4), {0, 255, 0}, 0));
		EXPECT_TRUE(Near(Pixel(640 + 80 - edge, 360), {0, 255, 0}, 0));
		EXPECT_TRUE(Near(Pixel(640 + 92, 360), {0, 0, 255}, 0));
		EXPECT_TRUE(Near(Pixel(640, 360 + 80 - edge), {0, 255, 0}, 0));
		EXPECT_TRUE(Near(Pixel(640, 360 + 92), {0, 0, 255}, 0));
		// The 2D quad fills the frame's top-left quarter: x 160..640, y 0..360.
		EXPECT_TRUE(Near(Pixel(160 + edge, 0), {255, 0, 0}, 0));
		EXPECT_TRUE(Near(Pixel(639 - edge, 359 - edge), {255, 0, 0}, 0));
		EXPECT_TRUE(Near(Pixel(640 + edge, 200), {0, 0, 255}, 0));
	}
	SetDrawableSize(640, 480);
}

// Where the window holds two pixels for each of the frame's, a 2D quad from
// frame x 100 to 200 has sharp edges drawn at the window's resolution, and
// edges that blend drawn at 640 x 480 and scaled. The mode changes at run
// time, from the next frame on; under auto the device's own choice (the
// table of PictureModeTest) is what its frames show.
TEST_P(CGLDeviceTest, PictureModeDecidesTheResolutionFramesAreDrawnAt) {
	SetDrawableSize(1280, 960);
	auto draw = [this] {
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
		CScreenVertex band[4] = {{100, 0, 0, 0, 0xFFFFFFFF},
		                         {200, 0, 1, 0, 0xFFFFFFFF},
		                         {200, 480, 1, 1, 0xFFFFFFFF},
		                         {100, 480, 0, 1, 0xFFFFFFFF}};
		m_pDevice->DrawScreenQuad(nullptr, band);
		Frame();
	};
	for (EPictureMode asked : {PICTURE_SHARP, PICTURE_FAST, PICTURE_SHARP, PICTURE_AUTO}) {
		m_pDevice->SetPictureMode(asked);
		draw();
		const EPictureMode used = m_pDevice->GetPictureMode();
		if (asked != PICTURE_AUTO) {
			EXPECT_EQ(used, asked);
		}
		// Window x 199 is just left of the band's edge, 200 just in it.
		const int outside = Pixel(199, 480).r, inside = Pixel(200, 480).r;
		if (used == PICTURE_SHARP) {
			EXPECT_EQ(outside, 0) << "asked " << asked;
			EXPECT_EQ(inside, 255) << "asked " << asked;
		} else {
			EXPECT_EQ(used, PICTURE_FAST);
			EXPECT_GT(outside, 0) << "asked " << asked;
			EXPECT_LT(inside, 255) << "asked " << asked;
		}
		EXPECT_EQ(Pixel(300, 480).r, 255);
		EXPECT_EQ(Pixel(500, 480).r, 0);
	}
	SetDrawableSize(640, 480);
}

TEST_P(CGLDeviceTest, ReadFrameGivesTheLastCapturedFrame) {
	MakeDevice(Options());
	m_pDevice->SetFrameCapture(false);
	CImage frame;
	EXPECT_FALSE(m_pDevice->ReadFrame(&frame));
	m_pDevice->Clear(CLEAR_TARGET, 0xFF102030, 1.0f);
	ASSERT_TRUE(m_pDevice->Present());
	EXPECT_FALSE(m_pDevice->ReadFrame(&frame));  // capture was off

	m_pDevice->SetFrameCapture(true);
	m_pDevice->Clear(CLEAR_TARGET, 0xFF405060, 1.0f);
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	// A 2D marker in the top-left pixel tells rows apart.
	CScreenVertex marker[4] = {
	    {0, 0, 0, 0, 0xFFFFFFFF}, {1, 0, 1, 0, 0xFFFFFFFF}, {1, 1, 1, 1, 0xFFFFFFFF}, {0, 1, 0, 1, 0xFFFFFFFF}};
	m_pDevice->DrawScreenQuad(nullptr, marker);
	ASSERT_TRUE(m_pDevice->Present());
	m_pDevice->SetFrameCapture(false);
	m_pDevice->Clear(CLEAR_TARGET, 0xFF000000, 1.0f);
	ASSERT_TRUE(m_pDevice->Present());
	ASSERT_TRUE(m_pDevice->ReadFrame(&frame));
	m_Frame = frame;
	EXPECT_TRUE(Near(Pixel(0, 0), {255, 255, 255}, 0));
	EXPECT_TRUE(Near(Pixel(1, 1), {0x40, 0x50, 0x60}, 0));
	EXPECT_TRUE(Near(Pixel(0, 479), {0x40, 0x50, 0x60}, 0));
}

TEST_P(CGLDeviceTest, BrokenMeshesDrawOnlyWhatIsThere) {
	m_pDevice->SetRenderState(RS_LIGHTING, 0);
	CMeshGeometry mesh = MakeSquareMesh(10.0f, 1.0f);
	// A second subset past the faces, and an index past the vertices.
	mesh.m_Subsets.push_back(CMeshSubset{1, 5});
	mesh.m_Indices[5] = 1000;
	m_pDevice->DrawSubset(mesh, 1);
	m_pDevice->DrawSubset(mesh, 7);
	Frame();
	EXPECT_TRUE(Near(Centre(), {0, 0, 0}, 0));
	m_pDevice->DrawSubset(mesh, 0);
	Frame();
	// The first triangle (top right) still draws.
	EXPECT_TRUE(Near(Pixel(320 + 30, 240 - 30), {255, 255, 255}, 0));
	const CMeshGeometry empty;
	m_pDevice->DrawSubset(empty, 0);
}

TEST(GLDevice, NoWindowMeansNoGraphicsSystem) {
	EDeviceError error = DEVICE_OK;
	EXPECT_EQ(CreateGLDevice(nullptr, &error), nullptr);
	EXPECT_EQ(error, DEVICE_NO_GRAPHICS_SYSTEM);
	CWindow never;
	EXPECT_EQ(CreateGLDevice(&never, &error), nullptr);
	EXPECT_EQ(error, DEVICE_NO_GRAPHICS_SYSTEM);
}

INSTANTIATE_TEST_SUITE_P(Depth, CGLDeviceTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
	                         return param.param ? std::string("ClipControl") : std::string("ShaderRemap");
                         });

}  // namespace

// Opaque meshes may be drawn in any order the depth test allows, but what lets
// the frame show through still blends over everything asked for before it.
TEST_P(CGLDeviceTest, SeeThroughDrawsBlendOverTheOpaqueDrawsBeforeThem) {
	struct SCase {
		const char* m_pName;
		float m_fNearAlpha;      // material alpha of the near square
		uint8_t m_nTexelAlpha;   // alpha of every texel of its texture
		uint32_t m_nVertexArgb;  // its vertex colours (used when lighting is off)
		bool m_bLit;
		SRgb m_Expected;
	};
	const SCase cases[] = {
	    {"half-clear material", 0.5f, 255, 0xFFFFFFFF, true, {128, 128, 0}},
	    {"half-clear texture", 1.0f, 128, 0xFFFFFFFF, true, {128, 128, 0}},
	    {"half-clear vertex colours, unlit", 1.0f, 255, 0x8000FF00, false, {128, 128, 0}},
	    {"all opaque: the near square hides the far one", 1.0f, 255, 0xFF00FF00, true, {0, 255, 0}},
	};
	const CMeshGeometry far = MakeSquareMesh(20.0f, 8.0f);
	for (const SCase& c : cases) {
		const CMeshGeometry near = MakeSquareMesh(10.0f, 2.0f, !c.m_bLit, c.m_nVertexArgb);
		const CTexture texture = MakeTexture(2, 2, false, [&](int, int) {
			return std::array<uint8_t, 4>{255, 255, 255, c.m_nTexelAlpha};
		});
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
		m_pDevice->SetRenderState(RS_LIGHTING, 1);
		m_pDevice->SetLight(0, Directional({0, 0, 1}, {1, 1, 1, 0}));
		m_pDevice->LightEnable(0, true);
		CMaterial red = WhiteMaterial();
		red.Diffuse = CColorValue{1, 0, 0, 1};
		m_pDevice->SetMaterial(red);
		m_pDevice->SetTexture(0, nullptr);
		m_pDevice->DrawSubset(far, 0);
		CMaterial green = WhiteMaterial();
		green.Diffuse = CColorValue{0, 1, 0, c.m_fNearAlpha};
		m_pDevice->SetMaterial(green);
		m_pDevice->SetTexture(0, &texture);
		m_pDevice->SetRenderState(RS_LIGHTING, c.m_bLit ? 1 : 0);
		m_pDevice->DrawSubset(near, 0);
		m_pDevice->SetTexture(0, nullptr);
		Frame();
		EXPECT_TRUE(Near(Centre(), c.m_Expected, 2)) << c.m_pName;
	}
}

// A near opaque mesh asked for after a far one and a far one after a near
// one show the same frame: the nearer wins wherever they overlap.
TEST_P(CGLDeviceTest, OpaqueMeshesHideWhatIsBehindThemInEitherOrder) {
	const CMeshGeometry far = MakeSquareMesh(20.0f, 8.0f);
	const CMeshGeometry near = MakeSquareMesh(10.0f, 2.0f);
	CMaterial red = WhiteMaterial(1.0f);
	red.Emissive = CColorValue{1, 0, 0, 0};
	CMaterial blue = WhiteMaterial(1.0f);
	blue.Emissive = CColorValue{0, 0, 1, 0};
	m_pDevice->SetRenderState(RS_LIGHTING, 1);
	for (bool nearFirst : {false, true}) {
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
		for (int i = 0; i < 2; ++i) {
			const bool drawNear = (i == 0) == nearFirst;
			m_pDevice->SetMaterial(drawNear ? blue : red);
			m_pDevice->DrawSubset(drawNear ? near : far, 0);
		}
		Frame();
		EXPECT_EQ(Centre().b, 255) << (nearFirst ? "near first" : "far first");
		EXPECT_EQ(Pixel(150, 240).r, 255) << "the far square around the near one";
	}
}

// A frame that begins as the frames before it did shows the picture kept of
// those commands instead of drawing them again: every frame of a run must be
// the same, byte for byte, as the frame a device that draws everything shows.
TEST_P(CGLDeviceTest, FramesBeginningAsTheLastOnesShowWhatDrawingThemInFullShows) {
	const CTexture checks = MakeTexture(8, 8, true, [](int x, int y) {
		return (x + y) % 2 ? std::array<uint8_t, 4>{250, 200, 40, 255} : std::array<uint8_t, 4>{30, 60, 220, 255};
	});
	const CMeshGeometry floor = MakeSquareMesh(20.0f, 8.0f);
	const CMeshGeometry square = MakeSquareMesh(10.0f, 2.0f);
	// Level with the square, but its bounds reach far behind: waiting opaque
	// meshes are drawn nearest first, so this one is drawn after the square.
	CMeshGeometry deepSquare = MakeSquareMesh(10.0f, 3.0f);
	CMeshVertex far;
	far.m_vPos = CVector3(0, 0, 50);
	deepSquare.m_Vertices.push_back(far);
	auto material = [](float r, float g, float b, float a) {
		CMaterial m = WhiteMaterial();
		m.Diffuse = CColorValue{r, g, b, a};
		return m;
	};
	auto begin = [&](CDevice& d) {
		d.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF203040, 1.0f);
		d.SetRenderState(RS_LIGHTING, 1);
		d.SetLight(0, Point({0, 0, 5}, 1.0f, 0.02f, 0.0f, 40.0f));
		d.LightEnable(0, true);
		d.SetTransform(TS_WORLD, CMatrix());
		d.SetTexture(0, &checks);
		d.SetMaterial(material(1, 1, 1, 1));
		d.DrawSubset(floor, 0);
		d.SetTexture(0, nullptr);
	};
	auto seeThrough = [&](CDevice& d, float x) {
		d.SetTransform(TS_WORLD, MatrixTranslation(x, 0, 0));
		d.SetMaterial(material(0, 1, 0, 0.5f));
		d.DrawSubset(square, 0);
		d.SetTransform(TS_WORLD, CMatrix());
	};
	auto overlay = [](CDevice& d, float x) {
		CScreenVertex v[4] = {{x, 10, 0, 0, 0x80FF0000},
		                      {x + 60, 10, 1, 0, 0x80FF0000},
		                      {x + 60, 40, 1, 1, 0x80FF0000},
		                      {x, 40, 0, 1, 0x80FF0000}};
		d.DrawScreenQuad(nullptr, v);
	};
	auto fade = [](CDevice& d, int f) {
		const uint32_t argb = static_cast<uint32_t>(8 * f) << 24;
		CScreenVertex v[4] = {{0, 0, 0, 0, argb}, {640, 0, 1, 0, argb}, {640, 480, 1, 1, argb}, {0, 480, 0, 1, argb}};
		d.DrawScreenQuad(nullptr, v);
	};
	struct SCase {
		const char* m_pName;
		std::function<void(CDevice&, int)> m_Draw;
		bool m_bKeeps;  // some frame shows a kept picture
	};
	const SCase cases[] = {
	    {"nothing moves",
	     [&](CDevice& d, int) {
		     begin(d);
		     seeThrough(d, 0);
		     overlay(d, 10);
	     },
	     true},
	    {"the last draws move",
	     [&](CDevice& d, int f) {
		     begin(d);
		     seeThrough(d, -2.0f + 0.5f * f);
		     overlay(d, 10.0f * f);
	     },
	     true},
	    {"only the 2D moves",
	     [&](CDevice& d, int f) {
		     begin(d);
		     seeThrough(d, 0);
		     overlay(d, 10.0f * f);
	     },
	     true},
	    {"the first draw changes once, later",
	     [&](CDevice& d, int f) {
		     begin(d);
		     if (f == 11) d.SetMaterial(material(1, 0, 0, 1));
		     d.DrawSubset(square, 0);
		     seeThrough(d, 0);
		     overlay(d, 10);
	     },
	     true},
	    {"a frame ends early, inside what was kept",
	     [&](CDevice& d, int f) {
		     begin(d);
		     if (f == 11) return;
		     seeThrough(d, 0);
		     overlay(d, 10);
	     },
	     true},
	    {"an opaque mesh between still ones moves",
	     [&](CDevice& d, int f) {
		     begin(d);
		     d.SetTransform(TS_WORLD, MatrixTranslation(-3.0f + 0.3f * f, 1, -1));
		     d.DrawSubset(square, 0);
		     seeThrough(d, 0);
		     overlay(d, 10);
	     },
	     true},
	    // Drawn again over the kept picture of the first commands: the depth
	    // it shows must be theirs, not that of the last frame.
	    {"a see-through mesh moves away behind a still one",
	     [&](CDevice& d, int f) {
		     begin(d);
		     d.SetTransform(TS_WORLD, MatrixTranslation(-0.5f, 0, 0));
		     d.DrawSubset(square, 0);
		     d.SetTransform(TS_WORLD, MatrixTranslation(0.5f, 0, 2.0f + 0.2f * f));
		     d.SetMaterial(material(0, 1, 0, 0.5f));
		     d.DrawSubset(square, 0);
		     d.SetTransform(TS_WORLD, CMatrix());
	     },
	     true},
	    {"a fade over everything changes",
	     [&](CDevice& d, int f) {
		     begin(d);
		     seeThrough(d, 0);
		     fade(d, f);
	     },
	     true},
	    // Showing a kept picture costs more than clearing.
	    {"only clears", [](CDevice& d, int) { d.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF203040, 1.0f); }, false},
	    // Too much changes for drawing only what changed, and where the frames
	    // part an opaque mesh waits: nothing can be kept.
	    {"an opaque draw that changes follows, level with a still one",
	     [&](CDevice& d, int f) {
		     begin(d);
		     d.SetMaterial(material(1, 0, 0, 1));
		     d.DrawSubset(deepSquare, 0);
		     d.SetMaterial(material(0, 0, 1.0f - 0.05f * f, 1));
		     d.DrawSubset(square, 0);
		     fade(d, f);
	     },
	     false},
	};
	constexpr int kFrames = 14;  // pictures are kept once eight frames have shared them
	// Drawing everything; keeping, showing each frame by a swap; keeping,
	// showing only what was drawn again where the system can.
	struct SWay {
		const char* m_pName;
		bool m_bReuse, m_bPartial;
	};
	const SWay ways[] = {{"in full", false, false}, {"swapping", true, false}, {"in part", true, true}};
	// The window as large as the frame, and twice as large, the frame drawn
	// there (a copy) or at its own size (scaled, where a part scaled alone may
	// round apart from the whole by a step).
	struct SWindow {
		int m_nWidth, m_nHeight;
		EPictureMode m_eMode;
		int m_nTolerance;
	};
	const SWindow windows[] = {{640, 480, PICTURE_FAST, 0}, {960, 720, PICTURE_SHARP, 0}, {960, 720, PICTURE_FAST, 1}};
	for (const SWindow& window : windows) {
		SetDrawableSize(window.m_nWidth, window.m_nHeight);
		for (const SCase& c : cases) {
			std::vector<CImage> frames[3];
			for (int way = 0; way < 3; ++way) {
				uint64_t kept = 0;
				SGLDeviceOptions options = Options();
				options.m_bReuseStillPictures = ways[way].m_bReuse;
				options.m_bPartialPresent = ways[way].m_bPartial;
				options.m_pReusedCommands = &kept;
				options.m_ePictureMode = window.m_eMode;
				MakeDevice(options);
				for (int f = 0; f < kFrames; ++f) {
					c.m_Draw(*m_pDevice, f);
					frames[way].push_back(Frame());
				}
				const std::string where = std::string(c.m_pName) + ", " + ways[way].m_pName + ", " +
				                          std::to_string(window.m_nWidth) + " x " + std::to_string(window.m_nHeight) +
				                          (window.m_eMode == PICTURE_FAST ? " fast" : " sharp");
				EXPECT_EQ(kept > 0, ways[way].m_bReuse && c.m_bKeeps) << where;
				if (way == 0) continue;
				for (int f = 0; f < kFrames; ++f) {
					EXPECT_LE(LargestDifference(frames[0][f], frames[way][f]), window.m_nTolerance)
					    << where << ", frame " << f;
				}
			}
		}
	}
	SetDrawableSize(640, 480);
}
