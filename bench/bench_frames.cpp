// What a frame costs on a machine without a GPU, measured in one run: a
// program that only clears and presents, the title, and each stage while the
// player walks, each at one rasteriser thread and at Mesa's default count,
// every frame updated and drawn (the test runner), timed as the difference of
// a long and a short run; the CPU share of the paced title next to the paced
// clear-and-present; and the cold load of each stage (every mesh, texture and
// sound, in a fresh process). It prints figures and their ratios; nothing
// passes or fails.
//   bench_frames                 the whole measurement
//   bench_frames --present N     clear and present N frames (a child run)
//   bench_frames --load NAME     time the cold load of Data/NAME.txt (a child run)
//   MG_BENCH_REPEATS             runs of each measurement, the best counting (default 3)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/GLDevice.h"
#include "support/RecordingDevice.h"
#include "platform/Window.h"
#include "resource/SoundManager.h"
#include "scene/StageBase.h"

namespace fs = std::filesystem;

namespace {

constexpr int kShortFrames = 30;     // start-up and loading, paid by both runs
constexpr int kMeasuredFrames = 100;  // what the long run adds
constexpr int kPacedSeconds = 8;
constexpr int kWalkStart = 261;      // the stage is playing and the fade-in is over

// The best of these runs counts: other work on the machine only adds.
int Repeats() {
	const char* text = std::getenv("MG_BENCH_REPEATS");
	return text && std::atoi(text) > 0 ? std::atoi(text) : 3;
}

int Present(int frames) {
	std::string error;
	if (!CWindow::InitVideo(&error)) return 1;
	CWindow window;
	if (!window.Create("Morrowgate bench", 640, 480, nullptr)) return 1;
	EDeviceError deviceError = DEVICE_OK;
	CDevice* device = CreateGLDevice(&window, &deviceError);
	if (!device) return 1;
	for (int i = 0; i < frames; ++i) {
		while (window.HandleNextEvent()) {
		}
		device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
		device->Present();
	}
	delete device;
	window.Destroy();
	CWindow::QuitVideo();
	return 0;
}

int Load(const std::string& name) {
	GetSoundManager()->Init(nullptr);
	CRecordingDevice device;
	StageBase stage;
	const auto start = std::chrono::steady_clock::now();
	stage.Init(&device, name);
	const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
	std::printf("%.3f\n", ms);
	return 0;
}

struct SRun {
	double m_fWallMs = 0.0;
	double m_fCpuMs = 0.0;
};

double CpuOfChildrenMs() {
	rusage usage{};
	getrusage(RUSAGE_CHILDREN, &usage);
	return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
	       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Runs a shell command in a folder with the rasteriser's thread count ("" for
// Mesa's default).
SRun Run(const std::string& folder, const std::string& threads, const std::string& command) {
	std::string line = "cd '" + folder + "' && ";
	line += threads.empty() ? "env -u LP_NUM_THREADS " : "env LP_NUM_THREADS=" + threads + " ";
	line += command + " >/dev/null 2>&1";
	const double cpuBefore = CpuOfChildrenMs();
	const auto start = std::chrono::steady_clock::now();
	if (std::system(line.c_str()) != 0) std::fprintf(stderr, "bench_frames: failed: %s\n", line.c_str());
	SRun run;
	run.m_fWallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
	run.m_fCpuMs = CpuOfChildrenMs() - cpuBefore;
	return run;
}

double BestWall(const std::string& folder, const std::string& threads, const std::string& command) {
	double best = 1e30;
	for (int i = 0; i < Repeats(); ++i) best = std::min(best, Run(folder, threads, command).m_fWallMs);
	return best;
}

// Milliseconds a frame: the long run less the short one, over the frames between.
double FrameMs(const std::string& folder, const std::string& threads, const std::string& longCommand,
               const std::string& shortCommand) {
	return (BestWall(folder, threads, longCommand) - BestWall(folder, threads, shortCommand)) / kMeasuredFrames;
}

void WriteText(const fs::path& path, const std::string& text) {
	std::ofstream out(path, std::ios::binary);
	out << text;
}

// The title: nothing pressed. A stage: Start, then the walk ahead.
std::string Script(bool stage, int lastFrame) {
	std::string text = "answer no\n";
	if (stage) text += "at 20 down Space\nat 22 up Space\nat " + std::to_string(kWalkStart) + " down W\n";
	return text + "at " + std::to_string(lastFrame) + " end\n";
}

// A content root whose first stage is the given stage file, so that the
// runner plays it without the stages before it.
fs::path StageRoot(const fs::path& work, const fs::path& content, const std::string& stageFile) {
	const fs::path root = work / ("root-" + stageFile);
	fs::create_directories(root / "Data");
	for (const auto& entry : fs::directory_iterator(content)) {
		if (entry.path().filename() == "Data") continue;
		fs::create_symlink(entry.path(), root / entry.path().filename());
	}
	for (const auto& entry : fs::directory_iterator(content / "Data")) {
		fs::copy_file(entry.path(), root / "Data" / entry.path().filename());
	}
	fs::copy_file(content / "Data" / stageFile, root / "Data" / "Stage1.txt", fs::copy_options::overwrite_existing);
	return root;
}

double LoadMs(const std::string& self, const fs::path& content, const std::string& name) {
	double best = 1e30;
	for (int i = 0; i < Repeats(); ++i) {
		const std::string line = "cd '" + content.string() + "' && '" + self + "' --load " + name + " 2>/dev/null";
		FILE* pipe = popen(line.c_str(), "r");
		if (!pipe) return -1.0;
		// The loaders print a line for each sound they load; the time is the last line.
		double ms = -1.0;
		char text[512];
		while (std::fgets(text, sizeof text, pipe)) {
			double value = 0.0;
			char rest = 0;
			if (std::sscanf(text, "%lf %c", &value, &rest) == 1) ms = value;
		}
		pclose(pipe);
		if (ms >= 0.0) best = std::min(best, ms);
	}
	return best < 1e30 ? best : -1.0;  // -1: no run printed a time
}

int Measure(const std::string& self) {
	const fs::path exeDir = fs::path(self).parent_path();
	const std::string runner = (exeDir / ".." / "morrowgate-runner").lexically_normal().string();
	const fs::path content = MG_CONTENT_DIR;
	char pattern[] = "/tmp/mg-bench-frames-XXXXXX";
	if (!mkdtemp(pattern)) return 1;
	const fs::path work = pattern;

	const int shortEnd = kShortFrames, longEnd = kShortFrames + kMeasuredFrames;
	const int stageShort = kWalkStart + kShortFrames, stageLong = stageShort + kMeasuredFrames;
	WriteText(work / "title-short.txt", Script(false, shortEnd));
	WriteText(work / "title-long.txt", Script(false, longEnd));
	WriteText(work / "stage-short.txt", Script(true, stageShort));
	WriteText(work / "stage-long.txt", Script(true, stageLong));
	WriteText(work / "paced.txt", Script(false, kPacedSeconds * 60));

	struct SScene {
		std::string m_Name;
		fs::path m_Folder;
		std::string m_Long, m_Short;
	};
	const std::string w = work.string();
	const std::vector<SScene> scenes = {
		{"clear and present", work, "'" + self + "' --present " + std::to_string(longEnd),
		 "'" + self + "' --present " + std::to_string(shortEnd)},
		{"title", work, "'" + runner + "' " + w + "/title-long.txt", "'" + runner + "' " + w + "/title-short.txt"},
		{"stage 1, walking", StageRoot(work, content, "Stage1.txt"), "'" + runner + "' " + w + "/stage-long.txt",
		 "'" + runner + "' " + w + "/stage-short.txt"},
		{"stage 2, walking", StageRoot(work, content, "Stage2.txt"), "'" + runner + "' " + w + "/stage-long.txt",
		 "'" + runner + "' " + w + "/stage-short.txt"},
	};
	std::printf("Frame, every frame updated and drawn (software OpenGL, 640 x 480):\n");
	std::printf("  %-20s %12s %8s %14s %8s\n", "", "one thread", "ratio", "default threads", "ratio");
	double base1 = 0.0, baseN = 0.0;
	for (const SScene& scene : scenes) {
		const double one = FrameMs(scene.m_Folder.string(), "1", scene.m_Long, scene.m_Short);
		const double many = FrameMs(scene.m_Folder.string(), "", scene.m_Long, scene.m_Short);
		if (base1 == 0.0) {
			base1 = one;
			baseN = many;
		}
		std::printf("  %-20s %9.2f ms %7.1fx %11.2f ms %7.1fx\n", scene.m_Name.c_str(), one, one / base1, many,
		            many / baseN);
		std::fflush(stdout);
	}

	// Paced at 60 frames a second with the default thread count: the share of
	// one core each takes over the same seconds.
	const SRun game = Run(w, "", "'" + runner + "' --paced " + w + "/paced.txt");
	const SRun idle = Run(w, "", "'" + runner + "' --baseline " + std::to_string(kPacedSeconds));
	const double gameShare = 100.0 * game.m_fCpuMs / game.m_fWallMs;
	const double idleShare = 100.0 * idle.m_fCpuMs / idle.m_fWallMs;
	std::printf("Paced title, default threads, CPU share of one core (start-up included):\n");
	std::printf("  clear and present %6.1f %%, title %6.1f %%, ratio %.2fx\n", idleShare, gameShare,
	            gameShare / idleShare);

	std::printf("Cold load, a fresh process each (every mesh, texture and sound of the stage file):\n");
	for (const char* name : {"Title", "Stage1", "Stage2"}) {
		std::printf("  %-8s %8.1f ms\n", name, LoadMs(self, content, name));
	}
	std::error_code error;
	fs::remove_all(work, error);
	return 0;
}

}  // namespace

int main(int argc, char** argv) {
	const std::string self = fs::canonical("/proc/self/exe").string();
	if (argc == 3 && std::string(argv[1]) == "--present") return Present(std::atoi(argv[2]));
	if (argc == 3 && std::string(argv[1]) == "--load") return Load(argv[2]);
	return Measure(self);
}
