#pragma once

#include "platform/GLApi.h"
#include "platform/GLCommand.h"
#include "platform/GLShaders.h"

// The frame is drawn into buffers of the device's own, never into the
// window's: at 640 x 480 in the fast picture mode, at the size of the
// window's 4:3 rectangle in the sharp one. They store the picture top row
// first, as a window's buffer is stored: the rasteriser then draws every
// pixel as it would have drawn it in the window, and frame pixels run down
// from the top (SPixelRect rows too). Showing it puts it into that
// rectangle of the window's buffer, copied where the sizes agree and scaled
// with linear filtering where they do not, all of it or only the part of the
// window a changed part of the frame reaches. The buffers keep the picture
// after it is shown, whatever the window does with its own.
//
// On Mesa's software rasteriser scaling is cheap only on its linear path: a
// window without depth buffer, a colour texture stored as B, G, R, A, and a
// program that only samples the texture at an interpolated coordinate. Those
// are what is asked for here; where they are not to be had (OpenGL ES has no
// B, G, R, A storage) the same calls scale on the rasteriser's usual path.

// A colour texture with a depth buffer behind one framebuffer.
struct SFrameBuffers {
	GLuint m_nFramebuffer = 0, m_nColour = 0, m_nDepth = 0;
	int m_nWidth = 0, m_nHeight = 0;
};

// Buffers of the size, in the formats every frame buffer of the device has
// (so that copies between them are plain copies); false, with none left
// behind, when the driver cannot draw into them.
bool MakeFrameBuffers(EShaderDialect dialect, int width, int height, SFrameBuffers* out);
void DeleteFrameBuffers(SFrameBuffers* buffers);

// The pixels of the window rectangle `view` (rows up from the bottom) that
// showing the frame there may change where a part of the frame changed: the
// frame at frameView in the target, both in target pixels (rows down from
// the top). Scaled, that is what linear filtering reads of the part, with a
// pixel to spare each side.
SPixelRect WindowPartOf(const SPixelRect& part, const SPixelRect& frameView, const SPixelRect& view);

class CGLFrameTarget {
public:
	// The program and vertices that scale; false when they do not build.
	// upperLeftOrigin: clip control puts clip space's top at the bottom of
	// the window's buffer (and the top of the frame's).
	bool Init(EShaderDialect dialect, bool upperLeftOrigin);
	// Deletes everything; the context must be current.
	void Release();

	// Buffers of the new size when the size changes (the picture is then
	// gone); false when they cannot be made.
	bool Resize(int width, int height);
	const SFrameBuffers& GetBuffers() const { return m_Buffers; }
	// Where in the target the frame is drawn (rows down from the top).
	void SetView(const SPixelRect& view) { m_View = view; }
	int GetWidth() const { return m_Buffers.m_nWidth; }
	int GetHeight() const { return m_Buffers.m_nHeight; }
	EShaderDialect GetDialect() const { return m_eDialect; }
	// The program that scaling draws with (for the caller that tracks the program in use).
	GLuint GetShowProgram() const { return m_nProgram; }

	// Draws the frame into framebuffer 0 at the window rectangle view, only
	// the pixels of windowPart changing, with the show program in use; where
	// the sizes differ, the frame is the whole target. It
	// changes the viewport, the scissor, blending, depth test and face
	// culling, and leaves the window's framebuffer bound: the caller puts
	// back what its own drawing needs.
	void Show(const SPixelRect& view, const SPixelRect& windowPart) const;

private:
	EShaderDialect m_eDialect = SHADER_DESKTOP;
	SFrameBuffers m_Buffers;
	SPixelRect m_View;
	GLuint m_nProgram = 0;
	GLint m_nFrameUniform = -1;
	GLuint m_nVao = 0, m_nVbo = 0;
};
