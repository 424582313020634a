#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"

// The files the generator writes. Each writer creates the folders of the path and reports a failure on
// standard error; it answers false then and notes the failure, so that the generator ends with one.

bool WriteTextFile(const std::string& path, const std::string& text);
bool WritePng(const std::string& path, const CImage& image);
// Interleaved 16-bit PCM.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate);

// A file that could not be made; the generator then ends with a failure.
void NoteWriteFailure();
int CountWriteFailures();

// The path of a file below the content root, as the game names it ("Xfile/Water.x", "Texture/Black.png").
std::string JoinPath(const std::string& root, const std::string& relative);
