#include <cstdio>
#include <cstring>

#include "DoorContent.h"
#include "FireContent.h"
#include "FontAtlas.h"
#include "Icons.h"
#include "Meshes.h"
#include "MoverContent.h"
#include "Pictures.h"
#include "Sounds.h"
#include "Stage1Content.h"
#include "Stage2Content.h"
#include "Stage3Content.h"
#include "Textures.h"
#include "WaterContent.h"
#include "kit/Writers.h"

// Every family writes its files below the content root it is given, at the path the game asks for. The
// output depends on nothing but the program: the same bytes on every run.
int main(int argc, char** argv) {
	if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) {
		GenerateIcons(argv[2]);
		return CountWriteFailures() > 0 ? 1 : 0;
	}
	if (argc != 2 || argv[1][0] == '-') {
		std::fprintf(stderr, "usage: %s CONTENT_DIR\n       %s --icons ICON_DIR\n", argv[0], argv[0]);
		return 2;
	}
	const std::string root = argv[1];
	GenerateMeshes(root);
	GenerateTextures(root);
	GeneratePictures(root);
	GenerateFontAtlas(root);
	GenerateSounds(root);
	GenerateMoverContent(root);
	GenerateDoorContent(root);
	GenerateFireContent(root);
	GenerateWaterContent(root);
	GenerateStage1Content(root);
	GenerateStage2Content(root);
	GenerateStage3Content(root);
	// A file left unwritten must fail the build, or the game would be built without it.
	if (CountWriteFailures() > 0) {
		std::fprintf(stderr, "contentgen: %d files could not be written below %s\n", CountWriteFailures(),
		             root.c_str());
		return 1;
	}
	return 0;
}
