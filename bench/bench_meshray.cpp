// Rays per second against a 1 000-face mesh, against a baseline that only
// walks the same triangles' corners (the memory traffic of the query).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/Random.h"
#include "bench_xfile_rates.h"
#include "resource/MeshIntersect.h"

namespace {

// Both benchmarks step through the same stored rays and count one ray, or one pass over the mesh's
// corners, as an item, which makes their rates directly comparable. The tube and the rays are
// built once, on first use, from a fixed seed. After the runs main turns the two rates into a time
// per face and a time ratio.
constexpr int kRings = 20;
constexpr int kSegments = 25;  // 20 x 25 quads: 1 000 faces
constexpr int kRays = 4096;

// A closed tube of radius 1 along y, open at the ends.
CMeshGeometry MakeTube() {
	CMeshGeometry mesh;
	// One more circle of vertices than there are rings of quads: 21 x 25 = 525 vertices, with y
	// running from -1 to 1.
	for (int ring = 0; ring <= kRings; ++ring) {
		for (int segment = 0; segment < kSegments; ++segment) {
			const float angle = 6.2831853f * static_cast<float>(segment) / kSegments;
			CMeshVertex vertex;
			vertex.m_vPos =
			    CVector3(std::cos(angle), -1.0f + 2.0f * static_cast<float>(ring) / kRings, std::sin(angle));
			mesh.m_Vertices.push_back(vertex);
		}
	}
	for (int ring = 0; ring < kRings; ++ring) {
		for (int segment = 0; segment < kSegments; ++segment) {
			const uint32_t a = ring * kSegments + segment;
			// The modulo joins the last segment to the first: in ring 0, segment 24 has a = 24, b
			// = 0, c = 49, d = 25.
			const uint32_t b = ring * kSegments + (segment + 1) % kSegments;
			const uint32_t c = a + kSegments;
			const uint32_t d = b + kSegments;
			mesh.m_Indices.insert(mesh.m_Indices.end(), {a, c, b, b, c, d});
		}
	}
	mesh.m_Subsets.push_back({0, mesh.GetNumFaces()});
	return mesh;
}

float RandomIn(CRandom& random, float low, float high) {
	return low + (high - low) * static_cast<float>(random.Next()) / 32767.0f;
}

struct SScene {
	SScene() : m_Mesh(MakeTube()) {
		CRandom random(777);
		for (int i = 0; i < kRays; ++i) {
			m_Origins.emplace_back(RandomIn(random, -3, 3), RandomIn(random, -1.5f, 1.5f), RandomIn(random, -3, 3));
			// Directions are left unnormalised and kept shallow in y, so they run mostly across
			// the tube.
			m_Directions.emplace_back(RandomIn(random, -1, 1), RandomIn(random, -0.3f, 0.3f), RandomIn(random, -1, 1));
		}
	}
	CMeshGeometry m_Mesh;
	std::vector<CVector3> m_Origins;
	std::vector<CVector3> m_Directions;
};

SScene& Scene() {
	static SScene scene;
	return scene;
}

void BM_WalkCorners(benchmark::State& state) {
	const SScene& scene = Scene();
	size_t i = 0;
	for (auto _ : state) {
		// Starting from the ray's origin makes each pass depend on i, and DoNotOptimize below
		// keeps the otherwise unused sum from being removed.
		CVector3 sum = scene.m_Origins[i];
		const uint32_t faces = scene.m_Mesh.GetNumFaces();
		for (uint32_t f = 0; f < faces; ++f) {
			const uint32_t* index = &scene.m_Mesh.m_Indices[f * 3];
			sum += scene.m_Mesh.m_Vertices[index[0]].m_vPos;
			sum += scene.m_Mesh.m_Vertices[index[1]].m_vPos;
			sum += scene.m_Mesh.m_Vertices[index[2]].m_vPos;
		}
		benchmark::DoNotOptimize(sum);
		i = (i + 1) % scene.m_Origins.size();
	}
	state.SetItemsProcessed(state.iterations());
}

void BM_IntersectMesh(benchmark::State& state) {
	const SScene& scene = Scene();
	size_t i = 0;
	int64_t hits = 0;
	for (auto _ : state) {
		uint32_t face = 0;
		float t = 0.0f;
		hits += IntersectMesh(scene.m_Mesh, scene.m_Origins[i], scene.m_Directions[i], &face, &t);
		benchmark::DoNotOptimize(t);
		i = (i + 1) % scene.m_Origins.size();
	}
	state.SetItemsProcessed(state.iterations());
	state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_WalkCorners);
BENCHMARK(BM_IntersectMesh);

}  // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	CRateReporter reporter("items_per_second");
	benchmark::RunSpecifiedBenchmarks(&reporter);
	const double walk = reporter.Rate("BM_WalkCorners");
	const double rays = reporter.Rate("BM_IntersectMesh");
	if (walk > 0.0 && rays > 0.0) {
		// The time is spread over all 1000 faces: 100,000 rays/s is 10,000 ns a ray, or 10 ns a
		// face. Rates are inverse to time, so walk / rays is the ray's time over the walk's:
		// 400,000 against 100,000 prints 4.00x.
		std::printf("1000-face mesh: %.0f rays/s (%.1f ns a face); walking the corners alone %.0f/s: %.2fx its time\n",
		            rays, 1e9 / rays / Scene().m_Mesh.GetNumFaces(), walk, walk / rays);
	}
	benchmark::Shutdown();
	return 0;
}
