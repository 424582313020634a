#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/Instruments.h"
#include "kit/Synth.h"

// The music is built as loops: every note is mixed in modulo the loop length
// (a note still ringing at the end continues at the start), and the echo and
// the hall run over the loop twice so their tails fold in as well. The file
// then plays on from its last sample into its first without a seam.

namespace {

struct CNote {
	float m_fBeat;    // start, in beats from the loop start
	int m_nPitch;     // MIDI note
	float m_fLength;  // in beats
};

struct CChord {
	int m_nRoot;               // MIDI note of the bass
	std::vector<int> m_Tones;  // pad voicing
};

// The three sends of a song: straight to the output, into the echo (which also
// feeds the hall), and into the hall alone.
struct CSongBus {
	CStereoBuffer m_Direct;
	CStereoBuffer m_Sends;  // left: echo send (mono), right: hall send (mono)

	explicit CSongBus(size_t frames) : m_Direct(frames), m_Sends(frames) {}

	void SendMono(const std::vector<float>& note, size_t at, float direct, float pan, float echo, float hall) {
		MixWrapped(m_Direct, note, at, direct, pan);
		AddSend(note, at, echo, hall);
	}
	void SendStereo(const CStereoBuffer& note, size_t at, float direct, float echo, float hall) {
		MixWrapped(m_Direct, note, at, direct);
		std::vector<float> mono(note.Frames());
		for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (note.m_L[i] + note.m_R[i]);
		AddSend(mono, at, echo, hall);
	}

private:
	void AddSend(const std::vector<float>& note, size_t at, float echo, float hall) {
		const size_t n = m_Sends.Frames();
		size_t pos = at % n;
		for (float s : note) {
			m_Sends.m_L[pos] += s * echo;
			m_Sends.m_R[pos] += s * hall;
			if (++pos == n) pos = 0;
		}
	}
};

struct CSongEffects {
	size_t m_nEchoFrames;
	float m_fEchoFeedback;
	float m_fEchoTone;
	float m_fRoomSize;
	float m_fDamping;
	float m_fHallLevel;
	float m_fDrive;  // saturation before the final level; higher is denser
};

// The game starts its music from the first sample, out of silence: the loop is
// turned (which keeps it periodic) so that it begins where both channels are
// close to zero and barely moving, a moment before the bar line.
CStereoBuffer StartAtQuietCrossing(const CStereoBuffer& mix) {
	const size_t n = mix.Frames();
	if (n < 2) return mix;
	const size_t reach = std::min<size_t>(8192, n / 2);
	size_t best = 0;
	float bestCost = 1e9f;
	for (size_t k = 0; k < 2 * reach; ++k) {
		const size_t i = (n - reach + k) % n;
		const size_t prev = (i + n - 1) % n;
		const float cost = 2.0f * (std::fabs(mix.m_L[i]) + std::fabs(mix.m_R[i])) +
		                   std::fabs(mix.m_L[i] - mix.m_L[prev]) + std::fabs(mix.m_R[i] - mix.m_R[prev]);
		if (cost < bestCost) {
			bestCost = cost;
			best = i;
		}
	}
	CStereoBuffer turned(n);
	for (size_t i = 0; i < n; ++i) {
		turned.m_L[i] = mix.m_L[(best + i) % n];
		turned.m_R[i] = mix.m_R[(best + i) % n];
	}
	return turned;
}

CStereoBuffer FinishSong(const CSongBus& bus, const CSongEffects& fx) {
	CPingPongDelay echo(fx.m_nEchoFrames, fx.m_fEchoFeedback, fx.m_fEchoTone);
	CReverb hall(fx.m_fRoomSize, fx.m_fDamping);
	const float hallLevel = fx.m_fHallLevel;
	CStereoBuffer wet = ProcessPeriodic(bus.m_Sends, 3, [&](float echoIn, float hallIn, float* outL, float* outR) {
		float el = 0.0f, er = 0.0f, hl = 0.0f, hr = 0.0f;
		echo.Process(echoIn, echoIn, &el, &er);
		hall.Process(hallIn + 0.35f * (el + er), &hl, &hr);
		*outL = el + hl * hallLevel;
		*outR = er + hr * hallLevel;
	});
	CStereoBuffer mix(bus.m_Direct.Frames());
	for (size_t i = 0; i < mix.Frames(); ++i) {
		mix.m_L[i] = bus.m_Direct.m_L[i] + wet.m_L[i];
		mix.m_R[i] = bus.m_Direct.m_R[i] + wet.m_R[i];
	}
	// Removing the mean of the whole loop keeps it periodic.
	for (std::vector<float>* channel : {&mix.m_L, &mix.m_R}) {
		double sum = 0.0;
		for (float s : *channel) sum += s;
		const float mean = static_cast<float>(sum / static_cast<double>(channel->size()));
		for (float& s : *channel) s -= mean;
	}
	// A gentle saturation tames the few bell attacks that stand above the mix,
	// so the level can sit higher without a single sample reaching full scale.
	const float peak = std::max(PeakOf(mix), 1e-6f);
	const float drive = fx.m_fDrive;
	const float norm = kEffectPeak / std::tanh(drive);
	for (std::vector<float>* channel : {&mix.m_L, &mix.m_R})
		for (float& s : *channel) s = std::tanh(drive * s / peak) * norm;
	return StartAtQuietCrossing(mix);
}

size_t BeatFrame(float when, size_t beatFrames) {
	return static_cast<size_t>(std::lround(when * static_cast<float>(beatFrames)));
}

float BeatsToSeconds(float beats, size_t beatFrames) { return beats * static_cast<float>(beatFrames) / kSynthRate; }

// Calm, mysterious and watery: slow pad chords in D minor, a glass bell tune
// with a long echo, a kalimba arpeggio and the odd bubble rising in the hall.
CStereoBuffer MakeTitleMusic() {
	const size_t beat = 36750;  // 72 beats a minute
	const int bars = 8;
	const size_t frames = beat * 4 * bars;
	CSongBus bus(frames);

	const CChord chords[bars] = {
	    {38, {50, 57, 60, 64, 65}},  // Dm9
	    {34, {46, 53, 57, 62}},      // Bbmaj7
	    {31, {43, 50, 53, 57, 58}},  // Gm9
	    {33, {45, 52, 55, 62}},      // A7sus4
	    {38, {50, 57, 62, 64, 65}},  // Dm(add9)
	    {39, {51, 55, 58, 62, 69}},  // Ebmaj7#11
	    {31, {43, 50, 52, 58}},      // Gm6
	    {33, {45, 52, 57, 61}},      // A
	};
	for (int bar = 0; bar < bars; ++bar) {
		const CChord& chord = chords[bar];
		const size_t at = BeatFrame(static_cast<float>(bar * 4), beat);
		const float hold = BeatsToSeconds(4.0f, beat) - 0.4f;
		for (size_t t = 0; t < chord.m_Tones.size(); ++t) {
			const uint32_t seed = static_cast<uint32_t>(bar * 16 + t + 1);
			const CStereoBuffer pad =
			    RenderPad(SynthMidiToHz(static_cast<float>(chord.m_Tones[t])), hold, 1.2f, 2.2f, 900.0f, seed);
			bus.SendStereo(pad, at, 0.085f, 0.0f, 0.3f);
		}
		const std::vector<float> bass = RenderSubBass(SynthMidiToHz(static_cast<float>(chord.m_nRoot)), hold, 1.0f);
		bus.SendMono(bass, at, 0.22f, 0.0f, 0.0f, 0.05f);

		// Kalimba arpeggio in eighths over the chord, one octave up.
		static const int kPattern[8] = {0, 2, 1, 3, 2, 4, 3, 1};
		for (int step = 0; step < 8; ++step) {
			const int tone = chord.m_Tones[static_cast<size_t>(kPattern[step]) % chord.m_Tones.size()] + 12;
			const float accent = (step % 2 == 0) ? 1.0f : 0.7f;
			const std::vector<float> pluck = RenderKalimba(SynthMidiToHz(static_cast<float>(tone)), 0.35f);
			const size_t stepAt = at + BeatFrame(0.5f * static_cast<float>(step), beat);
			bus.SendMono(pluck, stepAt, 0.07f * accent, (step % 2 == 0) ? -0.45f : 0.45f, 0.03f, 0.25f);
		}
	}

	const CNote tune[] = {
	    {0.0f, 69, 1.5f},  {1.5f, 74, 0.5f},  {2.0f, 76, 2.0f},  {4.0f, 77, 1.5f},  {5.5f, 76, 0.5f},
	    {6.0f, 74, 1.0f},  {7.0f, 69, 1.0f},  {8.0f, 70, 1.5f},  {9.5f, 69, 0.5f},  {10.0f, 67, 1.0f},
	    {11.0f, 74, 1.0f}, {12.0f, 76, 1.5f}, {13.5f, 74, 0.5f}, {14.0f, 73, 2.0f}, {16.0f, 74, 1.0f},
	    {17.0f, 77, 1.0f}, {18.0f, 81, 2.0f}, {20.0f, 79, 1.5f}, {21.5f, 77, 0.5f}, {22.0f, 81, 1.0f},
	    {23.0f, 70, 1.0f}, {24.0f, 76, 1.0f}, {25.0f, 74, 1.0f}, {26.0f, 70, 2.0f}, {28.0f, 69, 2.0f},
	    {30.0f, 73, 1.0f}, {31.0f, 76, 1.0f},
	};
	uint32_t seed = 100;
	for (const CNote& note : tune) {
		const std::vector<float> bell =
		    RenderBell(SynthMidiToHz(static_cast<float>(note.m_nPitch)), 0.9f + 0.25f * note.m_fLength, ++seed);
		bus.SendMono(bell, BeatFrame(note.m_fBeat, beat), 0.16f, 0.1f, 0.22f, 0.35f);
	}

	// Bubbles drifting up in the distance, at places of their own.
	CSynthNoise drift(7);
	for (int i = 0; i < 14; ++i) {
		const float when = drift.Range(0.0f, 32.0f);
		const std::vector<float> bubble =
		    RenderBubble(drift.Range(700.0f, 1500.0f), drift.Range(8.0f, 20.0f), drift.Range(0.03f, 0.06f));
		bus.SendMono(bubble, BeatFrame(when, beat), 0.05f, drift.Signed() * 0.8f, 0.12f, 0.4f);
	}

	return FinishSong(bus, {BeatFrame(0.75f, beat), 0.42f, 3200.0f, 0.86f, 0.45f, 1.0f, 0.9f});
}

// Exploration: a little faster, with a soft kick, shaker and a splash on the
// back beat, a plucked bass line and a kalimba tune over A minor.
CStereoBuffer MakeGameMusic() {
	const size_t beat = 26460;  // 100 beats a minute
	const int bars = 16;
	const size_t frames = beat * 4 * static_cast<size_t>(bars);
	CSongBus bus(frames);

	const CChord chords[bars] = {
	    {33, {57, 60, 64, 67}},  // Am7
	    {29, {57, 60, 64, 65}},  // Fmaj7
	    {36, {55, 60, 64, 67}},  // C
	    {31, {55, 59, 62, 67}},  // G
	    {33, {57, 60, 64, 67}},  // Am7
	    {29, {57, 60, 64, 65}},  // Fmaj7
	    {26, {57, 60, 62, 65}},  // Dm7
	    {28, {56, 59, 64, 68}},  // E
	    {29, {57, 60, 64, 65}},  // Fmaj7
	    {31, {55, 59, 62, 67}},  // G
	    {28, {55, 59, 64, 67}},  // Em7
	    {33, {57, 60, 64, 67}},  // Am7
	    {26, {57, 60, 62, 65}},  // Dm7
	    {31, {55, 59, 62, 65}},  // G7
	    {29, {57, 60, 64, 65}},  // Fmaj7
	    {28, {56, 59, 62, 64}},  // E7
	};
	const std::vector<float> kick = RenderKick(80.0f);
	for (int bar = 0; bar < bars; ++bar) {
		const CChord& chord = chords[bar];
		const size_t at = BeatFrame(static_cast<float>(bar * 4), beat);
		const float hold = BeatsToSeconds(4.0f, beat) - 0.3f;
		for (size_t t = 0; t < chord.m_Tones.size(); ++t) {
			const uint32_t seed = static_cast<uint32_t>(500 + bar * 16 + t);
			const CStereoBuffer pad =
			    RenderPad(SynthMidiToHz(static_cast<float>(chord.m_Tones[t])), hold, 0.5f, 1.2f, 1400.0f, seed);
			bus.SendStereo(pad, at, 0.065f, 0.0f, 0.2f);
		}

		// Bass: root, root, fifth, octave, in a pushed rhythm.
		static const float kBassBeat[5] = {0.0f, 1.5f, 2.0f, 3.0f, 3.5f};
		static const int kBassStep[5] = {0, 0, 7, 12, 7};
		static const float kBassLength[5] = {1.2f, 0.4f, 0.9f, 0.4f, 0.4f};
		for (int n = 0; n < 5; ++n) {
			const float hz = SynthMidiToHz(static_cast<float>(chord.m_nRoot + 12 + kBassStep[n]));
			const std::vector<float> bass =
			    RenderPluckBass(hz, BeatsToSeconds(kBassLength[n], beat), static_cast<uint32_t>(900 + bar * 8 + n));
			bus.SendMono(bass, at + BeatFrame(kBassBeat[n], beat), 0.17f, 0.0f, 0.0f, 0.03f);
		}

		// Drums; the last bar of each eight leaves the kick out for a breath.
		const bool breath = bar % 8 == 7;
		if (!breath) {
			bus.SendMono(kick, at, 0.3f, 0.0f, 0.0f, 0.02f);
			bus.SendMono(kick, at + BeatFrame(2.0f, beat), 0.27f, 0.0f, 0.0f, 0.02f);
			if (bar % 2 == 1) bus.SendMono(kick, at + BeatFrame(2.5f, beat), 0.18f, 0.0f, 0.0f, 0.02f);
		}
		for (int back = 1; back <= 3; back += 2) {
			const std::vector<float> snare = RenderSplashSnare(static_cast<uint32_t>(1300 + bar * 4 + back));
			bus.SendMono(snare, at + BeatFrame(static_cast<float>(back), beat), 0.2f, 0.1f, 0.0f, 0.25f);
		}
		for (int step = 0; step < 16; ++step) {
			const bool offBeat = step % 4 == 2;
			const float level = offBeat ? 0.3f : (step % 2 == 0 ? 0.13f : 0.09f);
			const std::vector<float> shaker =
			    RenderShaker(offBeat ? 0.045f : 0.025f, 6500.0f, static_cast<uint32_t>(2000 + bar * 16 + step));
			bus.SendMono(shaker, at + BeatFrame(0.25f * static_cast<float>(step), beat), level, 0.3f, 0.0f, 0.06f);
		}

		// Sixteenth arpeggio, high and quiet, bounced by the echo.
		static const int kArp[8] = {0, 1, 2, 3, 2, 1, 3, 2};
		for (int step = 0; step < 16; ++step) {
			if (step % 8 == 7) continue;
			const int tone = chord.m_Tones[static_cast<size_t>(kArp[step % 8]) % chord.m_Tones.size()] + 12;
			const std::vector<float> pluck = RenderKalimba(SynthMidiToHz(static_cast<float>(tone)), 0.18f);
			bus.SendMono(pluck, at + BeatFrame(0.25f * static_cast<float>(step), beat), 0.035f, 0.2f, 0.08f, 0.1f);
		}
	}

	// The tune: a question in the first eight bars, an answer in the second.
	const CNote tune[] = {
	    {0.0f, 76, 1.0f},  {1.0f, 72, 0.5f},  {1.5f, 74, 0.5f},  {2.0f, 76, 1.5f},  {3.5f, 79, 0.5f},
	    {4.0f, 77, 1.5f},  {5.5f, 76, 0.5f},  {6.0f, 72, 2.0f},  {8.0f, 72, 1.0f},  {9.0f, 74, 0.5f},
	    {9.5f, 76, 0.5f},  {10.0f, 79, 1.5f}, {11.5f, 76, 0.5f}, {12.0f, 74, 1.5f}, {13.5f, 71, 0.5f},
	    {14.0f, 67, 2.0f}, {16.0f, 76, 1.0f}, {17.0f, 81, 1.0f}, {18.0f, 79, 0.5f}, {18.5f, 76, 0.5f},
	    {19.0f, 72, 1.0f}, {20.0f, 77, 1.0f}, {21.0f, 76, 0.5f}, {21.5f, 72, 0.5f}, {22.0f, 69, 2.0f},
	    {24.0f, 74, 1.0f}, {25.0f, 77, 1.0f}, {26.0f, 81, 1.0f}, {27.0f, 77, 1.0f}, {28.0f, 76, 1.5f},
	    {29.5f, 74, 0.5f}, {30.0f, 71, 1.0f}, {31.0f, 68, 1.0f}, {32.0f, 72, 1.0f}, {33.0f, 69, 0.5f},
	    {33.5f, 72, 0.5f}, {34.0f, 77, 2.0f}, {36.0f, 79, 1.0f}, {37.0f, 74, 0.5f}, {37.5f, 79, 0.5f},
	    {38.0f, 83, 2.0f}, {40.0f, 83, 1.0f}, {41.0f, 79, 0.5f}, {41.5f, 76, 0.5f}, {42.0f, 71, 2.0f},
	    {44.0f, 72, 1.0f}, {45.0f, 76, 1.0f}, {46.0f, 81, 1.5f}, {47.5f, 79, 0.5f}, {48.0f, 77, 1.5f},
	    {49.5f, 76, 0.5f}, {50.0f, 74, 1.0f}, {51.0f, 69, 1.0f}, {52.0f, 71, 1.0f}, {53.0f, 74, 1.0f},
	    {54.0f, 77, 1.0f}, {55.0f, 79, 1.0f}, {56.0f, 81, 1.5f}, {57.5f, 77, 0.5f}, {58.0f, 76, 1.0f},
	    {59.0f, 72, 1.0f}, {60.0f, 71, 2.0f}, {62.0f, 68, 1.0f}, {63.0f, 71, 1.0f},
	};
	for (const CNote& note : tune) {
		const float hz = SynthMidiToHz(static_cast<float>(note.m_nPitch));
		const std::vector<float> lead = RenderKalimba(hz, 0.45f + 0.15f * note.m_fLength);
		bus.SendMono(lead, BeatFrame(note.m_fBeat, beat), 0.3f, 0.05f, 0.12f, 0.22f);
	}
	// A bell doubles the first note of every bar of the answer, an octave up.
	uint32_t seed = 3000;
	for (const CNote& note : tune) {
		if (note.m_fBeat < 32.0f || std::fmod(note.m_fBeat, 4.0f) != 0.0f) continue;
		const std::vector<float> bell = RenderBell(SynthMidiToHz(static_cast<float>(note.m_nPitch + 12)), 0.8f, ++seed);
		bus.SendMono(bell, BeatFrame(note.m_fBeat, beat), 0.05f, -0.2f, 0.12f, 0.25f);
	}

	return FinishSong(bus, {BeatFrame(0.75f, beat), 0.35f, 3800.0f, 0.7f, 0.5f, 0.9f, 1.3f});
}

// The body of water meeting the floor: a low thump, one big plop and a few
// droplets falling back.
std::vector<float> MakeLandSound() {
	std::vector<float> out(static_cast<size_t>(0.32f * kSynthRate));
	CSynthNoise noise(41);
	float phase = 0.0f;
	CBiquad splash;
	splash.SetBandPass(1700.0f, 0.7f);
	for (size_t i = 0; i < out.size(); ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		const float attack = std::min(1.0f, t / 0.002f);
		const float thump = std::sin(2.0f * kSynthPi * phase) * std::exp(-t / 0.05f) * attack;
		phase += (55.0f + 70.0f * std::exp(-t / 0.025f)) / kSynthRate;
		const float hiss = splash.Process(noise.Signed()) * std::min(1.0f, t / 0.004f) * std::exp(-t / 0.045f);
		out[i] = 0.55f * thump + 0.9f * hiss;
	}
	MixAt(out, RenderBubble(240.0f, 9.0f, 0.055f), 0.006f, 0.8f);
	static const float kDroplets[][4] = {
	    // start, pitch, rise, gain
	    {0.045f, 1350.0f, 14.0f, 0.28f}, {0.085f, 1900.0f, 18.0f, 0.22f}, {0.12f, 1150.0f, 12.0f, 0.2f},
	    {0.165f, 2300.0f, 20.0f, 0.14f}, {0.205f, 1600.0f, 16.0f, 0.1f},
	};
	for (const auto& drop : kDroplets) MixAt(out, RenderBubble(drop[1], drop[2], 0.018f), drop[0], drop[3]);
	HighPass(out, 35.0f);
	FadeOut(out, 0.04f);
	ScaleToPeak(out);
	return out;
}

// A squirt of water: a hissing stream whose pitch falls as the jet leaves the
// arm, wobbling like water does, with a bubble or two. Its attack is soft and
// its end silent, so that it can restart on top of itself.
std::vector<float> MakeShotSound() {
	std::vector<float> out(static_cast<size_t>(0.25f * kSynthRate));
	CSynthNoise noise(53);
	CSynthNoise wobbleNoise(59);
	CBiquad stream, body, wobble;
	body.SetLowPass(700.0f, 0.8f);
	wobble.SetLowPass(35.0f, 0.7f);
	float wobbleLevel = 0.0f;
	for (size_t i = 0; i < out.size(); ++i) {
		const float t = static_cast<float>(i) / kSynthRate;
		if (i % 32 == 0) stream.SetBandPass(1300.0f + 1700.0f * std::exp(-t / 0.07f), 1.4f);
		const float n = noise.Signed();
		wobbleLevel = wobble.Process(wobbleNoise.Signed());
		const float gurgle = std::clamp(1.0f + 6.0f * wobbleLevel, 0.3f, 1.7f);
		float env = std::min(1.0f, t / 0.008f);
		if (t > 0.09f) env *= std::exp(-(t - 0.09f) / 0.05f);
		const float pssh = n * std::exp(-t / 0.012f) * 0.25f;
		out[i] = (stream.Process(n) * 1.6f + body.Process(n) * 0.6f) * gurgle * env + pssh * std::min(1.0f, t / 0.002f);
	}
	MixAt(out, RenderBubble(950.0f, 14.0f, 0.025f), 0.02f, 0.25f);
	MixAt(out, RenderBubble(1350.0f, 18.0f, 0.02f), 0.1f, 0.18f);
	HighPass(out, 60.0f);
	FadeOut(out, 0.05f);
	ScaleToPeak(out);
	return out;
}

}  // namespace

void GenerateSounds(const std::string& root) {
	WriteMusic(root, "Title.wav", MakeTitleMusic(), 11);
	WriteMusic(root, "Game.wav", MakeGameMusic(), 12);
	WriteEffect(root, "Land.wav", MakeLandSound());
	WriteEffect(root, "Shot.wav", MakeShotSound());
}
