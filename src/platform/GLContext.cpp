#include "platform/GLContext.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <cstdlib>

#include "platform/Window.h"

namespace {

// An SDL context on the desktop. Where X can copy a part of the back buffer
// to the window (GLX_MESA_copy_sub_buffer) it can show a part.
class CSDLGLContext : public CGLContext {
public:
	CSDLGLContext(CWindow* window, SDL_GLContext context) : m_pWindow(window), m_pContext(context) {}
	~CSDLGLContext() override { SDL_GL_DeleteContext(m_pContext); }

	// Only a GLX context on X11 can copy a part of its back buffer.
	void ProbePartialShow() {
		SDL_SysWMinfo info;
		SDL_VERSION(&info.version);
		if (!SDL_GetWindowWMInfo(m_pWindow->GetSDLWindow(), &info) || info.subsystem != SDL_SYSWM_X11 ||
		    !epoxy_has_glx(info.info.x11.display) || !glXGetCurrentContext()) {
			return;
		}
		Display* display = glXGetCurrentDisplay();
		if (display && epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer")) {
			m_pGlxDisplay = display;
			m_nGlxDrawable = glXGetCurrentDrawable();
		}
	}

	bool MakeCurrent() override {
		SDL_Window* window = m_pWindow->GetSDLWindow();
		return window && SDL_GL_MakeCurrent(window, m_pContext) == 0;
	}
	void Swap() override { SDL_GL_SwapWindow(m_pWindow->GetSDLWindow()); }
	bool CanShowPart() const override { return m_pGlxDisplay != nullptr; }
	// It flushes what was drawn first.
	void ShowPart(int x, int y, int width, int height) override {
		glXCopySubBufferMESA(m_pGlxDisplay, m_nGlxDrawable, x, y, width, height);
	}
	void GetDrawableSize(int* width, int* height) const override { m_pWindow->GetDrawableSize(width, height); }
	int GetVersion() const override { return epoxy_gl_version(); }
	bool HasExtension(const char* name) const override { return epoxy_has_gl_extension(name); }
	EShaderDialect GetShaderDialect() const override { return SHADER_DESKTOP; }
	std::string GetRendererName() const override {
		const GLubyte* name = glGetString(GL_RENDERER);
		return name ? reinterpret_cast<const char*>(name) : "";
	}

private:
	CWindow* m_pWindow;
	SDL_GLContext m_pContext;
	Display* m_pGlxDisplay = nullptr;
	GLXDrawable m_nGlxDrawable = 0;
};

void SetContextAttributes(int major, int minor, bool core) {
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, core ? SDL_GL_CONTEXT_PROFILE_CORE : 0);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, core ? SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG : 0);
}

// A 3.3 core context, or null. Older contexts that slipped through are refused.
SDL_GLContext CreateCoreContext(SDL_Window* window) {
	SetContextAttributes(3, 3, true);
	SDL_GLContext context = SDL_GL_CreateContext(window);
	if (!context) return nullptr;
	if (epoxy_gl_version() >= 33) return context;
	SDL_GL_DeleteContext(context);
	return nullptr;
}

}  // namespace

CGLContext* CreateGLContext(CWindow* window, bool partialShow, EDeviceError* error) {
	if (error) *error = DEVICE_NO_GRAPHICS_SYSTEM;
	SDL_Window* sdlWindow = window ? window->GetSDLWindow() : nullptr;
	if (!sdlWindow || !(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL)) return nullptr;

	SDL_GLContext context = CreateCoreContext(sdlWindow);
	if (!context) {
		// Mesa renders 3.3 in software where the hardware driver cannot.
		setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
		SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 0);
		context = CreateCoreContext(sdlWindow);
	}
	if (!context) {
		// Tell a machine with an old OpenGL from one with none at all.
		SetContextAttributes(2, 1, false);
		SDL_GLContext legacy = SDL_GL_CreateContext(sdlWindow);
		if (legacy) {
			SDL_GL_DeleteContext(legacy);
			if (error) *error = DEVICE_NO_GL33;
		}
		return nullptr;
	}
	SDL_GL_MakeCurrent(sdlWindow, context);
	// The frame loop paces itself; waiting for the retrace would halve its rate on some screens.
	SDL_GL_SetSwapInterval(0);
	auto* result = new CSDLGLContext(window, context);
	if (partialShow) result->ProbePartialShow();
	if (error) *error = DEVICE_OK;
	return result;
}
