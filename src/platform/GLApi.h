#pragma once

// The OpenGL of the drawing device's rooms: OpenGL 3.3 core through libepoxy
// on the desktop, OpenGL ES 3.0 from the system's headers in the browser
// (WebGL 2), where nothing needs loading.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>

// What desktop OpenGL has and ES lacks, where the rooms name it. Clip control
// is never there in ES (its version and extensions say so, and the shaders
// remap depth instead), and no ES framebuffer has 32-bit integer depth: those
// names only let the desktop's code compile. The double forms take ES's float
// forms, and ES calls the default back buffer GL_BACK.
#define GL_LOWER_LEFT 0x8CA1
#define GL_UPPER_LEFT 0x8CA2
#define GL_ZERO_TO_ONE 0x935F
#define GL_DEPTH_COMPONENT32 0x81A7
#define GL_BACK_LEFT GL_BACK
#define GL_BGRA 0x80E1  // the frame target's desktop texture layout
inline void glClipControl(GLenum, GLenum) {}
inline void glClearDepth(double depth) { glClearDepthf(static_cast<GLfloat>(depth)); }
inline void glDepthRange(double nearest, double farthest) {
	glDepthRangef(static_cast<GLfloat>(nearest), static_cast<GLfloat>(farthest));
}
#else
#include <epoxy/gl.h>
#endif
