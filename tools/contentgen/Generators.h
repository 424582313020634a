#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"

// Every generator writes its files below the content root it is given, at the
// path the game asks for ("Xfile/Water.x", "Texture/Black.png", ...). The output
// depends on nothing but the program: the same bytes on every run.

void GenerateMeshes(const std::string& root);    // Xfile/*.x and the textures their materials name
void GenerateTextures(const std::string& root);  // Texture/*.png other than the lettered pictures
void GeneratePictures(const std::string& root);  // pictures with lettering (title, results)
void GenerateSounds(const std::string& root);    // music and effects, *.wav
// The meshes, textures and sounds of the gimmicks, by family.
void GenerateMoverContent(const std::string& root);  // sliding and turning objects, key, treasure chest, goal
void GenerateDoorContent(const std::string& root);   // double doors, key doors, torches
void GenerateFireContent(const std::string& root);   // camp fires, floor buttons, wall levers, boards
void GenerateWaterContent(const std::string& root);  // pools and their rafts, waterwheels and what they drive
// Pieces made for one stage's puzzles.
void GenerateStage1Content(const std::string& root);
void GenerateStage2Content(const std::string& root);
// The window icon at the desktop icon theme's sizes, as dir/NxN.png (for installing, not game content).
void GenerateIcons(const std::string& dir);

// Shared writers. Each creates the folders of the path and reports a failure
// on standard error; they answer false then.
bool WriteTextFile(const std::string& path, const std::string& text);
bool WritePng(const std::string& path, const CImage& image);
// Interleaved 16-bit PCM.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate);
// A file that could not be made; the generator then ends with a failure.
void NoteWriteFailure();
int CountWriteFailures();
std::string JoinPath(const std::string& root, const std::string& relative);
