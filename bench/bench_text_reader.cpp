// Tokens per second of the data-file reader (find a keyword, read every value
// after it) against a plain whitespace split of the same file.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_xfile_rates.h"
#include "data/TextReader.h"
#include "platform/FileSystem.h"

namespace {

// Times two loops over one generated stage file and prints the ratio of their rates. SDataFile
// writes the file and counts its tokens, and DataFile hands that same object to both benchmarks
// and to main. Both divide the same token count by their own time, so the ratio of the rates is a
// ratio of speeds. CRateReporter keeps the rates while the benchmarks run, so main asks for them
// afterwards.
constexpr int kObjects = 20000;

struct SDataFile {
	SDataFile() {
		m_Path = "/tmp/mg_bench_text_" + std::to_string(::getpid()) + ".txt";
		std::string text = "// a long stage\nGimmick{\n";
		for (int i = 0; i < kObjects; ++i) {
			// Each object adds ten tokens on a 40-wide grid; i = 41 stands at 1,0,1.
			text += "CBoard{ Xfile/Board.x " + std::to_string(i % 40) + ",0," + std::to_string(i / 40) +
			        " 0,90,0 1,1,1 //front Texture/Board.png 256 256 }\n";
		}
		text += "}end\n";
		std::ofstream(m_Path, std::ios::binary) << text;
		size_t tokens = 0;
		bool inToken = false;
		for (char c : text) {
			const bool space = c == ' ' || c == '\n';
			// A token is counted at its first character, where a non-space follows a space.
			tokens += !space && !inToken;
			inToken = !space;
		}
		m_nTokens = tokens;
	}
	~SDataFile() { std::remove(m_Path.c_str()); }
	std::string m_Path;
	size_t m_nTokens = 0;
};

// Built on first call, ahead of the timed loops, and deleted from disk at exit.
SDataFile& DataFile() {
	static SDataFile file;
	return file;
}

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void BM_PlainSplit(benchmark::State& state) {
	const SDataFile& file = DataFile();
	std::vector<uint8_t> bytes;
	for (auto _ : state) {
		ReadWholeFile(file.m_Path, &bytes);
		std::vector<std::string> tokens;
		size_t pos = 0;
		while (pos < bytes.size()) {
			while (pos < bytes.size() && IsSpace(bytes[pos])) ++pos;
			const size_t start = pos;
			while (pos < bytes.size() && !IsSpace(bytes[pos])) ++pos;
			// The file ends in a newline, so the last pass finds no token and must add none.
			if (pos > start) tokens.emplace_back(reinterpret_cast<const char*>(bytes.data()) + start, pos - start);
		}
		benchmark::DoNotOptimize(tokens.data());
	}
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * file.m_nTokens));
}

void BM_TextReader(benchmark::State& state) {
	const SDataFile& file = DataFile();
	CTextReader reader(nullptr);
	for (auto _ : state) {
		// Find is inside the loop because the plain split also pays for its file read.
		reader.Find(file.m_Path, "Gimmick{");
		while (reader.IsOpen()) {
			std::string value = reader.GetString();
			benchmark::DoNotOptimize(value.data());
		}
	}
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * file.m_nTokens));
}

BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextReader)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	CRateReporter reporter("items_per_second");
	benchmark::RunSpecifiedBenchmarks(&reporter);
	const double plain = reporter.Rate("BM_PlainSplit");
	const double reader = reporter.Rate("BM_TextReader");
	// A benchmark left out by a filter has rate 0, which would make the division meaningless.
	if (plain > 0.0 && reader > 0.0) {
		std::printf(
		    "data file of %zu tokens: the reader at %.1f M tokens/s, a plain split at %.1f M tokens/s: %.2fx the plain "
		    "split's speed\n",
		    DataFile().m_nTokens, reader / 1e6, plain / 1e6, reader / plain);
	}
	benchmark::Shutdown();
	return 0;
}
