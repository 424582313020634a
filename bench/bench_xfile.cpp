// Read time of a 20 000-face mesh file, text and binary, against reading the
// same bytes from disk. Prints how many times longer reading the mesh takes,
// then the cold load of each stage.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_xfile_rates.h"
#include "platform/FileSystem.h"
#include "resource/XFile.h"

namespace {

// Builds one grid mesh in memory, writes it as a text and a binary file, and times loading each
// against reading its bytes. MakeGrid feeds TextFile and BinaryFile, and SFiles keeps the two
// results on disk for as long as the process runs. The benchmarks get their paths from Files, so
// the files exist before a timed loop starts. main compares the rates once the runs are over, then
// starts child processes for the cold loads.
constexpr int kGrid = 100;  // 100 x 100 quads, two faces each
constexpr int kColdLoadRuns = 3;

struct SGrid {
	std::vector<float> m_Positions;
	std::vector<float> m_TexCoords;
	std::vector<uint32_t> m_Faces;  // three corners each
};

// Gives 101 x 101 = 10201 vertices, row by row along x, and 100 x 100 x 2 = 20000 faces. The
// vertex order matters, since the face indices are computed from it.
SGrid MakeGrid() {
	SGrid grid;
	for (int z = 0; z <= kGrid; ++z) {
		for (int x = 0; x <= kGrid; ++x) {
			// The remainder gives five heights from 0 to 0.2, so the surface is not flat: x = 1, z
			// = 0 gives 7 % 5 = 2, a height of 0.1.
			grid.m_Positions.insert(grid.m_Positions.end(),
			                        {x * 0.5f, 0.05f * static_cast<float>((x * 7 + z * 3) % 5), z * 0.5f});
			grid.m_TexCoords.insert(grid.m_TexCoords.end(),
			                        {x / static_cast<float>(kGrid), z / static_cast<float>(kGrid)});
		}
	}
	for (int z = 0; z < kGrid; ++z) {
		for (int x = 0; x < kGrid; ++x) {
			// A row holds kGrid + 1 vertices, one more than its quads. For x = 2, z = 1 the
			// corners are a = 103, b = 104, c = 204 and d = 205.
			const uint32_t a = z * (kGrid + 1) + x;
			const uint32_t b = a + 1;
			const uint32_t c = a + kGrid + 1;
			const uint32_t d = c + 1;
			// Both triangles share the edge from b to c and wind the same way, so they face the
			// same side.
			grid.m_Faces.insert(grid.m_Faces.end(), {a, c, b, b, c, d});
		}
	}
	return grid;
}

std::string TextFile(const SGrid& grid) {
	std::string out = "xof 0303txt 0032\nMesh Grid {\n";
	const size_t vertices = grid.m_Positions.size() / 3;
	const size_t faces = grid.m_Faces.size() / 3;
	char line[128];
	out += std::to_string(vertices) + ";\n";
	for (size_t i = 0; i < vertices; ++i) {
		// An entry ends in ";," while another follows and in ";;" when it is the last, and the
		// counts written ahead of each list must agree with the entries.
		std::snprintf(line, sizeof(line), "%f;%f;%f;%s\n", grid.m_Positions[i * 3], grid.m_Positions[i * 3 + 1],
		              grid.m_Positions[i * 3 + 2], i + 1 < vertices ? "," : ";");
		out += line;
	}
	out += std::to_string(faces) + ";\n";
	for (size_t f = 0; f < faces; ++f) {
		std::snprintf(line, sizeof(line), "3;%u,%u,%u;%s\n", grid.m_Faces[f * 3], grid.m_Faces[f * 3 + 1],
		              grid.m_Faces[f * 3 + 2], f + 1 < faces ? "," : ";");
		out += line;
	}
	// One upward normal serves the whole mesh, so each face names normal 0 three times.
	out += "MeshNormals {\n1;\n0.000000;1.000000;0.000000;;\n" + std::to_string(faces) + ";\n";
	for (size_t f = 0; f < faces; ++f) out += f + 1 < faces ? "3;0,0,0;,\n" : "3;0,0,0;;\n";
	out += "}\nMeshTextureCoords {\n" + std::to_string(vertices) + ";\n";
	for (size_t i = 0; i < vertices; ++i) {
		std::snprintf(line, sizeof(line), "%f;%f;%s\n", grid.m_TexCoords[i * 2], grid.m_TexCoords[i * 2 + 1],
		              i + 1 < vertices ? "," : ";");
		out += line;
	}
	out += "}\nMeshMaterialList {\n1;\n1;\n0;;\nMaterial {\n0.6;0.6;0.6;1.0;;\n8.0;\n0.0;0.0;0.0;;\n0.15;0.15;0.15;;\n";
	// The four braces close the texture name, the material, the material list and the mesh, in
	// that order.
	out += "TextureFilename {\n\"stone.png\";\n}\n}\n}\n}\n";
	return out;
}

// Appends tokens to a byte string that starts with the 16-character header. Numbers are copied as
// they lie in memory, so the file takes the byte order of the machine.
struct CBinary {
	std::string m_Bytes = "xof 0303bin 0032";
	void U16(uint16_t v) { m_Bytes.append(reinterpret_cast<const char*>(&v), 2); }
	void U32(uint32_t v) { m_Bytes.append(reinterpret_cast<const char*>(&v), 4); }
	// The length goes before the characters and no terminator is written: "Mesh" takes 2 + 4 + 4 =
	// 10 bytes.
	void Name(const char* name) {
		U16(1);
		U32(static_cast<uint32_t>(std::strlen(name)));
		m_Bytes += name;
	}
	// The count is in values, not bytes, and one marker covers the whole list.
	void Ints(const std::vector<uint32_t>& values) {
		U16(6);
		U32(static_cast<uint32_t>(values.size()));
		m_Bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * 4);
	}
	void Floats(const std::vector<float>& values) {
		U16(7);
		U32(static_cast<uint32_t>(values.size()));
		m_Bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * 4);
	}
};

// Writes the same geometry as TextFile in the same order, but its material has no texture name.
// Each 0x0a after a name needs a matching 0x0b.
std::string BinaryFile(const SGrid& grid) {
	CBinary b;
	const uint32_t vertices = static_cast<uint32_t>(grid.m_Positions.size() / 3);
	const uint32_t faces = static_cast<uint32_t>(grid.m_Faces.size() / 3);
	std::vector<uint32_t> faceList;
	std::vector<uint32_t> normalFaces;
	for (uint32_t f = 0; f < faces; ++f) {
		// Each face carries its corner count, so the list holds 4 x 20000 = 80000 integers.
		faceList.insert(faceList.end(), {3, grid.m_Faces[f * 3], grid.m_Faces[f * 3 + 1], grid.m_Faces[f * 3 + 2]});
		normalFaces.insert(normalFaces.end(), {3, 0, 0, 0});
	}
	b.Name("Mesh");
	b.Name("Grid");
	b.U16(0x0a);
	// The braces make a list of one element holding the count, not a list of that length.
	b.Ints({vertices});
	b.Floats(grid.m_Positions);
	b.Ints({faces});
	b.Ints(faceList);
	b.Name("MeshNormals");
	b.U16(0x0a);
	b.Ints({1});
	b.Floats({0, 1, 0});
	b.Ints({faces});
	b.Ints(normalFaces);
	b.U16(0x0b);
	b.Name("MeshTextureCoords");
	b.U16(0x0a);
	b.Ints({vertices});
	b.Floats(grid.m_TexCoords);
	b.U16(0x0b);
	b.Name("MeshMaterialList");
	b.U16(0x0a);
	b.Ints({1, 1, 0});
	b.Name("Material");
	b.U16(0x0a);
	// The eleven floats follow the text form: four of colour, the power 8.0, then two groups of
	// three.
	b.Floats({0.6f, 0.6f, 0.6f, 1.0f, 8.0f, 0, 0, 0, 0.15f, 0.15f, 0.15f});
	b.U16(0x0b);
	b.U16(0x0b);
	b.U16(0x0b);
	return b.m_Bytes;
}

struct SFiles {
	SFiles() {
		const SGrid grid = MakeGrid();
		const std::string base = "/tmp/mg_bench_xfile_" + std::to_string(::getpid());
		m_Text = base + ".txt.x";
		m_Binary = base + ".bin.x";
		// The temporary stream closes at the end of the statement, so the file is complete before
		// anything reads it.
		std::ofstream(m_Text, std::ios::binary) << TextFile(grid);
		std::ofstream(m_Binary, std::ios::binary) << BinaryFile(grid);
	}
	~SFiles() {
		std::remove(m_Text.c_str());
		std::remove(m_Binary.c_str());
	}
	std::string m_Text;
	std::string m_Binary;
};

SFiles& Files() {
	static SFiles files;
	return files;
}

void PlainRead(benchmark::State& state, const std::string& path) {
	std::vector<uint8_t> bytes;
	for (auto _ : state) {
		ReadWholeFile(path, &bytes);
		benchmark::DoNotOptimize(bytes.data());
	}
	// The buffer still holds the last read, so its size is the file's size.
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void ReadMesh(benchmark::State& state, const std::string& path) {
	CXFileMesh mesh;
	std::string error;
	for (auto _ : state) {
		// A refused file ends the run with the reader's reason, so a failed load is not reported
		// as a fast one.
		if (!LoadXFile(path, &mesh, &error)) state.SkipWithError(error.c_str());
		benchmark::DoNotOptimize(mesh.m_Geometry.m_Indices.data());
	}
	std::vector<uint8_t> bytes;
	// Read again after timing, just for the size. Counting file bytes here as PlainRead does makes
	// the two rates comparable.
	ReadWholeFile(path, &bytes);
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
	state.counters["faces"] = mesh.m_Geometry.GetNumFaces();
}

void BM_PlainReadText(benchmark::State& state) { PlainRead(state, Files().m_Text); }
void BM_ReadMeshText(benchmark::State& state) { ReadMesh(state, Files().m_Text); }
void BM_PlainReadBinary(benchmark::State& state) { PlainRead(state, Files().m_Binary); }
void BM_ReadMeshBinary(benchmark::State& state) { ReadMesh(state, Files().m_Binary); }

BENCHMARK(BM_PlainReadText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadMeshText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainReadBinary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadMeshBinary)->Unit(benchmark::kMicrosecond);

// The cold load of each stage (every mesh, texture and sound of its stage
// file, each in a fresh process, the best of three) through the frame
// benchmark's child run, when that benchmark was built beside this one.
void PrintColdLoads() {
	// Looks beside the running program itself, so the current folder does not matter.
	const std::filesystem::path frames = std::filesystem::canonical("/proc/self/exe").parent_path() / "bench_frames";
	if (!std::filesystem::exists(frames)) {
		std::printf("cold loads: bench_frames was not built (configure with -DMORROWGATE_TESTS=ON)\n");
		return;
	}
	for (const char* name : {"Title", "Stage1", "Stage2"}) {
		double best = -1.0;
		for (int i = 0; i < kColdLoadRuns; ++i) {
			// The child runs from the content folder, and its error output is dropped so that it
			// does not mix with the results.
			const std::string line =
			    std::string("cd '") + MG_CONTENT_DIR + "' && '" + frames.string() + "' --load " + name + " 2>/dev/null";
			FILE* pipe = popen(line.c_str(), "r");
			if (!pipe) continue;
			double ms = -1.0;
			char text[256];
			while (std::fgets(text, sizeof(text), pipe)) {
				double value = 0.0;
				// A line that does not start with a number leaves the earlier value alone.
				if (std::sscanf(text, "%lf", &value) == 1) ms = value;  // the last line is the time
			}
			// Waits for the child to end, so that one load does not overlap the next.
			pclose(pipe);
			// A run without a time stays at -1 and is passed over; 900, 850 and 870 give 850. If
			// no run gives a time, -1.0 is printed.
			if (ms >= 0.0 && (best < 0.0 || ms < best)) best = ms;
		}
		std::printf("cold load of Data/%s.txt: %.1f ms\n", name, best);
	}
}

}  // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	CRateReporter reporter("bytes_per_second");
	benchmark::RunSpecifiedBenchmarks(&reporter);
	// These names must match the registered benchmarks, because Rate looks them up by text and
	// gives 0 for an unknown one.
	const struct {
		const char* m_Form;
		const char* m_Plain;
		const char* m_Mesh;
	} forms[] = {{"text", "BM_PlainReadText", "BM_ReadMeshText"},
	             {"binary", "BM_PlainReadBinary", "BM_ReadMeshBinary"}};
	for (const auto& form : forms) {
		const double plain = reporter.Rate(form.m_Plain);
		const double mesh = reporter.Rate(form.m_Mesh);
		if (plain > 0.0 && mesh > 0.0) {
			// Both rates cover the same bytes, so plain over mesh is the ratio of times: 2000 MB/s
			// against 100 MB/s prints 20.0x.
			std::printf(
			    "20000-face %s mesh: read as a mesh at %.1f MB/s, as plain bytes at %.1f MB/s: %.1fx the plain read "
			    "time\n",
			    form.m_Form, mesh / 1e6, plain / 1e6, plain / mesh);
		}
	}
	PrintColdLoads();
	benchmark::Shutdown();
	return 0;
}
