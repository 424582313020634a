#pragma once

#include <cstdint>

#include "platform/Device.h"

class CWindow;

enum EDeviceError {
	DEVICE_OK,
	DEVICE_NO_GRAPHICS_SYSTEM,  // the graphics system cannot start at all
	DEVICE_NO_GL33,             // no OpenGL 3.3 context, even in software
};

// Creates the OpenGL 3.3 core device for the window: an accelerated context
// first, then whatever Mesa gives in software. Null on failure, with the
// reason in *error.
CDevice* CreateGLDevice(CWindow* window, EDeviceError* error);

// Choices that tests use to cover every path of the device.
struct SGLDeviceOptions {
	// Off: depth is remapped in the shaders as on drivers without clip control.
	bool m_bAllowClipControl = true;
	// Off: every frame is drawn from its first command, even where it begins
	// as the frames before it did.
	bool m_bReuseStillPictures = true;
	// Off: every frame is shown by swapping buffers, even where only a part
	// of it was drawn again and the system can show just that part.
	bool m_bPartialPresent = true;
	// When set, counts the commands that a kept picture stood in for.
	uint64_t* m_pReusedCommands = nullptr;
	// The picture mode it starts in (CDevice::SetPictureMode changes it).
	EPictureMode m_ePictureMode = PICTURE_AUTO;
	// Off: the line on standard error saying which mode the first frame is
	// shown in, and why, is left out.
	bool m_bSayPictureMode = true;
};
CDevice* CreateGLDevice(CWindow* window, EDeviceError* error, const SGLDeviceOptions& options);
