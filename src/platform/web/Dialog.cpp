#include "platform/Dialog.h"

#include <emscripten.h>

#include <cstdio>

// The page has no boxes: its own elements stand for them.

// The page asks nothing of the game; full screen is its own button.
bool AskYesNo(CWindow* owner, const char* caption, const char* text) {
	(void)owner;
	(void)caption;
	(void)text;
	return false;
}

// The page shows the text over its canvas (Module.showError, dist/web/page.js).
EM_JS(void, ShowOnPage, (const char* text), {
	if (Module.showError) Module.showError(UTF8ToString(text));
});

void ShowErrorBox(const char* caption, const char* text) {
	std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
	ShowOnPage(text ? text : "");
}
