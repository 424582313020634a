// One frame of play in stage 1, as the game runs it 60 times a second: the player's update (walking
// rays, gravity rays, look, the water drops and their ray tests, the camera rays), every object's
// player pass and the stage's update. Measured with no drops, with 60 drops in flight (the fire key
// held and the shots leaving steeply over the walls, so every drop flies its whole life) and with the stream hitting
// the corridor's end wall. Then the drawing of the same frames through OpenGL, when a display is
// there (Mesa's llvmpipe under Xvfb). Prints each frame's share of the 16 ms budget and its cost
// against the frame without drops.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "base/Random.h"
#include "platform/Device.h"
#include "platform/GLDevice.h"
#include "platform/Input.h"
#include "platform/Sprite.h"
#include "platform/Window.h"
#include "player/Player.h"
#include "scene/GameScene.h"
#include "support/TestServices.h"
#include "view/Camera.h"
#include "view/Graphics.h"
#include "view/SpriteManager.h"

namespace {

constexpr double kBudgetMs = 16.0;
constexpr int kWarmUpFrames = 70;

enum EShots { SHOTS_NONE, SHOTS_OVER_WALLS, SHOTS_AT_WALL };

// Stage 1 in its play state, the player at the start, with the stream of drops the case asks for.
struct SPlay {
	SPlay(CDevice* device, EShots shots) {
		m_World.m_Random.Seed(1);
		CServices services = m_World.m_Services;
		services.m_pDevice = device;
		services.m_pCamera = &m_Camera;
		m_pScene = std::make_unique<CGameScene>(services);
		while (m_pScene->m_nState == CGameScene::STATE_FADE_IN) m_pScene->Update(m_Input);
		// The view stays the same in every case: only the shots are raised.
		if (shots == SHOTS_OVER_WALLS) m_pScene->m_pPlayer->m_fShotElevation = 35.0f;
		if (shots != SHOTS_NONE) m_Input.SetDown(KEY_Q, true);
		for (int frame = 0; frame < kWarmUpFrames; ++frame) m_pScene->Update(m_Input);
	}

	CTestServices m_World;
	CCamera m_Camera;
	CFrameInput m_Input;
	std::unique_ptr<CGameScene> m_pScene;
};

const char* ShotsName(EShots shots) {
	return shots == SHOTS_NONE ? "no drops" : (shots == SHOTS_OVER_WALLS ? "60 drops in flight" : "stream at the wall");
}

void BM_PlayFrame(benchmark::State& state) {
	const EShots shots = static_cast<EShots>(state.range(0));
	SPlay play(nullptr, shots);
	double drops = 0.0;
	for (auto _ : state) {
		play.m_pScene->Update(play.m_Input);
		drops += static_cast<double>(play.m_pScene->m_pPlayer->m_Drops.size());
	}
	state.counters["drops"] = drops / static_cast<double>(state.iterations());
	state.SetLabel(ShotsName(shots));
}
BENCHMARK(BM_PlayFrame)->Arg(SHOTS_NONE)->Arg(SHOTS_OVER_WALLS)->Arg(SHOTS_AT_WALL)->Unit(benchmark::kMicrosecond);

// The window and the OpenGL device, made once for the draw cases; null without a display.
struct SDisplay {
	SDisplay() {
		std::string error;
		if (!CWindow::InitVideo(&error)) return;
		if (!m_Window.Create("Morrowgate benchmark", 640, 480, nullptr)) return;
		EDeviceError reason = DEVICE_OK;
		m_pDevice.reset(CreateGLDevice(&m_Window, &reason));
	}
	CWindow m_Window;
	std::unique_ptr<CDevice> m_pDevice;
};

SDisplay& Display() {
	static SDisplay display;
	return display;
}

void BM_DrawFrame(benchmark::State& state) {
	CDevice* device = Display().m_pDevice.get();
	if (!device) {
		state.SkipWithError("no display: drawing not measured");
		return;
	}
	const EShots shots = static_cast<EShots>(state.range(0));
	SPlay play(device, shots);
	CSpriteManager* sprites = &play.m_World.m_Sprites;
	sprites->SetDevice(device);
	sprites->SetCamera(&play.m_Camera);
	sprites->SetSprite(new CSprite(device));
	auto drawFrame = [&]() {
		device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
		device->SetTransform(TS_PROJECTION, MakeFrameProjection());
		play.m_Camera.UpdateView(device);
		play.m_pScene->Draw(device);
		device->Present();
		sprites->ClearQueues();
	};
	// The first frames upload the stage's meshes and textures.
	for (int frame = 0; frame < 10; ++frame) drawFrame();
	for (auto _ : state) {
		state.PauseTiming();
		play.m_pScene->Update(play.m_Input);
		while (Display().m_Window.HandleNextEvent()) {}
		state.ResumeTiming();
		drawFrame();
	}
	state.SetLabel(ShotsName(shots));
}
BENCHMARK(BM_DrawFrame)->Arg(SHOTS_NONE)->Arg(SHOTS_OVER_WALLS)->Arg(SHOTS_AT_WALL)->Unit(benchmark::kMillisecond);

// Keeps each run's time per frame so the shares and ratios can be printed after the runs.
class CFrameReporter : public benchmark::ConsoleReporter {
public:
	void ReportRuns(const std::vector<Run>& runs) override {
		for (const Run& run : runs) {
			if (run.error_occurred) continue;
			const double ms = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
			                  benchmark::GetTimeUnitMultiplier(run.time_unit);
			m_Frames[run.benchmark_name()] = {ms, run.report_label};
		}
		ConsoleReporter::ReportRuns(runs);
	}
	struct SFrame {
		double m_fMs;
		std::string m_Label;
	};
	std::map<std::string, SFrame> m_Frames;
};

void PrintGroup(const CFrameReporter& reporter, const char* what, const std::string& prefix) {
	const auto base = reporter.m_Frames.find(prefix + "/0");
	if (base == reporter.m_Frames.end()) return;
	std::printf("%s:\n", what);
	for (const auto& [name, frame] : reporter.m_Frames) {
		if (name.rfind(prefix + "/", 0) != 0) continue;
		std::printf("  %-20s %8.3f ms  %5.1f %% of the 16 ms frame  %5.2fx the frame without drops\n",
		            frame.m_Label.c_str(), frame.m_fMs, 100.0 * frame.m_fMs / kBudgetMs,
		            frame.m_fMs / base->second.m_fMs);
	}
}

}  // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	if (chdir(MG_CONTENT_DIR) != 0) {
		std::fprintf(stderr, "no content root at %s: build the game first\n", MG_CONTENT_DIR);
		return 1;
	}
	CFrameReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	PrintGroup(reporter, "Update of one play frame in stage 1", "BM_PlayFrame");
	PrintGroup(reporter, "Drawing of that frame (OpenGL)", "BM_DrawFrame");
	benchmark::Shutdown();
	return 0;
}
