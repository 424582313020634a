// The browser smoke program: a window with a WebGL 2 context that clears to
// blue, and to amber after a key; Escape ends it well and F ends it with a
// failure. It shows that the browser toolchain, the libraries built for the
// browser and the test driver work together, before any game code runs there.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The exit code F reports, which the driver must hand on.
constexpr int kFailCode = 3;

struct CColour {
	const char* m_pName;
	float m_fR, m_fG, m_fB;
};
constexpr CColour kColours[] = {{"blue", 0.1f, 0.3f, 0.8f}, {"amber", 0.9f, 0.6f, 0.1f}};

struct CSmoke {
	SDL_Window* m_pWindow = nullptr;
	SDL_GLContext m_Context = nullptr;
	int m_nColour = 0;
	int m_nShownColour = -1;
	unsigned m_nFrames = 0;
	Uint32 m_nStart = 0;
};

void End(CSmoke* smoke, int code) {
	std::printf("smoke: %u frames in %u ms\n", smoke->m_nFrames, SDL_GetTicks() - smoke->m_nStart);
	std::printf("runner: end %d\n", code);
	emscripten_cancel_main_loop();
}

void Frame(void* argument) {
	CSmoke* smoke = static_cast<CSmoke*>(argument);
	SDL_Event event;
	while (SDL_PollEvent(&event)) {
		if (event.type != SDL_KEYDOWN || event.key.repeat) continue;
		const SDL_Scancode code = event.key.keysym.scancode;
		std::printf("smoke: key %s\n", SDL_GetScancodeName(code));
		if (code == SDL_SCANCODE_ESCAPE) return End(smoke, 0);
		if (code == SDL_SCANCODE_F) return End(smoke, kFailCode);
		smoke->m_nColour = 1 - smoke->m_nColour;
	}
	const CColour& colour = kColours[smoke->m_nColour];
	glClearColor(colour.m_fR, colour.m_fG, colour.m_fB, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	++smoke->m_nFrames;
	// Told once the colour is drawn: what is read back is what the page shows.
	if (smoke->m_nShownColour != smoke->m_nColour) {
		unsigned char pixel[4] = {};
		glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
		std::printf("smoke: drawn %s %d %d %d\n", colour.m_pName, pixel[0], pixel[1], pixel[2]);
		smoke->m_nShownColour = smoke->m_nColour;
	}
}

}  // namespace

int main() {
	if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
		std::printf("smoke: SDL_Init failed: %s\nrunner: end 1\n", SDL_GetError());
		return 1;
	}
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
	static CSmoke smoke;
	smoke.m_pWindow =
	    SDL_CreateWindow("smoke", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, SDL_WINDOW_OPENGL);
	smoke.m_Context = smoke.m_pWindow ? SDL_GL_CreateContext(smoke.m_pWindow) : nullptr;
	if (!smoke.m_Context) {
		std::printf("smoke: no GL context: %s\nrunner: end 1\n", SDL_GetError());
		return 1;
	}
	std::printf("smoke: %s; %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
	            reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION)));
	smoke.m_nStart = SDL_GetTicks();
	// In step with the display, as the browser paints.
	emscripten_set_main_loop_arg(Frame, &smoke, 0, 1);
	return 0;
}
