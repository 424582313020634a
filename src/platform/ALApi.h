#pragma once

// The OpenAL of the sound room: OpenAL Soft with its extensions on the
// desktop; in the browser Emscripten's OpenAL 1.1 on Web Audio, which has
// none of them. It reports none present, so the names below only let the
// desktop's code compile there: the loopback output, its format, the
// output limiter, and the device's disconnection.
#include <AL/al.h>
#include <AL/alc.h>
#if defined(__EMSCRIPTEN__)
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313
#endif
using LPALCLOOPBACKOPENDEVICESOFT = ALCdevice* (*)(const ALCchar*);
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
#else
#include <AL/alext.h>
#endif
