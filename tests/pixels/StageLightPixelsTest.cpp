#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GimmickStage.h"

// The stages' light as the player sees it, drawn from the game's own content: the wall a torch hangs on glows
// with the flame's warm light, and a face turned from the sun still reads in the daylight's fill.

namespace {

constexpr uint32_t kSky = 0xFF8FB4E0;

class CStageLightPixelTest : public CGimmickPixelTest {
protected:
	void SetUp() override {
		CGimmickPixelTest::SetUp();
		if (IsSkipped()) return;
		std::filesystem::remove_all(m_ContentDir / "Xfile");
		for (const char* folder : {"Data", "Xfile", "Texture", "Sound"})
			std::filesystem::create_directory_symlink(std::filesystem::path(MG_CONTENT_DIR) / folder,
			                                          m_ContentDir / folder);
	}

	const CImage& DrawGameStage(const std::string& stage, const std::string& name) {
		LoadStageObjects(m_Services, &m_Objects, "Data/" + stage + ".txt", &m_bClear);
		Frames(1);
		BeginFrame(kSky);
		for (CObject* object : m_Objects) object->Draw(m_pDevice);
		m_World.m_Sprites.DrawBillboards();
		m_World.m_Sprites.DrawOverlayMeshes();
		m_World.m_Sprites.DrawSprites();
		return EndFrame(name);
	}

	// The mean colour of the 21 x 21 pixels round where a point of the world shows.
	SRgb MeanAround(const CImage& frame, const CVector3& world) {
		const SPixel at = ProjectToPixel(world);
		int r = 0, g = 0, b = 0, n = 0;
		for (int y = at.y - 10; y <= at.y + 10; ++y) {
			for (int x = at.x - 10; x <= at.x + 10; ++x) {
				const SRgb c = PixelOf(frame, SPixel{x, y});
				if (c.r < 0) continue;
				r += c.r, g += c.g, b += c.b, ++n;
			}
		}
		EXPECT_GT(n, 200) << "the point shows in the frame";
		return n ? SRgb{r / n, g / n, b / n} : SRgb{};
	}

	int m_bClear = 0;
};

struct SLightCase {
	const char* m_pName;
	const char* m_pStage;
	CVector3 m_vLookAt;  // the camera's target, on the wall
	float m_fYaw;        // the way the camera looks, level, from 3.5 units
	CVector3 m_vSample;  // a point of the wall's face beside the torch, or in the shade
	bool m_bTorch;
};

// The stone and sandstone are near grey: a wall reads warm only where a flame lights it. A face the sun cannot
// strike, and no lamp reaches, is lit by the fill and its own small glow alone.
TEST_F(CStageLightPixelTest, TorchesWarmTheirWallsAndNoFaceTurnedFromTheSunGoesBlack) {
	const SLightCase cases[] = {
	    {"stage 1: the first torch of the key passage",
	     "Stage1",
	     {-6.0f, 2.0f, 22.0f},
	     0.0f,
	     {-6.3f, 1.9f, 22.0f},
	     true},
	    {"stage 1: the torch beside the key", "Stage1", {-10.0f, 2.0f, 27.0f}, 0.0f, {-11.2f, 1.9f, 27.0f}, true},
	    {"stage 2: the torch of the wheel court", "Stage2", {7.0f, 2.0f, 17.0f}, 90.0f, {7.0f, 1.9f, 16.0f}, true},
	    {"stage 1: the north face of the first corridor's end wall",
	     "Stage1",
	     {-1.0f, 2.2f, 13.0f},
	     180.0f,
	     {-1.0f, 2.2f, 13.0f},
	     false},
	};
	for (const SLightCase& c : cases) {
		SCOPED_TRACE(c.m_pName);
		m_pCamera->m_vTarget = c.m_vLookAt;
		m_pCamera->m_fYaw = c.m_fYaw;
		m_pCamera->m_fPitch = 0.0f;
		m_pCamera->m_fDistance = -3.5f;
		const CImage& frame = DrawGameStage(c.m_pStage, c.m_pName);
		const SRgb wall = MeanAround(frame, c.m_vSample);
		const int brightness = (wall.r + wall.g + wall.b) / 3;
		EXPECT_GT(brightness, 70) << wall << ": the face reads";
		if (c.m_bTorch) {
			EXPECT_GT(wall.r - wall.b, 25) << wall << ": the flame's light is warm";
		}
		DeleteObjects(&m_Objects);
	}
}

}  // namespace
