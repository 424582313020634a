#pragma once

#include <string>

#include "platform/GLDevice.h"
#include "platform/GLShaders.h"

class CWindow;

// The OpenGL context of a window, as the drawing device uses it. Each system
// has its own; this is all the device asks of it.
class CGLContext {
public:
	virtual ~CGLContext() = default;

	// False when the context cannot be made current any more (its window is gone).
	virtual bool MakeCurrent() = 0;
	// Shows the back buffer; what it held is undefined afterwards.
	virtual void Swap() = 0;
	// Whether ShowPart can show a part of the back buffer and keep it.
	virtual bool CanShowPart() const = 0;
	// Copies the window pixels from (x, y), rows counted up from the bottom,
	// of the back buffer to the window; the back buffer keeps what it holds.
	virtual void ShowPart(int x, int y, int width, int height) = 0;
	// The size of the window's buffers in pixels.
	virtual void GetDrawableSize(int* width, int* height) const = 0;
	// The OpenGL version times ten (33 for 3.3), and whether the driver has an extension.
	virtual int GetVersion() const = 0;
	virtual bool HasExtension(const char* name) const = 0;
	// The shading language the context compiles.
	virtual EShaderDialect GetShaderDialect() const = 0;
	// What draws the pixels, as the driver names it (the picture mode is chosen by it).
	virtual std::string GetRendererName() const = 0;
};

// Creates the context of an OpenGL window and makes it current: an
// accelerated OpenGL 3.3 core context first, then whatever gives one in
// software. partialShow: off, ShowPart is never offered. Null on failure,
// with the reason in *error.
CGLContext* CreateGLContext(CWindow* window, bool partialShow, EDeviceError* error);
