#include <gtest/gtest.h>

#include <string>

#include "PixelFrame.h"
#include "gimmick/Board.h"
#include "gimmick/Fire.h"
#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "view/SpriteManager.h"

// A fire's flame and a board's picture as the game draws them: queued by the object, drawn with the
// other translucent quads through the real device.

namespace {

// A picture of one colour per quadrant, as big as the board asks for.
void WriteQuadrants(const std::filesystem::path& path, int width, int height, const uint32_t colours[4]) {
	CImage image;
	image.Resize(width, height);
	for (int y = 0; y < height; ++y) {
		for (int x = 0; x < width; ++x) {
			const uint32_t c = colours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
			uint8_t* p = image.At(x, y);
			p[0] = static_cast<uint8_t>(c >> 16);
			p[1] = static_cast<uint8_t>(c >> 8);
			p[2] = static_cast<uint8_t>(c);
			p[3] = static_cast<uint8_t>(c >> 24);
		}
	}
	std::filesystem::create_directories(path.parent_path());
	ASSERT_TRUE(SaveImagePNG(path.string(), image));
}

class CGimmickPixelTest : public CPixelTest {
protected:
	void TearDown() override {
		DeleteObjects(&m_Objects);
		CPixelTest::TearDown();
	}
	void LoadStage(const std::string& blocks) {
		WriteFile("Data/Test.txt", "Gimmick{\n" + blocks + "\n}end\n");
		int clear = 0;
		LoadStageObjects(m_Services, &m_Objects, "Data/Test.txt", &clear);
	}
	// One frame as the game scene draws it: the objects queue their quads, the quads are drawn.
	const CImage& DrawFrame(const std::string& name) {
		BeginFrame(kBackground);
		for (CObject* object : m_Objects) object->Draw(m_pDevice);
		m_World.m_Sprites.DrawBillboards();
		return EndFrame(name);
	}

	static constexpr uint32_t kBackground = 0xFF203040;
	CObjectList m_Objects;
};

TEST_F(CGimmickPixelTest, AFiresFlameLowersAsItIsHitAndVanishesWhenOut) {
	// Every cell of the sheet an opaque orange: the flame shows the vertex colour's alpha over the background.
	const uint32_t orange = 0xFFFF8000;
	const uint32_t sheet[4] = {orange, orange, orange, orange};
	WriteQuadrants(m_ContentDir / "Texture/Flame.png", 512, 512, sheet);
	WriteFile("Xfile/Hit.x", "xof 0303txt 0032\nMesh {\n3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n1;\n3;0,1,2;;\n}\n");
	LoadStage("CFire{ Texture/Flame.png 0.4 0.5 Xfile/Hit.x 0,-1.5,0 0,0,0 1,1,1 Sound/None.wav }");
	CFire* fire = m_Objects.empty() ? nullptr : dynamic_cast<CFire*>(m_Objects[0]);
	ASSERT_NE(fire, nullptr);
	const CVector3 base = PositionOf(fire->m_matWorld);
	const float full = fire->m_fFlameHeight;
	const SRgb background = RgbOf(kBackground);
	const SRgb flame = BlendOver(background, RgbOf(orange), 200.0f / 255.0f);
	auto at = [&](float share) { return ProjectToPixel(base + CVector3(0.0f, full * share, 0.0f)); };

	struct SStep {
		const char* m_pName;
		int m_nDrops;    // more drops before this frame
		float m_fShown;  // share of the full height still burning
	};
	const SStep steps[] = {{"full", 0, 1.0f}, {"half", 50, 0.5f}, {"tenth", 40, 0.1f}, {"out", 11, 0.0f}};
	for (const SStep& step : steps) {
		SCOPED_TRACE(step.m_pName);
		for (int i = 0; i < step.m_nDrops; ++i) {
			fire->ReceiveHit(HIT_WATER, base, CVector3(0, 0, 1));
			fire->Update();
		}
		if (step.m_nDrops == 0) fire->Update();
		const CImage& frame = DrawFrame(step.m_pName);
		for (float share : {0.05f, 0.3f, 0.45f, 0.7f, 0.95f}) {
			const bool burning = share < step.m_fShown - 0.02f;
			EXPECT_TRUE(Near(PixelOf(frame, at(share)), burning ? flame : background))
			    << "at " << share << " of the height";
		}
		// Beside the flame there is never any.
		EXPECT_TRUE(
		    Near(PixelOf(frame, ProjectToPixel(base + CVector3(fire->m_fFlameHalfWidth + 0.2f, full * 0.05f, 0.0f))),
		         background));
	}
	EXPECT_EQ(fire->m_bOn, 0);
}

TEST_F(CGimmickPixelTest, ABoardShowsItsPictureTheRightWayRound) {
	const uint32_t corners[4] = {0xFFE02020, 0xFF20C020, 0xFF2040E0,
	                             0xFFE0E020};  // top left, top right, bottom left, bottom right
	WriteQuadrants(m_ContentDir / "Texture/Sign.png", 64, 32, corners);
	WriteFile("Xfile/Hit.x", "xof 0303txt 0032\nMesh {\n3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n1;\n3;0,1,2;;\n}\n");
	LoadStage("CBoard{ Texture/Sign.png 64 32 Xfile/Hit.x 0,-1,0 0,0,0 3,3,3 4 2 }");
	ASSERT_EQ(m_Objects.size(), 1u);
	const CImage& frame = DrawFrame("board");
	const struct {
		CVector3 m_vAt;
		uint32_t m_nColour;
	} samples[] = {{{-1.0f, 0.5f, 0.0f}, corners[0]},  {{1.0f, 0.5f, 0.0f}, corners[1]},
	               {{-1.0f, -0.5f, 0.0f}, corners[2]}, {{1.0f, -0.5f, 0.0f}, corners[3]},
	               {{0.0f, 1.3f, 0.0f}, kBackground},  {{2.3f, 0.0f, 0.0f}, kBackground}};
	for (const auto& s : samples) {
		EXPECT_TRUE(Near(PixelOf(frame, ProjectToPixel(s.m_vAt)), RgbOf(s.m_nColour)))
		    << "at " << s.m_vAt.x << ", " << s.m_vAt.y;
	}
}

}  // namespace
