/*
 * Settles the picture mode and words the reason for it. An asked fast or sharp is taken at once;
 * anything else is decided by searching the renderer's name for known software renderers.
 */
#include "platform/PictureMode.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kSoftwareRenderers[] = {"llvmpipe", "softpipe", "swrast", "swiftshader"};

std::string Lower(std::string text) {
	// The lambda takes unsigned char because std::tolower is undefined for negative values other
	// than EOF.
	std::transform(text.begin(), text.end(), text.begin(),
	               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return text;
}

}  // namespace

bool IsSoftwareRenderer(const std::string& renderer) {
	const std::string name = Lower(renderer);
	// A match anywhere in the name counts, whatever surrounds it. An empty name matches nothing,
	// so auto then picks sharp.
	return std::any_of(std::begin(kSoftwareRenderers), std::end(kSoftwareRenderers),
	                   [&name](const char* software) { return name.find(software) != std::string::npos; });
}

SPictureChoice ChoosePictureMode(EPictureMode asked, const std::string& renderer) {
	SPictureChoice choice;
	const std::string shown = renderer.empty() ? std::string("(unnamed)") : renderer;
	if (asked == PICTURE_FAST || asked == PICTURE_SHARP) {
		choice.m_eMode = asked;
		choice.m_Reason = std::string("picture ") + PictureModeName(asked) + ", as asked (renderer " + shown + ")";
		return choice;
	}
	if (IsSoftwareRenderer(renderer)) {
		choice.m_eMode = PICTURE_FAST;
		choice.m_Reason = "picture fast (drawn at 640 x 480 and scaled): the renderer " + shown + " draws in software";
	} else {
		choice.m_eMode = PICTURE_SHARP;
		choice.m_Reason =
		    "picture sharp (drawn at the size it is shown): the renderer " + shown + " is not a software one";
	}
	return choice;
}

const char* PictureModeName(EPictureMode mode) {
	switch (mode) {
		case PICTURE_FAST:
			return "fast";
		case PICTURE_SHARP:
			return "sharp";
		// PICTURE_AUTO lands here, as does any value outside the enum.
		default:
			return "auto";
	}
}

// Letter case matters here, and mode is left unwritten when no name matches.
bool PictureModeFromName(const std::string& name, EPictureMode* mode) {
	for (EPictureMode m : {PICTURE_AUTO, PICTURE_FAST, PICTURE_SHARP}) {
		if (name == PictureModeName(m)) {
			*mode = m;
			return true;
		}
	}
	return false;
}
