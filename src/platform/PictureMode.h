#pragma once

#include <string>

#include "platform/Device.h"

// Which picture mode a device uses, and why. A renderer that draws in
// software (Mesa's llvmpipe, softpipe and swrast, SwiftShader) gets the fast
// mode: every pixel it shades costs the one core it may have, and a large
// screen holds five or more times the pixels of the frame. Any other renderer
// draws the picture sharp. An asked mode other than auto stands.
struct SPictureChoice {
	EPictureMode m_eMode = PICTURE_SHARP;
	std::string m_Reason;  // one line for the person who runs the game
};

bool IsSoftwareRenderer(const std::string& renderer);
SPictureChoice ChoosePictureMode(EPictureMode asked, const std::string& renderer);

// The names the settings and scripts use: auto, fast, sharp.
const char* PictureModeName(EPictureMode mode);
// False for a name that is none of them.
bool PictureModeFromName(const std::string& name, EPictureMode* mode);
