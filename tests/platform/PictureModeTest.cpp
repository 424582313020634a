/*
 * Runs ChoosePictureMode over a table of renderer names and asked modes, checking the mode chosen
 * and the reason given for it. A second test takes the mode names through PictureModeName and
 * PictureModeFromName and back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/PictureMode.h"

namespace {

// What the device picks by the renderer's name when left to choose, and that
// a mode asked for stands whatever draws.
TEST(PictureMode, SoftwareRenderersGetFastOthersSharpAndAnAskedModeStands) {
	struct SCase {
		const char* m_pRenderer;
		EPictureMode m_eAsked;
		EPictureMode m_eChosen;
	};
	// One hardware renderer has "LLVM" in its name and still gets sharp, so that word alone must
	// not decide. The upper-case LLVMPIPE row needs a match that ignores case. An empty name
	// counts as hardware.
	const SCase cases[] = {
	    {"llvmpipe (LLVM 15.0.6, 256 bits)", PICTURE_AUTO, PICTURE_FAST},
	    {"softpipe", PICTURE_AUTO, PICTURE_FAST},
	    {"Mesa X11 swrast", PICTURE_AUTO, PICTURE_FAST},
	    {"LLVMPIPE (LLVM 11.0.1, 128 bits)", PICTURE_AUTO, PICTURE_FAST},
	    {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", PICTURE_AUTO, PICTURE_FAST},
	    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", PICTURE_AUTO, PICTURE_SHARP},
	    {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", PICTURE_AUTO, PICTURE_SHARP},
	    {"NVIDIA GeForce GTX 1060/PCIe/SSE2", PICTURE_AUTO, PICTURE_SHARP},
	    {"virgl", PICTURE_AUTO, PICTURE_SHARP},
	    {"", PICTURE_AUTO, PICTURE_SHARP},
	    {"llvmpipe (LLVM 15.0.6, 256 bits)", PICTURE_SHARP, PICTURE_SHARP},
	    {"NVIDIA GeForce GTX 1060/PCIe/SSE2", PICTURE_FAST, PICTURE_FAST},
	};
	for (const SCase& c : cases) {
		const SPictureChoice choice = ChoosePictureMode(c.m_eAsked, c.m_pRenderer);
		EXPECT_EQ(choice.m_eMode, c.m_eChosen) << c.m_pRenderer << ", asked " << PictureModeName(c.m_eAsked);
		// One line that names the mode and the renderer.
		EXPECT_EQ(choice.m_Reason.find('\n'), std::string::npos);
		EXPECT_NE(choice.m_Reason.find(PictureModeName(c.m_eChosen)), std::string::npos) << choice.m_Reason;
		// Every string contains the empty one, so searching for an empty name would prove nothing.
		if (*c.m_pRenderer) {
			EXPECT_NE(choice.m_Reason.find(c.m_pRenderer), std::string::npos) << choice.m_Reason;
		}
	}
}

TEST(PictureMode, NamesReadBackAndOthersAreRefused) {
	for (EPictureMode mode : {PICTURE_AUTO, PICTURE_FAST, PICTURE_SHARP}) {
		EPictureMode read = PICTURE_SHARP;
		ASSERT_TRUE(PictureModeFromName(PictureModeName(mode), &read)) << PictureModeName(mode);
		EXPECT_EQ(read, mode);
	}
	EPictureMode read = PICTURE_SHARP;
	// Each is near a real name or empty: a capital, a trailing space or an extra letter is enough
	// for refusal.
	for (const char* name : {"", "Fast", "quick", "sharp ", "autos"}) EXPECT_FALSE(PictureModeFromName(name, &read));
	// Refused names must leave the output as it was.
	EXPECT_EQ(read, PICTURE_SHARP);
}

}  // namespace
