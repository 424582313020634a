/*
 * Builds sound in float buffers and hands it to the WAV writer as 16-bit samples. Oscillator,
 * filters, reverb and delay work one sample at a time and carry their state between calls, so each
 * signal needs its own object and its samples in order. The free functions mix, scale, filter and
 * fade whole buffers in place. WriteEffect and WriteMusic come last: they quantise the buffer, and
 * anything beyond -1 to 1 is clipped there, so levels have to be set before.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "Writers.h"

float SynthMidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float SynthDbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

void MixWrapped(CStereoBuffer& loop, const std::vector<float>& note, size_t start, float gain, float pan) {
	const size_t n = loop.Frames();
	if (n == 0) return;
	// Maps pan to a quarter circle: -1 gives angle 0, 0 gives pi/4, +1 gives pi/2. The factor
	// 1.414 (root 2) makes a centred note keep its plain gain on both sides, while a note panned
	// hard to one side reaches 1.414 times the gain there.
	const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * kSynthPi;
	const float gl = gain * std::cos(angle) * 1.41421356f;
	const float gr = gain * std::sin(angle) * 1.41421356f;
	// start may lie beyond the end of the loop, and a note longer than the loop wraps again and
	// adds onto itself.
	size_t at = start % n;
	for (float s : note) {
		loop.m_L[at] += s * gl;
		loop.m_R[at] += s * gr;
		if (++at == n) at = 0;
	}
}

// Frames counts the left channel, so both channels of each buffer must have the same length.
void MixWrapped(CStereoBuffer& loop, const CStereoBuffer& note, size_t start, float gain) {
	const size_t n = loop.Frames();
	if (n == 0) return;
	size_t at = start % n;
	for (size_t i = 0; i < note.Frames(); ++i) {
		loop.m_L[at] += note.m_L[i] * gain;
		loop.m_R[at] += note.m_R[i] * gain;
		if (++at == n) at = 0;
	}
}

namespace {

struct CBiquadCoefficients {
	float m_fW0;
	float m_fCos;
	float m_fAlpha;
};

// Keeps the cutoff between 10 Hz and 0.49 of the sample rate, below the half rate where sin(w0)
// would fall to zero and the filter would lose its width. q divides, so it must not be zero.
CBiquadCoefficients Prepare(float hz, float q) {
	const float w0 = 2.0f * kSynthPi * std::clamp(hz, 10.0f, kSynthRate * 0.49f) / kSynthRate;
	return {w0, std::cos(w0), std::sin(w0) / (2.0f * q)};
}

}  // namespace

// Changes the coefficients but not the stored samples, so a filter can be retuned in the middle of
// a signal. Dividing by a0 here spares Process that division on each sample.
void CBiquad::SetLowPass(float hz, float q) {
	const CBiquadCoefficients c = Prepare(hz, q);
	const float a0 = 1.0f + c.m_fAlpha;
	m_fB0 = (1.0f - c.m_fCos) * 0.5f / a0;
	m_fB1 = (1.0f - c.m_fCos) / a0;
	m_fB2 = m_fB0;
	m_fA1 = -2.0f * c.m_fCos / a0;
	m_fA2 = (1.0f - c.m_fAlpha) / a0;
}

void CBiquad::SetHighPass(float hz, float q) {
	const CBiquadCoefficients c = Prepare(hz, q);
	const float a0 = 1.0f + c.m_fAlpha;
	m_fB0 = (1.0f + c.m_fCos) * 0.5f / a0;
	m_fB1 = -(1.0f + c.m_fCos) / a0;
	m_fB2 = m_fB0;
	m_fA1 = -2.0f * c.m_fCos / a0;
	m_fA2 = (1.0f - c.m_fAlpha) / a0;
}

void CBiquad::SetBandPass(float hz, float q) {
	const CBiquadCoefficients c = Prepare(hz, q);
	const float a0 = 1.0f + c.m_fAlpha;
	m_fB0 = c.m_fAlpha / a0;
	m_fB1 = 0.0f;
	m_fB2 = -c.m_fAlpha / a0;
	m_fA1 = -2.0f * c.m_fCos / a0;
	m_fA2 = (1.0f - c.m_fAlpha) / a0;
}

float CBiquad::Process(float x) {
	const float y = m_fB0 * x + m_fB1 * m_fX1 + m_fB2 * m_fX2 - m_fA1 * m_fY1 - m_fA2 * m_fY2;
	// The older sample is overwritten first; the other order would lose it.
	m_fX2 = m_fX1;
	m_fX1 = x;
	m_fY2 = m_fY1;
	m_fY1 = y;
	return y;
}

float CSweepLowPass::Process(float x, float hz, float damping) {
	// Two passes per sample keep the filter stable up to a high cutoff.
	const float f = 2.0f * std::sin(kSynthPi * std::clamp(hz, 20.0f, 8000.0f) / (2.0f * kSynthRate));
	// Each pass advances half a sample, hence the doubled rate in the line above. At the 8000 Hz
	// limit f is about 0.56.
	for (int i = 0; i < 2; ++i) {
		m_fLow += f * m_fBand;
		const float high = x - m_fLow - damping * m_fBand;
		m_fBand += f * high;
	}
	return m_fLow;
}

float CSawOsc::Next(float hz) {
	const float dt = hz / kSynthRate;
	float value = 2.0f * m_fPhase - 1.0f;
	// Rounds off the jump from +1 to -1 within one step on either side of the wrap. At phase 0 the
	// raw value is -1 and the correction adds 1, giving 0, the middle of the jump; just before
	// phase 1 the raw +1 is likewise pulled down towards 0.
	if (m_fPhase < dt) {
		const float t = m_fPhase / dt;
		value -= t + t - t * t - 1.0f;
	} else if (m_fPhase > 1.0f - dt) {
		const float t = (m_fPhase - 1.0f) / dt;
		value -= t * t + t + t + 1.0f;
	}
	m_fPhase += dt;
	// One subtraction is enough while hz stays below the sample rate.
	if (m_fPhase >= 1.0f) m_fPhase -= 1.0f;
	return value;
}

// A roomSize from 0 to 1 gives a feedback from 0.7 to 0.98. It has to stay below 1, or the combs
// would grow without end instead of dying away.
CReverb::CReverb(float roomSize, float damping) : m_fFeedback(0.7f + 0.28f * roomSize), m_fDamping(0.4f * damping) {
	static const size_t kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
	static const size_t kPass[4] = {556, 441, 341, 225};
	const size_t spread = 23;
	for (int i = 0; i < 8; ++i) {
		m_CombL[i].m_Line.assign(kComb[i], 0.0f);
		m_CombR[i].m_Line.assign(kComb[i] + spread, 0.0f);
	}
	for (int i = 0; i < 4; ++i) {
		m_PassL[i].m_Line.assign(kPass[i], 0.0f);
		m_PassR[i].m_Line.assign(kPass[i] + spread, 0.0f);
	}
}

float CReverb::RunComb(CComb& comb, float in, float feedback, float damping) {
	const float out = comb.m_Line[comb.m_nPos];
	// A one-pole low pass inside the feedback loop: highs fade faster than lows with each trip
	// round the line.
	comb.m_fStore = out * (1.0f - damping) + comb.m_fStore * damping;
	comb.m_Line[comb.m_nPos] = in + comb.m_fStore * feedback;
	if (++comb.m_nPos == comb.m_Line.size()) comb.m_nPos = 0;
	return out;
}

float CReverb::RunAllPass(CAllPass& pass, float in) {
	const float buffered = pass.m_Line[pass.m_nPos];
	pass.m_Line[pass.m_nPos] = in + buffered * 0.5f;
	if (++pass.m_nPos == pass.m_Line.size()) pass.m_nPos = 0;
	return buffered - in;
}

void CReverb::Process(float in, float* outL, float* outR) {
	// The input is turned down because eight combs with strong feedback add up.
	const float x = in * 0.015f;
	float l = 0.0f, r = 0.0f;
	for (int i = 0; i < 8; ++i) {
		l += RunComb(m_CombL[i], x, m_fFeedback, m_fDamping);
		r += RunComb(m_CombR[i], x, m_fFeedback, m_fDamping);
	}
	for (int i = 0; i < 4; ++i) {
		l = RunAllPass(m_PassL[i], l);
		r = RunAllPass(m_PassR[i], r);
	}
	*outL = l;
	*outR = r;
}

// A line holds at least one frame, since Process reads it before testing for the end. The tone
// filters sit inside the loop, so each repeat comes back duller than the one before.
CPingPongDelay::CPingPongDelay(size_t frames, float feedback, float toneHz)
    : m_L(std::max<size_t>(frames, 1), 0.0f), m_R(std::max<size_t>(frames, 1), 0.0f), m_fFeedback(feedback) {
	m_ToneL.SetLowPass(toneHz, 0.707f);
	m_ToneR.SetLowPass(toneHz, 0.707f);
}

void CPingPongDelay::Process(float inL, float inR, float* outL, float* outR) {
	// Both lines are read before they are written, so a sample comes out exactly one line length
	// after it went in.
	const float dl = m_L[m_nPos];
	const float dr = m_R[m_nPos];
	// The input enters the left line only; the lines feed each other crosswise.
	m_L[m_nPos] = m_ToneL.Process((inL + inR) * 0.5f + dr * m_fFeedback);
	m_R[m_nPos] = m_ToneR.Process(dl * m_fFeedback);
	if (++m_nPos == m_L.size()) m_nPos = 0;
	*outL = dl;
	*outR = dr;
}

float PeakOf(const CStereoBuffer& buffer) { return std::max(PeakOf(buffer.m_L), PeakOf(buffer.m_R)); }

float PeakOf(const std::vector<float>& mono) {
	float peak = 0.0f;
	for (float s : mono) peak = std::max(peak, std::fabs(s));
	return peak;
}

void ScaleToPeak(std::vector<float>& samples, float peak) {
	// The floor avoids a division by zero; a silent buffer stays silent.
	const float loudest = std::max(PeakOf(samples), 1e-6f);
	for (float& s : samples) s *= peak / loudest;
}

void MixAt(std::vector<float>& out, const std::vector<float>& part, float seconds, float gain) {
	MixAtFrame(out, part, static_cast<size_t>(seconds * kSynthRate), gain);
}

void MixAtFrame(std::vector<float>& out, const std::vector<float>& part, size_t frame, float gain) {
	for (size_t i = 0; i < part.size() && frame + i < out.size(); ++i) out[frame + i] += part[i] * gain;
}

// decay and attack both divide the time, so they must be above zero, and start must not be
// negative. A start past the end adds nothing.
void AddPartial(std::vector<float>& out, float start, float hz, float decay, float gain, float attack) {
	const size_t first = static_cast<size_t>(start * kSynthRate);
	for (size_t i = first; i < out.size(); ++i) {
		const float t = static_cast<float>(i - first) / kSynthRate;
		out[i] += std::sin(2.0f * kSynthPi * hz * t) * std::exp(-t / decay) * gain * std::min(1.0f, t / attack);
	}
}

void HighPass(std::vector<float>& samples, float hz) {
	CBiquad filter;
	filter.SetHighPass(hz, 0.707f);
	for (float& s : samples) s = filter.Process(s);
}

void FadeOut(std::vector<float>& samples, float seconds) {
	const size_t fade = std::min(samples.size(), static_cast<size_t>(seconds * kSynthRate));
	for (size_t i = 0; i < fade; ++i) {
		const float t = static_cast<float>(i) / static_cast<float>(fade);
		samples[samples.size() - fade + i] *= 0.5f + 0.5f * std::cos(kSynthPi * t);
	}
	// The loop stops one step short of t = 1, so its last gain is slightly above zero.
	if (!samples.empty()) samples.back() = 0.0f;
}

namespace {

int16_t Quantise(float value, CSynthNoise& noise) {
	// The difference of two uniform numbers lies between -1 and 1 output steps, with values near 0
	// the likeliest.
	const float dither = noise.Unit() - noise.Unit();
	const float scaled = std::clamp(value, -1.0f, 1.0f) * 32767.0f + dither;
	// Clamped a second time because dither can push a full-scale sample past the 16-bit range.
	return static_cast<int16_t>(std::clamp(std::lround(scaled), -32767l, 32767l));
}

}  // namespace

std::vector<int16_t> ToPcm16(const std::vector<float>& mono) {
	std::vector<int16_t> out;
	out.reserve(mono.size());
	for (float s : mono) out.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
	return out;
}

std::vector<int16_t> ToPcm16Interleaved(const CStereoBuffer& stereo, uint32_t ditherSeed) {
	CSynthNoise noise(ditherSeed);
	std::vector<int16_t> out;
	out.reserve(stereo.Frames() * 2);
	for (size_t i = 0; i < stereo.Frames(); ++i) {
		// Both channels draw from one noise stream, so the order of these two calls decides the
		// output bytes.
		out.push_back(Quantise(stereo.m_L[i], noise));
		out.push_back(Quantise(stereo.m_R[i], noise));
	}
	return out;
}

bool WriteEffect(const std::string& root, const std::string& name, const std::vector<float>& mono) {
	return WriteWav(JoinPath(root, "Sound/" + name), ToPcm16(mono), 1, kSynthRate);
}

bool WriteMusic(const std::string& root, const std::string& name, const CStereoBuffer& stereo, uint32_t ditherSeed) {
	return WriteWav(JoinPath(root, "Sound/" + name), ToPcm16Interleaved(stereo, ditherSeed), 2, kSynthRate);
}
