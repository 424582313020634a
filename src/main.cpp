#include "app/Application.h"

// The game reads no command line: every setting lives in the data files.
int main(int argc, char** argv) {
	(void)argc;
	CApplication app;
	const EStartResult result = app.Start(argv[0], CStartOptions());
	if (result == START_NO_WINDOW) return 1;
	if (result != START_OK) return 0;
	app.Run([&app] { app.Shutdown(); });
	return 0;
}
