#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "resource/WavReader.h"

// The generated sounds as the game reads them: format, length and level, and
// for the music the place where the loop runs from its end into its start.

namespace {

struct CLoadedWav {
	CWaveFormat m_Format;
	std::vector<std::vector<int>> m_Channels;

	size_t Frames() const { return m_Channels.empty() ? 0 : m_Channels[0].size(); }
	double Seconds() const { return static_cast<double>(Frames()) / m_Format.m_nSamplesPerSec; }
};

bool LoadWav(const std::string& relative, CLoadedWav* out) {
	WavReader reader;
	if (reader.Open(std::string(MG_CONTENT_DIR) + "/" + relative) != WavReader::kOk) return false;
	out->m_Format = *reader.GetFormat();
	std::vector<uint8_t> bytes(reader.GetDataSize());
	uint32_t got = 0;
	if (reader.Read(static_cast<uint32_t>(bytes.size()), bytes.data(), &got) != WavReader::kOk) return false;
	const int channels = out->m_Format.m_nChannels;
	if (out->m_Format.m_nBitsPerSample != 16 || channels < 1) return false;
	out->m_Channels.assign(static_cast<size_t>(channels), {});
	const size_t frames = got / (2u * static_cast<unsigned>(channels));
	for (size_t f = 0; f < frames; ++f) {
		for (int c = 0; c < channels; ++c) {
			const size_t at = (f * static_cast<size_t>(channels) + static_cast<size_t>(c)) * 2;
			out->m_Channels[static_cast<size_t>(c)].push_back(static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8)));
		}
	}
	return true;
}

double PeakDbfs(const CLoadedWav& wav) {
	int peak = 0;
	for (const auto& channel : wav.m_Channels)
		for (int s : channel) peak = std::max(peak, std::abs(s));
	return 20.0 * std::log10(std::max(1, peak) / 32768.0);
}

double Mean(const std::vector<int>& channel) {
	double sum = 0.0;
	for (int s : channel) sum += s;
	return sum / static_cast<double>(std::max<size_t>(1, channel.size())) / 32768.0;
}

// The given quantile of |x[i+1] - 2x[i] + x[i-1]| over the whole channel.
int CurvatureQuantile(const std::vector<int>& x, double quantile) {
	std::vector<int> curvature;
	curvature.reserve(x.size());
	for (size_t i = 1; i + 1 < x.size(); ++i) curvature.push_back(std::abs(x[i + 1] - 2 * x[i] + x[i - 1]));
	const size_t at = static_cast<size_t>(quantile * static_cast<double>(curvature.size() - 1));
	std::nth_element(curvature.begin(), curvature.begin() + static_cast<std::ptrdiff_t>(at), curvature.end());
	return curvature[at];
}

// The kinks where a looping channel runs from its last sample into its first:
// at the last sample and at the first.
std::pair<int, int> SeamKinks(const std::vector<int>& x) {
	const size_t n = x.size();
	return {std::abs(x[0] - 2 * x[n - 1] + x[n - 2]), std::abs(x[1] - 2 * x[0] + x[n - 1])};
}

struct CMusicCase {
	const char* m_pName;
};

class GeneratedMusic : public ::testing::TestWithParam<CMusicCase> {};

TEST_P(GeneratedMusic, IsStereoCdRateOfLoopLength) {
	CLoadedWav wav;
	ASSERT_TRUE(LoadWav(GetParam().m_pName, &wav));
	EXPECT_EQ(wav.m_Format.m_nFormatTag, WAVE_TAG_PCM);
	EXPECT_EQ(wav.m_Format.m_nChannels, 2);
	EXPECT_EQ(wav.m_Format.m_nSamplesPerSec, 44100u);
	EXPECT_GE(wav.Seconds(), 20.0);
	EXPECT_LE(wav.Seconds(), 40.0);
}

TEST_P(GeneratedMusic, SitsNearMinusThreeDbWithoutOffset) {
	CLoadedWav wav;
	ASSERT_TRUE(LoadWav(GetParam().m_pName, &wav));
	const double peak = PeakDbfs(wav);
	EXPECT_LE(peak, -2.0);
	EXPECT_GE(peak, -4.5);
	for (const auto& channel : wav.m_Channels) EXPECT_LT(std::fabs(Mean(channel)), 0.002);
}

// Played looping, sample N-1 is followed by sample 0. A cut tail or a note
// that stops at the end shows there as a kink far sharper than the music's
// own; and since the game starts the loop out of silence, sample 0 itself
// must be close to zero.
TEST_P(GeneratedMusic, LoopsWithoutAStepAndStartsFromNearSilence) {
	CLoadedWav wav;
	ASSERT_TRUE(LoadWav(GetParam().m_pName, &wav));
	ASSERT_GT(wav.Frames(), 1000u);
	for (size_t c = 0; c < wav.m_Channels.size(); ++c) {
		const std::vector<int>& x = wav.m_Channels[c];
		const int usual = CurvatureQuantile(x, 0.99);
		const auto [atEnd, atStart] = SeamKinks(x);
		EXPECT_LE(atEnd, usual) << "channel " << c;
		EXPECT_LE(atStart, usual) << "channel " << c;
		EXPECT_LE(std::abs(x[0]), 330) << "channel " << c << ": the first play would start with a click";
	}
}

// The title piece has no percussion: nothing in it changes faster than a bell
// stroke, so a sample far sharper than its sharpest tenth of a percent is a
// click, wherever in the file the loop was joined.
TEST(GeneratedTitleMusic, HasNoClickAnywhere) {
	CLoadedWav wav;
	ASSERT_TRUE(LoadWav("Sound/Title.wav", &wav));
	for (size_t c = 0; c < wav.m_Channels.size(); ++c) {
		const std::vector<int>& x = wav.m_Channels[c];
		const int sharp = CurvatureQuantile(x, 0.999);
		int worst = 0;
		size_t at = 0;
		for (size_t i = 1; i + 1 < x.size(); ++i) {
			const int curvature = std::abs(x[i + 1] - 2 * x[i] + x[i - 1]);
			if (curvature > worst) {
				worst = curvature;
				at = i;
			}
		}
		EXPECT_LE(worst, sharp * 5 / 2) << "channel " << c << " at frame " << at;
	}
}

INSTANTIATE_TEST_SUITE_P(
    Loops, GeneratedMusic, ::testing::Values(CMusicCase{"Sound/Title.wav"}, CMusicCase{"Sound/Game.wav"}),
    [](const auto& param) {
	    return std::string(param.param.m_pName).substr(6, std::string(param.param.m_pName).find('.') - 6);
    });

struct CEffectCase {
	const char* m_pName;
	double m_fMinSeconds;
	double m_fMaxSeconds;
};

class GeneratedEffect : public ::testing::TestWithParam<CEffectCase> {};

// The shot restarts every eleven frames on overlapping buffers and the
// landing plays once and stays at its end: both must begin and end in
// silence, or every start and every stop clicks.
TEST_P(GeneratedEffect, IsShortMonoStartingAndEndingSilent) {
	const CEffectCase& effect = GetParam();
	CLoadedWav wav;
	ASSERT_TRUE(LoadWav(effect.m_pName, &wav));
	EXPECT_EQ(wav.m_Format.m_nChannels, 1);
	EXPECT_EQ(wav.m_Format.m_nSamplesPerSec, 44100u);
	EXPECT_GE(wav.Seconds(), effect.m_fMinSeconds);
	EXPECT_LE(wav.Seconds(), effect.m_fMaxSeconds);
	ASSERT_GT(wav.Frames(), 10u);
	const std::vector<int>& x = wav.m_Channels[0];
	EXPECT_LE(std::abs(x.front()), 32);
	EXPECT_LE(std::abs(x.back()), 32);
	const double peak = PeakDbfs(wav);
	EXPECT_LE(peak, -2.0);
	EXPECT_GE(peak, -4.5);
	EXPECT_LT(std::fabs(Mean(x)), 0.002);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, GeneratedEffect,
    ::testing::Values(CEffectCase{"Sound/Land.wav", 0.2, 0.45}, CEffectCase{"Sound/Shot.wav", 0.15, 0.35},
                      CEffectCase{"Sound/DoorUnlock.wav", 0.05, 0.2}),
    [](const auto& param) {
	    return std::string(param.param.m_pName).substr(6, std::string(param.param.m_pName).find('.') - 6);
    });

INSTANTIATE_TEST_SUITE_P(
    MoverEffects, GeneratedEffect,
    ::testing::Values(CEffectCase{"Sound/KeyGet.wav", 0.5, 1.2}, CEffectCase{"Sound/ChestOpen.wav", 0.8, 1.6},
                      CEffectCase{"Sound/GoalFanfare.wav", 1.5, 3.0}, CEffectCase{"Sound/MoverRumble.wav", 0.6, 1.5}),
    [](const auto& param) {
	    return std::string(param.param.m_pName).substr(6, std::string(param.param.m_pName).find('.') - 6);
    });

INSTANTIATE_TEST_SUITE_P(
    WaterEffects, GeneratedEffect,
    ::testing::Values(CEffectCase{"Sound/Splash.wav", 0.4, 0.9}, CEffectCase{"Sound/Pour.wav", 1.2, 2.0}),
    [](const auto& param) {
	    return std::string(param.param.m_pName).substr(6, std::string(param.param.m_pName).find('.') - 6);
    });

// The loops a gimmick keeps playing while it works run from their last sample into their first without a
// kink or a step: mono, as every sound with a position, at the effects' level.
struct CLoopCase {
	const char* m_pName;
	double m_fMinSeconds;
	double m_fMaxSeconds;
};

class GeneratedLoop : public ::testing::TestWithParam<CLoopCase> {};

TEST_P(GeneratedLoop, IsMonoAndRunsFromItsEndIntoItsStartWithoutAStep) {
	CLoadedWav wav;
	ASSERT_TRUE(LoadWav(GetParam().m_pName, &wav));
	EXPECT_EQ(wav.m_Format.m_nChannels, 1);
	EXPECT_EQ(wav.m_Format.m_nSamplesPerSec, 44100u);
	EXPECT_GE(wav.Seconds(), GetParam().m_fMinSeconds);
	EXPECT_LE(wav.Seconds(), GetParam().m_fMaxSeconds);
	const double peak = PeakDbfs(wav);
	EXPECT_LE(peak, -2.0);
	EXPECT_GE(peak, -4.5);
	const std::vector<int>& x = wav.m_Channels[0];
	EXPECT_LT(std::fabs(Mean(x)), 0.002);
	const int usual = CurvatureQuantile(x, 0.99);
	const auto [atEnd, atStart] = SeamKinks(x);
	EXPECT_LE(atEnd, usual);
	EXPECT_LE(atStart, usual);
	EXPECT_LE(std::abs(x[0] - x[x.size() - 1]), std::abs(x[1] - x[0]) + usual) << "no step where it wraps";
}

INSTANTIATE_TEST_SUITE_P(
    Gimmicks, GeneratedLoop,
    ::testing::Values(CLoopCase{"Sound/DoorOpen.wav", 1.0, 4.0}, CLoopCase{"Sound/WheelCreak.wav", 1.5, 4.0}),
    [](const auto& param) {
	    return std::string(param.param.m_pName).substr(6, std::string(param.param.m_pName).find('.') - 6);
    });

}  // namespace
