/*
 * Builds a set of shader sources through the generators in both dialects and compares them as
 * plain text, with no GL context. EverySource pairs a printable name with a function that takes
 * the dialect, so each test can walk the same list and put the name in its failure message. Lines
 * and After do the splitting: the first two tests look at the opening lines, the last cuts off
 * each dialect's preamble and requires the rest to match.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/GLShaders.h"

// The shader text is written once for both dialects: these check what the
// dialect changes (the first lines) and that it changes nothing else. That
// the text builds is the device tests' part, on a real context.
namespace {

// A closing newline adds no extra entry, while blank lines inside the text are kept: "a\n\nb\n"
// gives three lines, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
	std::vector<std::string> lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);) lines.push_back(line);
	return lines;
}

// The text after the first n lines.
std::string After(const std::string& text, size_t n) {
	// Moves to just past the nth newline: "a\nb\n" with n = 1 leaves "b\n". Running out of
	// newlines yields an empty string.
	size_t at = 0;
	for (size_t i = 0; i < n && at != std::string::npos; ++i) {
		at = text.find('\n', at);
		if (at != std::string::npos) ++at;
	}
	return at == std::string::npos ? std::string() : text.substr(at);
}

struct SSource {
	const char* m_pName;
	std::function<std::string(EShaderDialect)> m_Make;
};

std::vector<SSource> EverySource() {
	const uint32_t lit = SCENE_LIGHTING | SCENE_NORMALIZE | SCENE_HAS_NORMAL | SCENE_TEXTURED;
	// Each light's kind sits two bits above the one before, so +2 and +4 set the second and third
	// lights, and the first keeps zero bits.
	const uint32_t threeLights = lit | SCENE_AMBIENT | 3u << kLightCountShift | KIND_SPOT << (kLightKindShift + 2) |
	                             KIND_DIRECTIONAL << (kLightKindShift + 4);
	auto scene = [](uint32_t key, bool flat, bool fragment) {
		// Captures by value, because the returned function runs after these parameters are gone.
		return [=](EShaderDialect dialect) {
			const SSceneLayout layout = SceneLayoutOf(key);
			return fragment ? SceneFragmentSource(dialect, key, layout, flat)
			                : SceneVertexSource(dialect, layout, flat);
		};
	};
	return {
	    {"plain scene vertex shader", scene(0, false, false)},
	    {"plain scene fragment shader", scene(0, false, true)},
	    {"lit scene vertex shader, flat constants", scene(threeLights, true, false)},
	    {"lit scene fragment shader, flat constants", scene(threeLights, true, true)},
	    {"lit scene fragment shader, uniform constants", scene(threeLights, false, true)},
	    {"screen vertex shader", ScreenVertexSource},
	    {"screen fragment shader", ScreenFragmentSource},
	};
}

TEST(GLShaders, TheDesktopTextBeginsWithItsVersionAndSetsNoPrecision) {
	for (const SSource& source : EverySource()) {
		const std::string text = source.m_Make(SHADER_DESKTOP);
		const std::vector<std::string> lines = Lines(text);
		// Must be an ASSERT: lines[0] below would be out of range on empty text.
		ASSERT_FALSE(lines.empty()) << source.m_pName;
		EXPECT_EQ(lines[0], "#version 330 core") << source.m_pName;
		EXPECT_EQ(text.find("precision"), std::string::npos) << source.m_pName;
		// Searching from index 1 skips the version line at the very start.
		EXPECT_EQ(text.find("#version", 1), std::string::npos) << source.m_pName << ": a second version line";
	}
}

TEST(GLShaders, TheEsTextBeginsWithItsVersionThenTheFloatPrecision) {
	for (const SSource& source : EverySource()) {
		const std::string text = source.m_Make(SHADER_ES);
		const std::vector<std::string> lines = Lines(text);
		ASSERT_GE(lines.size(), 2u) << source.m_pName;
		EXPECT_EQ(lines[0], "#version 300 es") << source.m_pName;
		EXPECT_EQ(lines[1], "precision highp float;") << source.m_pName;
		EXPECT_EQ(text.find("#version", 1), std::string::npos) << source.m_pName << ": a second version line";
	}
}

TEST(GLShaders, BothDialectsShareEverythingAfterTheirFirstLines) {
	const size_t desktopLines = Lines(ShaderPreamble(SHADER_DESKTOP)).size();
	const size_t esLines = Lines(ShaderPreamble(SHADER_ES)).size();
	for (const SSource& source : EverySource()) {
		const std::string desktop = source.m_Make(SHADER_DESKTOP);
		const std::string es = source.m_Make(SHADER_ES);
		// With position 0, rfind can match only at the start, making this a prefix test.
		EXPECT_EQ(desktop.rfind(ShaderPreamble(SHADER_DESKTOP), 0), 0u) << source.m_pName;
		EXPECT_EQ(es.rfind(ShaderPreamble(SHADER_ES), 0), 0u) << source.m_pName;
		const std::string body = After(desktop, desktopLines);
		// Two empty bodies would compare equal below and prove nothing.
		EXPECT_FALSE(body.empty()) << source.m_pName;
		EXPECT_EQ(After(es, esLines), body) << source.m_pName;
		// Only the preamble is the dialect's: no precision line hides further down.
		EXPECT_EQ(body.find("precision"), std::string::npos) << source.m_pName;
	}
}

}  // namespace
