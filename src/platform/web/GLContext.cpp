#include "platform/GLContext.h"

#include <SDL.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>

#include "platform/GLApi.h"
#include "platform/Window.h"

namespace {

// The page's WebGL 2 context, which SDL makes as OpenGL ES 3.0. The page
// shows what was drawn when the display callback returns, and clears the
// canvas's buffers after it has shown them: nothing is kept from one frame
// to the next, and no part of a frame can be shown alone.
class CWebGLContext : public CGLContext {
public:
	CWebGLContext(CWindow* window, SDL_GLContext context) : m_pWindow(window), m_pContext(context) {}
	~CWebGLContext() override { SDL_GL_DeleteContext(m_pContext); }

	bool MakeCurrent() override {
		SDL_Window* window = m_pWindow->GetSDLWindow();
		return window && SDL_GL_MakeCurrent(window, m_pContext) == 0;
	}
	void Swap() override { SDL_GL_SwapWindow(m_pWindow->GetSDLWindow()); }
	bool CanShowPart() const override { return false; }
	void ShowPart(int, int, int, int) override {}
	// The canvas's own buffer, whatever the page has made of its size.
	void GetDrawableSize(int* width, int* height) const override {
		const EMSCRIPTEN_RESULT result = emscripten_get_canvas_element_size("#canvas", width, height);
		if (result != EMSCRIPTEN_RESULT_SUCCESS) m_pWindow->GetDrawableSize(width, height);
	}
	int GetVersion() const override { return 30; }
	bool HasExtension(const char* name) const override {
		GLint count = 0;
		glGetIntegerv(GL_NUM_EXTENSIONS, &count);
		for (GLint i = 0; i < count; ++i) {
			const GLubyte* extension = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
			if (extension && std::strcmp(reinterpret_cast<const char*>(extension), name) == 0) return true;
		}
		return false;
	}
	EShaderDialect GetShaderDialect() const override { return SHADER_ES; }
	std::string GetRendererName() const override {
		const GLubyte* name = glGetString(GL_RENDERER);
		return name ? reinterpret_cast<const char*>(name) : "";
	}

private:
	CWindow* m_pWindow;
	SDL_GLContext m_pContext;
};

}  // namespace

CGLContext* CreateGLContext(CWindow* window, bool partialShow, EDeviceError* error) {
	(void)partialShow;
	if (error) *error = DEVICE_NO_GRAPHICS_SYSTEM;
	SDL_Window* sdlWindow = window ? window->GetSDLWindow() : nullptr;
	if (!sdlWindow || !(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL)) return nullptr;
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
	SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
	if (!context) {
		// The browser gives no WebGL 2.
		if (error) *error = DEVICE_NO_GL33;
		return nullptr;
	}
	SDL_GL_MakeCurrent(sdlWindow, context);
	if (error) *error = DEVICE_OK;
	return new CWebGLContext(window, context);
}
