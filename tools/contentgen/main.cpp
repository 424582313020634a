#include <cstdio>

#include "Generators.h"

int main(int argc, char** argv) {
	if (argc < 2) {
		std::fprintf(stderr, "usage: %s CONTENT_DIR\n", argv[0]);
		return 2;
	}
	const std::string root = argv[1];
	GenerateMeshes(root);
	GenerateTextures(root);
	GeneratePictures(root);
	GenerateSounds(root);
	return 0;
}
