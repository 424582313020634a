#include "platform/Locale.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace {

#if !defined(__EMSCRIPTEN__)
// The few X library calls the check makes, looked up at run time: the game does not need the X library
// where the desktop has no X server.
struct SXFontList {
	using OpenDisplay = void* (*)(const char*);
	using CloseDisplay = int (*)(void*);
	using ListFonts = char** (*)(void*, const char*, int, int*);
	using FreeFontNames = int (*)(char**);

	// The message box's lettering of Japanese comes from a font of the JIS X 0208 set; with a Unicode
	// font only, the box shows empty boxes.
	static bool HasJapaneseFont() {
		void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
		if (!library) return true;
		auto open = reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay"));
		auto close = reinterpret_cast<CloseDisplay>(dlsym(library, "XCloseDisplay"));
		auto list = reinterpret_cast<ListFonts>(dlsym(library, "XListFonts"));
		auto release = reinterpret_cast<FreeFontNames>(dlsym(library, "XFreeFontNames"));
		bool found = true;
		if (open && close && list && release) {
			if (void* display = open(nullptr)) {
				int count = 0;
				char** names = list(display, "-*-*-*-*-*-*-*-*-*-*-*-*-jisx0208.1983-*", 1, &count);
				found = names && count > 0;
				if (names) release(names);
				close(display);
			}
		}
		dlclose(library);
		return found;
	}
};
#endif

}  // namespace

ELanguage SystemLanguage() {
	return LanguageOfLocales(LocalesOfEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
	                                              std::getenv("LC_MESSAGES"), std::getenv("LANG")));
}

bool DialogsCanLetter(ELanguage language) {
	if (language != LANGUAGE_JAPANESE) return true;
#if defined(__EMSCRIPTEN__)
	return true;
#else
	const char* driver = SDL_GetCurrentVideoDriver();
	if (!driver || std::strcmp(driver, "x11") != 0) return true;
	return SXFontList::HasJapaneseFont();
#endif
}
