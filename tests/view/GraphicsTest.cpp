/*
 * Runs CGraphics::InitDevice against fake device factories and checks what it leaves behind when
 * the factory succeeds and when it fails. Each test installs an error reporter that writes into a
 * local SErrorBox, then a factory, and only then calls InitDevice, which uses both. Success is
 * judged by the render states, the camera and the projection; failure by the null pointers and the
 * recorded box.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/FakeDevice.h"
#include "view/Camera.h"
#include "view/Graphics.h"

namespace {

// Starts with every state InitDevice is responsible for turned off, so a
// state it forgets shows.
class CBareDevice : public CFakeDevice {
public:
	CBareDevice() {
		for (ERenderState state : {RS_ZENABLE, RS_ZWRITEENABLE, RS_ALPHABLENDENABLE, RS_LIGHTING})
			m_RenderStates[state] = 0;
	}
};

struct SErrorBox {
	std::string m_Caption;
	std::string m_Text;
	int m_nShown = 0;
};

// The reporter keeps the bare pointer, so the box has to live through the InitDevice call that may
// report. Copying into strings lets a test compare the text after the reporter has returned.
void UseErrorBox(CGraphics* graphics, SErrorBox* box) {
	graphics->SetErrorReporter([box](const char* caption, const char* text) {
		box->m_Caption = caption;
		box->m_Text = text;
		++box->m_nShown;
	});
}

TEST(GraphicsTest, DeviceStartsWithTheFixedStatesAndTheStartCamera) {
	CGraphics graphics;
	SErrorBox box;
	UseErrorBox(&graphics, &box);
	graphics.SetDeviceFactory([](CWindow*, EDeviceError*) { return new CBareDevice(); });

	CDevice* device = graphics.InitDevice(nullptr, false);
	ASSERT_NE(device, nullptr);
	EXPECT_EQ(graphics.m_pDevice, device);
	EXPECT_EQ(box.m_nShown, 0);
	for (ERenderState state : {RS_ZENABLE, RS_ZWRITEENABLE, RS_ALPHABLENDENABLE, RS_LIGHTING}) {
		SCOPED_TRACE(state);
		EXPECT_EQ(device->GetRenderState(state), 1u);
	}
	ASSERT_NE(graphics.m_pCamera, nullptr);
	EXPECT_EQ(graphics.m_pCamera->m_fPitch, 30.0f);
	EXPECT_EQ(graphics.m_pCamera->m_fYaw, 0.0f);
	EXPECT_EQ(graphics.m_pCamera->m_fDistance, -5.0f);
	EXPECT_EQ(graphics.m_pCamera->m_fRoll, 0.0f);
	EXPECT_TRUE(graphics.m_matProjection == CMatrix());
}

TEST(GraphicsTest, FailuresShowTheirBoxAndGiveNoDevice) {
	struct SCase {
		EDeviceError m_nError;
		ELanguage m_nLanguage;
		const char* m_pText;
	};
	const SCase cases[] = {
	    {DEVICE_NO_GRAPHICS_SYSTEM, LANGUAGE_JAPANESE, "OpenGL の作成に失敗しました。"},
	    {DEVICE_NO_GL33, LANGUAGE_JAPANESE, "OpenGL 3.3が初期化できません。\n未対応のパソコンと思われます。"},
	    {DEVICE_NO_GRAPHICS_SYSTEM, LANGUAGE_ENGLISH, "OpenGL could not be started."},
	    {DEVICE_NO_GL33, LANGUAGE_ENGLISH,
	     "OpenGL 3.3 could not be started.\nThis computer does not seem to support it."},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(testing::Message() << c.m_nError << " in " << LanguageCode(c.m_nLanguage));
		CGraphics graphics;
		graphics.SetLanguage(c.m_nLanguage);
		SErrorBox box;
		UseErrorBox(&graphics, &box);
		// Captured by value, so the factory does not depend on the loop's reference into the
		// table.
		const EDeviceError error = c.m_nError;
		graphics.SetDeviceFactory([error](CWindow*, EDeviceError* out) -> CDevice* {
			*out = error;
			return nullptr;
		});
		EXPECT_EQ(graphics.InitDevice(nullptr, true), nullptr);
		EXPECT_EQ(graphics.m_pDevice, nullptr);
		EXPECT_EQ(graphics.m_pCamera, nullptr);
		// Counted rather than flagged, so that one failure reported twice fails here too.
		EXPECT_EQ(box.m_nShown, 1);
		EXPECT_EQ(box.m_Caption, "ERROR");
		EXPECT_EQ(box.m_Text, c.m_pText);
	}
}

}  // namespace
