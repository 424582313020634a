#include <gtest/gtest.h>

#include "GimmickStage.h"
#include "gimmick/Torch.h"

namespace {

constexpr uint32_t kNight = 0xFF101830;

class CTorchPixelTest : public CGimmickPixelTest {
protected:
	// A torch whose bracket hangs on a wall a unit west of its flame, which stands at the origin; the camera looks at
	// the flame from four units away at the given pitch.
	CTorch* LoadTorch(float pitch) {
		UseContent({"Xfile/Torch.x", "Xfile/TorchFlame.x", "Xfile/torchflame.png", "Xfile/wood.png"});
		LoadStage("CTorch{ Xfile/TorchFlame.x Xfile/Torch.x -1,0.2,0 0,0,0 1,1,1 }");
		Light(1, CVector3(0.3f, -0.6f, 1.0f));
		m_pCamera->m_vTarget = CVector3(0.0f, 0.3f, 0.0f);
		m_pCamera->m_fDistance = -4.0f;
		m_pCamera->m_fPitch = pitch;
		return m_Objects.size() == 1 ? dynamic_cast<CTorch*>(m_Objects[0]) : nullptr;
	}
};

// The torch on a wall to the west of its flame, seen from in front, from the east side and from behind: the
// flame's quad would show its edge or its culled back from two of them if it did not turn.
TEST_F(CTorchPixelTest, TheFlameFacesTheCameraFromEverySide) {
	CTorch* torch = LoadTorch(10.0f);
	ASSERT_NE(torch, nullptr);

	const float yaws[] = {0.0f, -90.0f, 180.0f};
	for (float yaw : yaws) {
		SCOPED_TRACE(yaw);
		m_pCamera->m_fYaw = yaw;
		Frames(1);
		const CImage& frame = DrawStage("yaw" + std::to_string(static_cast<int>(yaw)), kNight);
		// The middle of the flame, a third of the way up, burns yellow-white.
		const SRgb c = PixelOf(frame, ProjectToPixel(CVector3(0.0f, 0.35f, 0.0f)));
		EXPECT_GT(c.r, 200) << c;
		EXPECT_GT(c.r, c.b + 30) << c;
		// Beside it is the night.
		EXPECT_TRUE(Near(PixelOf(frame, ProjectToPixel(CVector3(0.0f, 1.6f, 0.0f))), RgbOf(kNight)));
	}
}

// Water on the flame: after the first drop it burns low at the head of the torch, after the second it is gone.
TEST_F(CTorchPixelTest, TheFlameCollapsesAndGoesOut) {
	CTorch* torch = LoadTorch(0.0f);
	ASSERT_NE(torch, nullptr);
	auto isFlame = [](const SRgb& c) { return c.r > 150 && c.r > c.b + 30; };
	const CVector3 middle(0.0f, 0.35f, 0.0f), low(0.0f, 0.05f, 0.0f);

	Frames(1);
	const CImage& burning = DrawStage("burning", kNight);
	EXPECT_TRUE(isFlame(PixelOf(burning, ProjectToPixel(middle))));
	torch->ReceiveHit(HIT_WATER, CVector3(), CVector3());
	Frames(1);
	const CImage& collapsed = DrawStage("collapsed", kNight);
	EXPECT_TRUE(Near(PixelOf(collapsed, ProjectToPixel(middle)), RgbOf(kNight))) << "the flame no longer reaches up";
	EXPECT_TRUE(isFlame(PixelOf(collapsed, ProjectToPixel(low)))) << PixelOf(collapsed, ProjectToPixel(low));
	torch->ReceiveHit(HIT_WATER, CVector3(), CVector3());
	Frames(1);
	const CImage& out = DrawStage("out", kNight);
	EXPECT_FALSE(isFlame(PixelOf(out, ProjectToPixel(low)))) << PixelOf(out, ProjectToPixel(low));
}

}  // namespace
