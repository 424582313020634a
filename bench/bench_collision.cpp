// Rays per second of the stage's nearest-hit query over a field of 300 boxes, with and without the bound
// check that skips objects far from the ray origin. Prints how many times faster the bound check makes it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "object/Collision.h"
#include "resource/MeshManager.h"

namespace {

// Both benchmarks cast the same stored rays through one scene, built on first use, so only the
// bound-check mode differs between them. The box objects all point at a single mesh that the scene
// owns. The reporter collects each run's rate while the library prints its table, and main divides
// the two rates once the runs are over.
constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr float kSpacing = 4.0f;
constexpr int kRayCount = 4096;

std::unique_ptr<CMeshData> MakeBox() {
	auto mesh = std::make_unique<CMeshData>();
	mesh->m_pXMesh = std::make_unique<CMeshGeometry>();
	const float h = 1.0f;
	const CVector3 corners[8] = {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h},
	                             {-h, -h, h},  {-h, h, h},  {h, h, h},  {h, -h, h}};
	for (const CVector3& c : corners) {
		CMeshVertex v;
		v.m_vPos = c;
		mesh->m_pXMesh->m_Vertices.push_back(v);
	}
	// Corners 0 to 3 lie at z = -1 and 4 to 7 at z = 1; each side is two triangles, wound so that
	// the cross product below points outward.
	mesh->m_pXMesh->m_Indices = {0, 1, 2, 0, 2, 3, 7, 6, 5, 7, 5, 4, 4, 5, 1, 4, 1, 0,
	                             3, 2, 6, 3, 6, 7, 1, 5, 6, 1, 6, 2, 4, 0, 3, 4, 3, 7};
	mesh->m_pXMesh->m_Subsets.push_back({0, 12});
	const auto& idx = mesh->m_pXMesh->m_Indices;
	for (size_t f = 0; f < idx.size(); f += 3) {
		const CVector3 a = corners[idx[f]], b = corners[idx[f + 1]], c = corners[idx[f + 2]];
		// One normal per three indices, in face order. Face 0 gives (0, 2, 0) x (2, 2, 0) = (0, 0,
		// -4), normalised to (0, 0, -1).
		mesh->m_pFaceNormals.push_back(Vec3Normalize(Vec3Cross(b - a, c - a)));
	}
	return mesh;
}

float RandomIn(CRandom& random, float low, float high) {
	return low + (high - low) * static_cast<float>(random.Next()) / 32767.0f;
}

struct SField {
	SField() : m_pBox(MakeBox()) {
		for (int row = 0; row < kRows; ++row) {
			for (int column = 0; column < kColumns; ++column) {
				CObject* box = new CObject;
				box->m_pMesh = m_pBox.get();
				const CVector3 position(column * kSpacing, 0.0f, row * kSpacing);
				// Eight angles in turn, 0 to 78.75: row 1, column 0 is box 20, and 20 % 8 = 4
				// gives 45.
				const float yaw = static_cast<float>((row * kColumns + column) % 8) * 11.25f;
				BuildWorldMatrix(&box->m_matWorld, position, {0.0f, yaw, 0.0f}, {1.0f, 1.0f, 1.0f});
				// Twice the distance from centre to corner, about 3.46, which holds however the
				// box is turned.
				box->m_fBoundSize = 2.0f * Vec3Length(CVector3(1, 1, 1));
				AddToObjectList(&m_Objects, box);
			}
		}
		// Short rays from the corridors between the boxes, as the player casts them.
		CRandom random(12345);
		for (int i = 0; i < kRayCount; ++i) {
			const int column = random.Next() % (kColumns - 1);
			const int row = random.Next() % (kRows - 1);
			// The jitter leaves at least 1.5 in both x and z to any box centre, a distance of 2.12
			// against a corner's reach of 1.41, so no ray starts inside a box.
			m_Origins.emplace_back((column + 0.5f) * kSpacing + RandomIn(random, -0.5f, 0.5f),
			                       RandomIn(random, -0.8f, 0.8f),
			                       (row + 0.5f) * kSpacing + RandomIn(random, -0.5f, 0.5f));
			m_Directions.push_back(
			    Vec3Normalize(CVector3(RandomIn(random, -1, 1), RandomIn(random, -1, 1), RandomIn(random, -1, 1))) *
			    1.5f);
		}
	}
	// Runs before the members are destroyed, so the mesh outlives the objects that point at it.
	~SField() { DeleteObjects(&m_Objects); }

	std::unique_ptr<CMeshData> m_pBox;
	CObjectList m_Objects;
	std::vector<CVector3> m_Origins;
	std::vector<CVector3> m_Directions;
};

// RunRays makes the first call ahead of its timed loop, which keeps the building out of the
// measurement.
SField& Field() {
	static SField field;
	return field;
}

void RunRays(benchmark::State& state, ERayBoundCheck boundCheck) {
	SField& field = Field();
	size_t i = 0;
	int hits = 0;
	for (auto _ : state) {
		int index = -1;
		const float t = RayNearestHit(&field.m_Objects, &field.m_Origins[i], &field.m_Directions[i], &index, nullptr,
		                              nullptr, boundCheck);
		// A result of exactly zero counts as a miss.
		hits += t != 0.0f;
		benchmark::DoNotOptimize(t);
		i = (i + 1) % field.m_Origins.size();
	}
	state.SetItemsProcessed(state.iterations());
	state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_NearestHitWithBoundCheck(benchmark::State& state) { RunRays(state, BOUND_CHECK_ON); }
void BM_NearestHitEveryMesh(benchmark::State& state) { RunRays(state, BOUND_CHECK_OFF); }

BENCHMARK(BM_NearestHitWithBoundCheck);
BENCHMARK(BM_NearestHitEveryMesh);

// Keeps the rays per second of each run so that the ratio can be printed after them.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
	void ReportRuns(const std::vector<Run>& runs) override {
		for (const Run& run : runs) {
			const auto found = run.counters.find("items_per_second");
			if (found != run.counters.end()) m_Rates[run.benchmark_name()] = found->second.value;
		}
		ConsoleReporter::ReportRuns(runs);
	}
	std::map<std::string, double> m_Rates;
};

}  // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	CRatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	// A benchmark left out by a filter flag has no entry, so the lookup yields 0.0 and the check
	// below skips the division.
	const double with = reporter.m_Rates["BM_NearestHitWithBoundCheck"];
	const double without = reporter.m_Rates["BM_NearestHitEveryMesh"];
	if (with > 0.0 && without > 0.0) {
		std::printf("300 boxes: %.0f rays/s with the bound check, %.0f rays/s testing every mesh: %.1fx faster\n", with,
		            without, with / without);
	}
	benchmark::Shutdown();
	return 0;
}
