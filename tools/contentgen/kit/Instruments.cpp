/*
 * Synthesises single notes and drum hits sample by sample, each returned in a buffer of its own,
 * the pad in stereo and the rest in mono. Saws, sines or noise, filtered in some instruments, are
 * multiplied by an envelope: Gate for held notes, Decay for struck ones. Both envelopes end at
 * zero, and a short attack ramp starts the note from zero, so neither end clicks. The splash snare
 * layers a rendered bubble over its noise.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace {

// The added frame means that even a zero or negative length gives a buffer of one sample.
size_t FramesFor(float seconds) { return static_cast<size_t>(std::max(0.0f, seconds) * kSynthRate) + 1; }

// Raised-cosine ramp from 0 to 1 over [0, length].
float Ramp(float t, float length) {
	// Testing the length first avoids dividing by zero; a ramp without length is simply at 1.
	if (length <= 0.0f || t >= length) return 1.0f;
	if (t <= 0.0f) return 0.0f;
	return 0.5f - 0.5f * std::cos(kSynthPi * t / length);
}

// Attack, hold at 1, then a release that reaches exactly 0 at hold + release.
float Gate(float t, float attack, float hold, float release) {
	if (t < hold) return Ramp(t, attack);
	// The release starts from the level the attack reached, so a short note does not jump. With an
	// attack of 0.2 and a hold of 0.1 it falls from 0.5.
	const float level = Ramp(hold, attack);
	return level * (1.0f - Ramp(t - hold, release));
}

// Exponential decay that is faded to exactly 0 over the last tenth of the note.
float Decay(float t, float tau, float length) {
	// The exponential alone never reaches zero: a bell, cut at three time constants, would stop at
	// about 5 percent and click.
	const float tail = length * 0.1f;
	return std::exp(-t / tau) * (1.0f - Ramp(t - (length - tail), tail));
}

}  // namespace

CStereoBuffer RenderPad(float hz, float hold, float attack, float release, float brightness, uint32_t seed) {
	const size_t frames = FramesFor(hold + release);
	CStereoBuffer out(frames);
	CSynthNoise noise(seed);
	// Detuning in cents, 1200 to the octave, so -8 gives a ratio of about 0.9954. The sides use
	// different sets, which makes the pad wide.
	static const float kCentsL[3] = {-8.0f, 0.0f, 6.0f};
	static const float kCentsR[3] = {-5.0f, 3.0f, 9.0f};
	CSawOsc sawL[3], sawR[3];
	float ratioL[3], ratioR[3];
	for (int v = 0; v < 3; ++v) {
		// Random phases keep the saws from starting in step. The order of the draws matters:
		// changing it changes the sound of a given seed.
		sawL[v] = CSawOsc(noise.Unit());
		sawR[v] = CSawOsc(noise.Unit());
		ratioL[v] = std::pow(2.0f, kCentsL[v] / 1200.0f);
		ratioR[v] = std::pow(2.0f, kCentsR[v] / 1200.0f);
	}
	CSweepLowPass lowL, lowR;
	const float lfoRate = noise.Range(0.12f, 0.25f);
	const float lfoPhase = noise.Range(0.0f, 2.0f * kSynthPi);
	for (size_t i = 0; i < frames; ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		// The cutoff drifts 30 percent either way, so a brightness of 1000 moves between 700 and
		// 1300.
		const float sweep = brightness * (1.0f + 0.3f * std::sin(2.0f * kSynthPi * lfoRate * t + lfoPhase));
		float l = 0.0f, r = 0.0f;
		for (int v = 0; v < 3; ++v) {
			l += sawL[v].Next(hz * ratioL[v]);
			r += sawR[v].Next(hz * ratioR[v]);
		}
		const float env = Gate(t, attack, hold, release) / 3.0f;
		out.m_L[i] = lowL.Process(l, sweep, 1.3f) * env;
		out.m_R[i] = lowR.Process(r, sweep * 1.05f, 1.3f) * env;
	}
	return out;
}

// Frequency modulation at 3.5 times the pitch. The index falls from 1.85 to 0.25, so the strike is
// bright and the ring nearly pure.
std::vector<float> RenderBell(float hz, float ring, uint32_t seed) {
	const float length = ring * 3.0f;
	const size_t frames = FramesFor(length);
	std::vector<float> out(frames);
	CSynthNoise noise(seed);
	float carrier = noise.Unit();
	float modulator = noise.Unit();
	float shimmer = noise.Unit();
	for (size_t i = 0; i < frames; ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		const float index = 1.6f * std::exp(-t / 0.18f) + 0.25f;
		const float mod = std::sin(2.0f * kSynthPi * modulator) * index;
		float s = std::sin(2.0f * kSynthPi * carrier + mod);
		// A partial at 2.76 times the pitch, not a whole multiple, adds a metallic tinge that dies
		// before the main tone.
		s += 0.22f * std::sin(2.0f * kSynthPi * shimmer) * std::exp(-t / (ring * 0.35f));
		out[i] = s * Ramp(t, 0.004f) * Decay(t, ring, length);
		carrier += hz / kSynthRate;
		modulator += hz * 3.5f / kSynthRate;
		shimmer += hz * 2.76f / kSynthRate;
		// Phases count cycles; keeping only the fraction preserves float precision over a long
		// ring.
		carrier -= std::floor(carrier);
		modulator -= std::floor(modulator);
		shimmer -= std::floor(shimmer);
	}
	return out;
}

std::vector<float> RenderKalimba(float hz, float ring) {
	const float length = ring * 4.0f;
	const size_t frames = FramesFor(length);
	std::vector<float> out(frames);
	for (size_t i = 0; i < frames; ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		float s = std::sin(2.0f * kSynthPi * hz * t);
		s += 0.12f * std::sin(2.0f * kSynthPi * hz * 2.0f * t) * std::exp(-t / (ring * 0.4f));
		// The high partial fades within about a tenth of a second and is heard as the pluck.
		s += 0.3f * std::sin(2.0f * kSynthPi * hz * 5.9f * t) * std::exp(-t / 0.025f);
		out[i] = s * Ramp(t, 0.0015f) * Decay(t, ring, length);
	}
	return out;
}

std::vector<float> RenderSubBass(float hz, float hold, float release) {
	const size_t frames = FramesFor(hold + release);
	std::vector<float> out(frames);
	for (size_t i = 0; i < frames; ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		const float phase = 2.0f * kSynthPi * hz * t;
		const float s = std::sin(phase) + 0.25f * std::sin(2.0f * phase) + 0.08f * std::sin(3.0f * phase);
		// tanh rounds off the peaks and stays within 1. The gate comes after it, so the fades keep
		// their shape.
		out[i] = std::tanh(1.2f * s) * Gate(t, 0.06f, hold, release);
	}
	return out;
}

std::vector<float> RenderPluckBass(float hz, float hold, uint32_t seed) {
	const float release = 0.08f;
	const size_t frames = FramesFor(hold + release);
	std::vector<float> out(frames);
	CSynthNoise noise(seed);
	CSawOsc saw(noise.Unit());
	CSweepLowPass low;
	for (size_t i = 0; i < frames; ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		// Falls from 1580 towards 180, passing about 695 after 0.07 seconds.
		const float cutoff = 180.0f + 1400.0f * std::exp(-t / 0.07f);
		float s = low.Process(saw.Next(hz), cutoff, 0.7f);
		// The sine bypasses the filter, so the fundamental holds as the cutoff closes.
		s += 0.6f * std::sin(2.0f * kSynthPi * hz * t);
		out[i] = s * std::exp(-t / 0.45f) * Gate(t, 0.003f, hold, release);
	}
	return out;
}

std::vector<float> RenderBubble(float hz, float rise, float decay) {
	const float length = decay * 6.0f;
	const size_t frames = FramesFor(length);
	std::vector<float> out(frames);
	float phase = 0.0f;
	for (size_t i = 0; i < frames; ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		// A bubble's pitch climbs roughly linearly while it rings.
		const float f = hz * (1.0f + rise * t);
		out[i] = std::sin(2.0f * kSynthPi * phase) * Ramp(t, 0.002f) * Decay(t, decay, length);
		// The phase is summed step by step because the pitch moves; sin(2 pi f t) with this f
		// would climb twice as fast.
		phase += f / kSynthRate;
		phase -= std::floor(phase);
	}
	return out;
}

std::vector<float> RenderKick(float depth) {
	const float length = 0.45f;
	const size_t frames = FramesFor(length);
	std::vector<float> out(frames);
	float phase = 0.0f;
	for (size_t i = 0; i < frames; ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		// With a depth of 100 the pitch drops from 148 to about 85 in 0.035 seconds, then settles
		// at 48.
		const float f = 48.0f + depth * std::exp(-t / 0.035f);
		out[i] = std::sin(2.0f * kSynthPi * phase) * Ramp(t, 0.002f) * Decay(t, 0.16f, length);
		phase += f / kSynthRate;
		phase -= std::floor(phase);
	}
	return out;
}

std::vector<float> RenderShaker(float decay, float tone, uint32_t seed) {
	const float length = decay * 7.0f;
	const size_t frames = FramesFor(length);
	std::vector<float> out(frames);
	CSynthNoise noise(seed);
	CBiquad high, band;
	high.SetHighPass(tone, 0.7f);
	band.SetBandPass(tone * 1.4f, 0.9f);
	for (size_t i = 0; i < frames; ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		const float n = noise.Signed();
		// Both filters take the same noise sample, so their outputs are two colourings of one
		// hiss.
		const float s = 0.6f * high.Process(n) + 0.8f * band.Process(n);
		out[i] = s * Ramp(t, 0.004f) * Decay(t, decay, length);
	}
	return out;
}

std::vector<float> RenderSplashSnare(uint32_t seed) {
	const float length = 0.5f;
	const size_t frames = FramesFor(length);
	std::vector<float> out(frames);
	CSynthNoise noise(seed);
	CBiquad band, low;
	band.SetBandPass(2200.0f, 0.8f);
	low.SetLowPass(5000.0f, 0.7f);
	// Lasts 0.05 * 6 = 0.3 seconds, less than the snare's 0.5, hence the bounds test in the loop.
	// Its pitch climbs from 520 to 1456.
	const std::vector<float> bubble = RenderBubble(520.0f, 6.0f, 0.05f);
	for (size_t i = 0; i < frames; ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		const float n = low.Process(band.Process(noise.Signed()));
		float s = 1.6f * n * Ramp(t, 0.003f) * Decay(t, 0.07f, length);
		if (i < bubble.size()) s += 0.5f * bubble[i];
		out[i] = s;
	}
	return out;
}
