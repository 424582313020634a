// What a frame costs on a machine without a GPU, measured in one run: a
// program that only clears and presents, the title, each stage while the
// player walks and the first stage while the player stands, each at one
// rasteriser thread and at Mesa's default count, every frame updated and
// drawn (the test runner), timed over a hundred frames inside one run once
// start-up and loading are over; the CPU share of the paced title next to the paced
// clear-and-present; the same in desktop full screen on screens of 1280 x 960
// (what a 640 x 480 window on a display scaled twice draws into), 1920 x 1080
// and 3840 x 2160, in both picture modes, against the windowed walk and the
// clear-and-present at the same size; and the cold load of each stage (every
// mesh, texture and sound, in a fresh process). It prints figures and their
// ratios; nothing passes or fails.
//   bench_frames                 the whole measurement
//   bench_frames --present N [fast|sharp]
//                                clear and present N frames, printing the milliseconds
//                                a frame of those after the first thirty (a child run);
//                                with a picture mode, in desktop full screen
//   bench_frames --paced-present SECONDS fast|sharp
//                                the same at 60 frames a second in full screen (a child run)
//   bench_frames --screen WxH WALK1 WALKN
//                                the full-screen rows on the display it runs on, against
//                                the windowed walk's milliseconds (a child run)
//   bench_frames --load NAME     time the cold load of Data/NAME.txt (a child run)
//   MG_BENCH_REPEATS             runs of each measurement, the best counting (default 3)
//   MG_BENCH_SCREENS             the full-screen sizes (default "1280x960 1920x1080 3840x2160")

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Device.h"
#include "platform/GLDevice.h"
#include "platform/PictureMode.h"
#include "platform/Window.h"
#include "resource/SoundManager.h"
#include "scene/StageBase.h"
#include "support/RecordingDevice.h"
#include "support/TestServices.h"

namespace fs = std::filesystem;

namespace {

constexpr int kShortFrames = 30;      // start-up and loading, left out of the title's measured frames
constexpr int kMeasuredFrames = 100;  // the frames measured
constexpr int kPacedSeconds = 8;
constexpr int kWalkStart = 261;  // the stage is playing and the fade-in is over

// The best of these runs counts: other work on the machine only adds.
int Repeats() {
	const char* text = std::getenv("MG_BENCH_REPEATS");
	return text && std::atoi(text) > 0 ? std::atoi(text) : 3;
}

// A window, windowed or in desktop full screen at the screen's size (the
// window manager answers in its own time), with the device in the mode.
struct SPresenter {
	CWindow m_Window;
	CDevice* m_pDevice = nullptr;

	bool Open(bool fullscreen, EPictureMode mode) {
		std::string error;
		if (!CWindow::InitVideo(&error)) return false;
		if (!m_Window.Create("Morrowgate bench", 640, 480, nullptr)) return false;
		if (fullscreen) {
			m_Window.SetFullscreen(true);
			for (int i = 0; i < 300; ++i) {
				int w = 0, h = 0;
				while (m_Window.HandleNextEvent()) {}
				m_Window.GetDrawableSize(&w, &h);
				if (w != 640 || h != 480) break;
				std::this_thread::sleep_for(std::chrono::milliseconds(10));
			}
		}
		SGLDeviceOptions options;
		options.m_ePictureMode = mode;
		options.m_bSayPictureMode = false;
		EDeviceError deviceError = DEVICE_OK;
		m_pDevice = CreateGLDevice(&m_Window, &deviceError, options);
		return m_pDevice != nullptr;
	}
	void Frame() {
		while (m_Window.HandleNextEvent()) {}
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
		m_pDevice->Present();
	}
	~SPresenter() {
		delete m_pDevice;
		m_Window.Destroy();
		CWindow::QuitVideo();
	}
};

// mode: auto for the 640 x 480 window, else full screen in that mode.
int Present(int frames, EPictureMode mode) {
	SPresenter presenter;
	if (!presenter.Open(mode != PICTURE_AUTO, mode)) return 1;
	std::chrono::steady_clock::time_point start;
	for (int i = 0; i < frames; ++i) {
		if (i == kShortFrames) start = std::chrono::steady_clock::now();
		presenter.Frame();
	}
	if (frames > kShortFrames) {
		std::printf("%.4f\n",
		            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
		                (frames - kShortFrames));
	}
	return 0;
}

// Clear and present at the game's pace: a frame each 16 milliseconds, the rest slept.
int PacedPresent(double seconds, EPictureMode mode) {
	SPresenter presenter;
	if (!presenter.Open(true, mode)) return 1;
	const auto period = std::chrono::milliseconds(16);
	const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	auto next = std::chrono::steady_clock::now();
	while (std::chrono::steady_clock::now() < end) {
		presenter.Frame();
		next += period;
		std::this_thread::sleep_until(next);
	}
	return 0;
}

int Load(const std::string& name) {
	CTestServices world;
	CSoundManager sound(&world.m_Console);
	sound.Init();
	CSoundPort port(&sound);
	CRecordingDevice device;
	CServices services = world.m_Services;
	services.m_pSound = &port;
	services.m_pDevice = &device;
	StageBase stage;
	const auto start = std::chrono::steady_clock::now();
	stage.Init(services, name);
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

// A shell command run in a folder with the rasteriser's thread count ("" for
// Mesa's default).
std::string InFolder(const std::string& folder, const std::string& threads, const std::string& command) {
	std::string line = "cd '" + folder + "' && ";
	line += threads.empty() ? "env -u LP_NUM_THREADS " : "env LP_NUM_THREADS=" + threads + " ";
	return line + command;
}

// Runs it, its output thrown away.
SRun Run(const std::string& folder, const std::string& threads, const std::string& command) {
	const std::string line = InFolder(folder, threads, command) + " >/dev/null 2>&1";
	const double cpuBefore = CpuOfChildrenMs();
	const auto start = std::chrono::steady_clock::now();
	if (std::system(line.c_str()) != 0) std::fprintf(stderr, "bench_frames: failed: %s\n", line.c_str());
	SRun run;
	run.m_fWallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
	run.m_fCpuMs = CpuOfChildrenMs() - cpuBefore;
	return run;
}

// The best of the runs of a command that prints milliseconds on its last line (-1: none printed).
double BestPrinted(const std::string& folder, const std::string& threads, const std::string& command) {
	double best = 1e30;
	for (int i = 0; i < Repeats(); ++i) {
		const std::string line = InFolder(folder, threads, command) + " 2>/dev/null";
		FILE* pipe = popen(line.c_str(), "r");
		if (!pipe) return -1.0;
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
	return best < 1e30 ? best : -1.0;
}

// Milliseconds a frame of the runner between its screenshots, from the times
// the files were written. From the first to the second are the hundred
// frames and the saving of one picture; from the second to the third, right
// after it, one frame and the saving of one picture: the difference is the
// frames alone, less one.
double BestBetweenShots(const std::string& folder, const std::string& threads, const std::string& command,
                        const fs::path shots[3]) {
	double best = 1e30;
	for (int i = 0; i < Repeats(); ++i) {
		std::error_code error;
		for (int s = 0; s < 3; ++s) fs::remove(shots[s], error);
		Run(folder, threads, command);
		fs::file_time_type times[3];
		bool written = true;
		for (int s = 0; s < 3 && written; ++s) {
			times[s] = fs::last_write_time(shots[s], error);
			written = !error;
		}
		if (!written) continue;
		const double ms =
		    std::chrono::duration<double, std::milli>((times[1] - times[0]) - (times[2] - times[1])).count();
		best = std::min(best, ms / (kMeasuredFrames - 1));
	}
	return best < 1e30 ? best : -1.0;
}

void WriteText(const fs::path& path, const std::string& text) {
	std::ofstream out(path, std::ios::binary);
	out << text;
}

// The title: nothing pressed. A stage: Start, then the walk ahead or nothing.
// Pictures are saved where the measured frames begin and end.
enum EPlay { PLAY_TITLE, PLAY_WALK, PLAY_STAND };
// mode: auto plays in the window, fast or sharp in full screen.
std::string Script(EPlay play, int firstShot, const fs::path& work, EPictureMode mode = PICTURE_AUTO) {
	std::string text =
	    mode == PICTURE_AUTO ? "answer no\n" : std::string("answer yes\nat 0 picture ") + PictureModeName(mode) + "\n";
	if (play != PLAY_TITLE) text += "at 20 down Space\nat 22 up Space\n";
	if (play == PLAY_WALK) text += "at " + std::to_string(kWalkStart) + " down W\n";
	const int lastShot = firstShot + kMeasuredFrames;
	text += "at " + std::to_string(firstShot) + " shot " + (work / "first.png").string() + "\n";
	text += "at " + std::to_string(lastShot) + " shot " + (work / "last.png").string() + "\n";
	text += "at " + std::to_string(lastShot + 1) + " shot " + (work / "after.png").string() + "\n";
	return text + "at " + std::to_string(lastShot + 2) + " end\n";
}

// A content root whose first stage is the given stage file, so that the
// runner plays it without the stages before it.
fs::path StageRoot(const fs::path& work, const fs::path& content, const std::string& stageFile) {
	fs::path root = work / ("root-" + stageFile);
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

// The loaders print a line for each sound they load; the time is the last line.
double LoadMs(const std::string& self, const fs::path& content, const std::string& name) {
	return BestPrinted(content.string(), "", "'" + self + "' --load " + name);
}

// One row: milliseconds on one thread and at the default count, each with its ratios.
void PrintRow(const std::string& name, double one, double many, double walk1, double walkN, double base1,
              double baseN) {
	std::printf("  %-28s %8.2f ms %6.2fx %6.1fx %9.2f ms %6.2fx %6.1fx\n", name.c_str(), one, one / walk1, one / base1,
	            many, many / walkN, many / baseN);
	std::fflush(stdout);
}

// The full-screen rows on the display this runs on, a screen of the size
// (a child of Measure): clear-and-present, the title and stage 1 walking in
// each picture mode, against the windowed walk and the clear-and-present of
// the same mode; then the paced title's CPU share against a paced
// clear-and-present at the same size.
int Screen(const std::string& self, const std::string& size, double walk1, double walkN) {
	const fs::path exeDir = fs::path(self).parent_path();
	const std::string runner = (exeDir / ".." / "morrowgate-runner").lexically_normal().string();
	const fs::path content = MG_CONTENT_DIR;
	char pattern[] = "/tmp/mg-bench-screen-XXXXXX";
	if (!mkdtemp(pattern)) return 1;
	const fs::path work = pattern;
	const std::string w = work.string();
	const fs::path stage1 = StageRoot(work, content, "Stage1.txt");
	const fs::path shots[3] = {work / "first.png", work / "last.png", work / "after.png"};
	std::printf("Full screen on a %s screen, every frame updated and drawn:\n", size.c_str());
	std::printf("  %-28s %11s %7s %6s %12s %7s %6s\n", "", "one thread", "x walk", "x c&p", "default", "x walk",
	            "x c&p");
	struct SPaced {
		EPictureMode m_eMode;
		double m_fGame, m_fIdle;
	};
	std::vector<SPaced> paced;
	for (EPictureMode mode : {PICTURE_FAST, PICTURE_SHARP}) {
		const std::string name = PictureModeName(mode);
		WriteText(work / ("title-" + name + ".txt"), Script(PLAY_TITLE, kShortFrames, work, mode));
		WriteText(work / ("stage-" + name + ".txt"), Script(PLAY_WALK, kWalkStart + 1, work, mode));
		WriteText(work / ("paced-" + name + ".txt"),
		          "answer yes\nat 0 picture " + name + "\nat " + std::to_string(kPacedSeconds * 60) + " end\n");
		const std::string present =
		    "'" + self + "' --present " + std::to_string(kShortFrames + kMeasuredFrames) + " " + name;
		const double base1 = BestPrinted(w, "1", present);
		const double baseN = BestPrinted(w, "", present);
		PrintRow("clear and present, " + name, base1, baseN, walk1, walkN, base1, baseN);
		const std::string title = "'" + runner + "' --out " + w + " " + w + "/title-" + name + ".txt";
		PrintRow("title, " + name, BestBetweenShots(w, "1", title, shots), BestBetweenShots(w, "", title, shots), walk1,
		         walkN, base1, baseN);
		const std::string stage = "'" + runner + "' --out " + w + " " + w + "/stage-" + name + ".txt";
		PrintRow("stage 1, walking, " + name, BestBetweenShots(stage1.string(), "1", stage, shots),
		         BestBetweenShots(stage1.string(), "", stage, shots), walk1, walkN, base1, baseN);
		const SRun game = Run(w, "", "'" + runner + "' --paced " + w + "/paced-" + name + ".txt");
		const SRun idle = Run(w, "", "'" + self + "' --paced-present " + std::to_string(kPacedSeconds) + " " + name);
		paced.push_back({mode, 100.0 * game.m_fCpuMs / game.m_fWallMs, 100.0 * idle.m_fCpuMs / idle.m_fWallMs});
	}
	std::printf("Paced title at full screen, default threads, CPU share of one core (start-up included):\n");
	for (const SPaced& p : paced) {
		std::printf("  %-5s clear and present %6.1f %%, title %6.1f %%, ratio %.2fx\n", PictureModeName(p.m_eMode),
		            p.m_fIdle, p.m_fGame, p.m_fGame / p.m_fIdle);
	}
	std::error_code error;
	fs::remove_all(work, error);
	return 0;
}

int Measure(const std::string& self) {
	const fs::path exeDir = fs::path(self).parent_path();
	const std::string runner = (exeDir / ".." / "morrowgate-runner").lexically_normal().string();
	const fs::path content = MG_CONTENT_DIR;
	char pattern[] = "/tmp/mg-bench-frames-XXXXXX";
	if (!mkdtemp(pattern)) return 1;
	const fs::path work = pattern;

	WriteText(work / "title.txt", Script(PLAY_TITLE, kShortFrames, work));
	WriteText(work / "stage.txt", Script(PLAY_WALK, kWalkStart + 1, work));
	WriteText(work / "stand.txt", Script(PLAY_STAND, kWalkStart + 1, work));
	WriteText(work / "paced.txt", "answer no\nat " + std::to_string(kPacedSeconds * 60) + " end\n");

	struct SScene {
		std::string m_Name;
		fs::path m_Folder;
		std::string m_Command;
	};
	const std::string w = work.string();
	const fs::path stage1 = StageRoot(work, content, "Stage1.txt");
	const std::vector<SScene> scenes = {
	    {"title", work, "'" + runner + "' --out " + w + " " + w + "/title.txt"},
	    {"stage 1, walking", stage1, "'" + runner + "' --out " + w + " " + w + "/stage.txt"},
	    {"stage 2, walking", StageRoot(work, content, "Stage2.txt"),
	     "'" + runner + "' --out " + w + " " + w + "/stage.txt"},
	    // Most of the frame as the frame before: only what moves of itself is drawn again.
	    {"stage 1, standing", stage1, "'" + runner + "' --out " + w + " " + w + "/stand.txt"},
	};
	std::printf("Frame, every frame updated and drawn (software OpenGL, 640 x 480):\n");
	std::printf("  %-20s %12s %8s %14s %8s\n", "", "one thread", "ratio", "default threads", "ratio");
	const std::string present = "'" + self + "' --present " + std::to_string(kShortFrames + kMeasuredFrames);
	const double base1 = BestPrinted(w, "1", present);
	const double baseN = BestPrinted(w, "", present);
	std::printf("  %-20s %9.2f ms %7.1fx %11.2f ms %7.1fx\n", "clear and present", base1, 1.0, baseN, 1.0);
	double walk1 = 0.0, walkN = 0.0;
	for (const SScene& scene : scenes) {
		const std::string folder = scene.m_Folder.string();
		const fs::path shots[3] = {work / "first.png", work / "last.png", work / "after.png"};
		const double one = BestBetweenShots(folder, "1", scene.m_Command, shots);
		const double many = BestBetweenShots(folder, "", scene.m_Command, shots);
		std::printf("  %-20s %9.2f ms %7.1fx %11.2f ms %7.1fx\n", scene.m_Name.c_str(), one, one / base1, many,
		            many / baseN);
		std::fflush(stdout);
		if (scene.m_Name == "stage 1, walking") {
			walk1 = one;
			walkN = many;
		}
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
	std::fflush(stdout);

	// Each screen size on an X server of its own, the windowed walk to hold the rows against.
	const char* sizes = std::getenv("MG_BENCH_SCREENS");
	std::istringstream screens(sizes ? sizes : "1280x960 1920x1080 3840x2160");
	const std::string buildDir = (exeDir / "..").lexically_normal().string();
	for (std::string size; screens >> size;) {
		const std::string line = "MG_BUILD_DIR='" + buildDir + "' bash '" MG_SOURCE_DIR "/bench/screen.sh' " + size +
		                         " '" + self + "' --screen " + size + " " + std::to_string(walk1) + " " +
		                         std::to_string(walkN);
		if (std::system(line.c_str()) != 0) std::fprintf(stderr, "bench_frames: failed: %s\n", line.c_str());
	}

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
	EPictureMode mode = PICTURE_AUTO;
	if (argc == 3 && std::string(argv[1]) == "--present") return Present(std::atoi(argv[2]), PICTURE_AUTO);
	if (argc == 4 && std::string(argv[1]) == "--present" && PictureModeFromName(argv[3], &mode)) {
		return Present(std::atoi(argv[2]), mode);
	}
	if (argc == 4 && std::string(argv[1]) == "--paced-present" && PictureModeFromName(argv[3], &mode)) {
		return PacedPresent(std::atof(argv[2]), mode);
	}
	if (argc == 5 && std::string(argv[1]) == "--screen") {
		return Screen(self, argv[2], std::atof(argv[3]), std::atof(argv[4]));
	}
	if (argc == 3 && std::string(argv[1]) == "--load") return Load(argv[2]);
	return Measure(self);
}
