#pragma once

#include <cstdint>
#include <vector>

#include "Synth.h"

// One note of each instrument of the game's music and effects, rendered from
// its start until it has died away (times in seconds, pitches in Hz). The
// seed picks the note's own oscillator phases and noise, so two notes of the
// same pitch do not sound machine-identical.

// Soft detuned-saw pad, stereo. hold: seconds before the release starts.
CStereoBuffer RenderPad(float hz, float hold, float attack, float release, float brightness, uint32_t seed);
// Glassy FM bell.
std::vector<float> RenderBell(float hz, float ring, uint32_t seed);
// Kalimba-like pluck: a sine with a short metallic tick.
std::vector<float> RenderKalimba(float hz, float ring);
// Round sine bass with a little warmth.
std::vector<float> RenderSubBass(float hz, float hold, float release);
// Plucked, filtered saw bass.
std::vector<float> RenderPluckBass(float hz, float hold, uint32_t seed);
// A single water bubble: a sine whose pitch rises as it decays.
std::vector<float> RenderBubble(float hz, float rise, float decay);
// Soft kick drum.
std::vector<float> RenderKick(float depth);
// Shaker / closed hat from filtered noise.
std::vector<float> RenderShaker(float decay, float tone, uint32_t seed);
// A wet clap on the back beat: band-passed noise over a bubble.
std::vector<float> RenderSplashSnare(uint32_t seed);
