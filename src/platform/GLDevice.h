#pragma once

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
