#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Small float synthesiser for the generated music and effects. Everything is
// deterministic: the only randomness is CSynthNoise with an explicit seed.

constexpr int kSynthRate = 44100;
constexpr float kSynthPi = 3.14159265358979f;

class CSynthNoise {
public:
	explicit CSynthNoise(uint32_t seed) : m_nState(seed * 2654435761u + 0x9E3779B9u) {
		if (m_nState == 0) m_nState = 1;
	}
	uint32_t NextInt() {
		m_nState ^= m_nState << 13;
		m_nState ^= m_nState >> 17;
		m_nState ^= m_nState << 5;
		return m_nState;
	}
	// Uniform in [0, 1).
	float Unit() { return static_cast<float>(NextInt() >> 8) * (1.0f / 16777216.0f); }
	// Uniform in [-1, 1).
	float Signed() { return Unit() * 2.0f - 1.0f; }
	float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
	uint32_t m_nState;
};

float SynthMidiToHz(float note);
float SynthDbToGain(float db);

struct CStereoBuffer {
	std::vector<float> m_L;
	std::vector<float> m_R;

	explicit CStereoBuffer(size_t frames = 0) : m_L(frames, 0.0f), m_R(frames, 0.0f) {}
	size_t Frames() const { return m_L.size(); }
};

// Adds a mono note at frame start, wrapping round the end of the buffer, so
// that a note ringing past the end of a loop continues at its beginning.
// pan: -1 left .. +1 right (constant power).
void MixWrapped(CStereoBuffer& loop, const std::vector<float>& note, size_t start, float gain, float pan);
void MixWrapped(CStereoBuffer& loop, const CStereoBuffer& note, size_t start, float gain);

// RBJ biquad, direct form I.
class CBiquad {
public:
	void SetLowPass(float hz, float q);
	void SetHighPass(float hz, float q);
	void SetBandPass(float hz, float q);
	float Process(float x);

private:
	float m_fB0 = 1.0f, m_fB1 = 0.0f, m_fB2 = 0.0f, m_fA1 = 0.0f, m_fA2 = 0.0f;
	float m_fX1 = 0.0f, m_fX2 = 0.0f, m_fY1 = 0.0f, m_fY2 = 0.0f;
};

// Chamberlin state-variable low pass whose cutoff may change every sample.
class CSweepLowPass {
public:
	float Process(float x, float hz, float damping);

private:
	float m_fLow = 0.0f;
	float m_fBand = 0.0f;
};

// Band-limited sawtooth (polyBLEP).
class CSawOsc {
public:
	explicit CSawOsc(float phase = 0.0f) : m_fPhase(phase) {}
	float Next(float hz);

private:
	float m_fPhase;
};

// Stereo hall in the manner of the classic eight-comb, four-allpass design;
// the right channel's delay lines are a little longer for width.
class CReverb {
public:
	CReverb(float roomSize, float damping);
	void Process(float in, float* outL, float* outR);

private:
	struct CComb {
		std::vector<float> m_Line;
		size_t m_nPos = 0;
		float m_fStore = 0.0f;
	};
	struct CAllPass {
		std::vector<float> m_Line;
		size_t m_nPos = 0;
	};
	static float RunComb(CComb& comb, float in, float feedback, float damping);
	static float RunAllPass(CAllPass& pass, float in);

	CComb m_CombL[8], m_CombR[8];
	CAllPass m_PassL[4], m_PassR[4];
	float m_fFeedback;
	float m_fDamping;
};

// Ping-pong echo: the first repeat on the left, the next on the right.
class CPingPongDelay {
public:
	CPingPongDelay(size_t frames, float feedback, float toneHz);
	void Process(float inL, float inR, float* outL, float* outR);

private:
	std::vector<float> m_L, m_R;
	size_t m_nPos = 0;
	float m_fFeedback;
	CBiquad m_ToneL, m_ToneR;
};

// Runs a stateful stereo effect over a periodic signal several periods in a
// row and keeps the last one: the effect's tail from the earlier periods is
// then folded in, and the result continues from its end into its start.
template <class TEffect>
CStereoBuffer ProcessPeriodic(const CStereoBuffer& in, int passes, TEffect&& effect) {
	const size_t n = in.Frames();
	CStereoBuffer out(n);
	for (int pass = 0; pass < passes; ++pass) {
		const bool keep = pass == passes - 1;
		for (size_t i = 0; i < n; ++i) {
			float l = 0.0f, r = 0.0f;
			effect(in.m_L[i], in.m_R[i], &l, &r);
			if (keep) {
				out.m_L[i] = l;
				out.m_R[i] = r;
			}
		}
	}
	return out;
}

float PeakOf(const CStereoBuffer& buffer);
float PeakOf(const std::vector<float>& mono);

// The level every sound effect is brought to: -3 dBFS.
constexpr float kEffectPeak = 0.708f;
// Scales the samples so that the loudest stands at `peak`.
void ScaleToPeak(std::vector<float>& samples, float peak = kEffectPeak);
// Adds `part` times `gain` into `out` from `seconds` on, cut where `out` ends.
void MixAt(std::vector<float>& out, const std::vector<float>& part, float seconds, float gain);
void MixAtFrame(std::vector<float>& out, const std::vector<float>& part, size_t frame, float gain);
// Adds a sine partial from `start` seconds on that rises over `attack` seconds and decays with time
// constant `decay`: the ring of struck metal or wood.
void AddPartial(std::vector<float>& out, float start, float hz, float decay, float gain, float attack);

// Takes away the low rumble (and any offset) a mix of decaying partials and filtered noise leaves.
void HighPass(std::vector<float>& samples, float hz);
// A raised-cosine fade over the last `seconds`, down to an exact zero in the last sample.
void FadeOut(std::vector<float>& samples, float seconds);

// Float to 16-bit PCM, clamped to [-1, 1]. Effects are rounded, so that their
// silent ends are exact zeros; music gets triangular dither from the seed,
// which keeps quiet reverb tails from turning into grainy steps.
std::vector<int16_t> ToPcm16(const std::vector<float>& mono);
std::vector<int16_t> ToPcm16Interleaved(const CStereoBuffer& stereo, uint32_t ditherSeed);

// Writes a sound effect as root/Sound/name, mono 16-bit PCM at kSynthRate, where the game reads its
// sounds; false (with a line on standard error) when the file cannot be written.
bool WriteEffect(const std::string& root, const std::string& name, const std::vector<float>& mono);
// Writes music as root/Sound/name, stereo, dithered from the seed.
bool WriteMusic(const std::string& root, const std::string& name, const CStereoBuffer& stereo, uint32_t ditherSeed);
