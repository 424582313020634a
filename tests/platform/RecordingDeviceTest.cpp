/*
 * Drives a CRecordingDevice as a renderer would and reads back what it noted. State set before a
 * draw must be found in that draw's record even after later calls change it, and the results of
 * Present and ReadFrame follow the fields a test sets.
 */
#include <gtest/gtest.h>

#include "support/RecordingDevice.h"

namespace {

TEST(RecordingDevice, EachDrawKeepsTheStateOfItsOwnMoment) {
	CRecordingDevice device;
	CTexture texture(CImage(), false);
	CMeshGeometry mesh;
	CLight light;
	light.Type = LIGHT_DIRECTIONAL;
	light.Direction = CVector3(0, -1, 0);
	device.SetLight(3, light);
	device.LightEnable(3, true);
	device.LightEnable(5, true);
	device.SetTransform(TS_WORLD, MatrixTranslation(1, 2, 3));
	device.SetTexture(0, &texture);
	device.SetRenderState(RS_LIGHTING, 0);
	const CVertex quad[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
	device.DrawQuadFan(quad);

	// Changes what the first draw used. A record that merely pointed at the live state would now
	// show these values and fail below.
	device.SetTransform(TS_WORLD, MatrixScaling(2, 2, 2));
	device.SetTexture(0, nullptr);
	device.SetRenderState(RS_LIGHTING, 1);
	device.LightEnable(3, false);
	device.SetTextureTransformFlags(TTF_COUNT2);
	device.DrawSubset(mesh, 2);
	const CScreenVertex screen[4] = {};
	device.DrawScreenQuad(&texture, screen);
	EXPECT_TRUE(device.Present());

	const auto draws = device.GetDraws();
	// Present is recorded as a call but is not among the draws.
	ASSERT_EQ(draws.size(), 3u);
	const SDeviceRecord& first = *draws[0];
	EXPECT_EQ(first.m_nCall, CALL_DRAW_QUAD);
	EXPECT_EQ(first.m_State.m_matWorld, MatrixTranslation(1, 2, 3));
	EXPECT_EQ(first.m_State.m_pTexture, &texture);
	EXPECT_EQ(first.m_State.GetRenderState(RS_LIGHTING), 0u);
	// Light 5 counts as enabled though SetLight never gave it values.
	EXPECT_EQ(first.m_State.m_EnabledLights, (std::vector<uint32_t>{3, 5}));
	// The values run parallel to the enabled lights, so index 0 is light 3, not light 0.
	EXPECT_EQ(first.m_State.m_EnabledLightValues[0].Direction, CVector3(0, -1, 0));
	EXPECT_EQ(first.m_Quad[2].x, 1.0f);
	EXPECT_EQ(first.m_Quad[2].y, 1.0f);
	// The flags were not set before this draw, so this is their starting value.
	EXPECT_EQ(first.m_State.m_nTextureTransformFlags, static_cast<uint32_t>(TTF_DISABLE));

	const SDeviceRecord& second = *draws[1];
	EXPECT_EQ(second.m_nCall, CALL_DRAW_SUBSET);
	EXPECT_EQ(second.m_pMesh, &mesh);
	EXPECT_EQ(second.m_nSubset, 2u);
	EXPECT_EQ(second.m_State.m_matWorld, MatrixScaling(2, 2, 2));
	EXPECT_EQ(second.m_State.m_pTexture, nullptr);
	EXPECT_FALSE(second.m_State.IsLightEnabled(3));
	EXPECT_TRUE(second.m_State.IsLightEnabled(5));
	EXPECT_EQ(second.m_State.m_nTextureTransformFlags, static_cast<uint32_t>(TTF_COUNT2));

	EXPECT_EQ(draws[2]->m_nCall, CALL_DRAW_SCREEN_QUAD);
	// The texture passed to the call itself; the one set on stage 0 was null by then.
	EXPECT_EQ(draws[2]->m_pTexture, &texture);
	EXPECT_EQ(device.CountCalls(CALL_PRESENT), 1u);
	// Switching a light off counts too: 3 on, 5 on, 3 off.
	EXPECT_EQ(device.CountCalls(CALL_LIGHT_ENABLE), 3u);
}

TEST(RecordingDevice, LostDeviceAndFrameReadBackAreUpToTheTest) {
	CRecordingDevice device;
	CImage frame;
	// There is no frame to hand out until the test gives m_Frame a size.
	EXPECT_FALSE(device.ReadFrame(&frame));
	device.m_Frame.Resize(2, 2);
	EXPECT_TRUE(device.ReadFrame(&frame));
	EXPECT_EQ(frame.m_nWidth, 2);
	device.m_bPresentResult = false;
	EXPECT_FALSE(device.Present());
}

}  // namespace
