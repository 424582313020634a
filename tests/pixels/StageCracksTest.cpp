#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GimmickStage.h"
#include "object/Collision.h"

// Cracks in the stages: from every cell the player can walk to, looking level
// each of the four ways, no pixel may show what lies behind the stage's walls
// and floor. The stage is drawn as the game draws it, without its sky, over a
// colour no stage has, in full screen at the screen's resolution (cracks a
// pixel wide at 640 x 480 are narrower than a pixel there, and show at full
// screen). Below the horizon a level look always meets the floor or a wall,
// so that colour there is a hole. Above it the colour is the sky, but not in
// a slit three pixels wide or less between two pieces that stand together
// (the game's own ray collision finds them at the same depth, half a unit
// apart at most), sixteen pixels or more along it (edges against the sky
// that meet at a slant leave shorter wedges), nor in a small patch away from
// the sky: those are cracks between pieces (the sky seen between pieces
// that stand apart, or through an opening, is not).
namespace {

constexpr uint32_t kVoid = 0xFFFF00FF;
constexpr float kCell = 5.0f;
constexpr float kEye = 1.8f;  // about the player's camera above the floor
constexpr int kMostCells = 60;
constexpr int kWidest = 3;         // a slit of the sky this narrow
constexpr int kLongest = 16;       // this long is a crack
constexpr int kSmallest = 200;     // and so is a patch away from the sky this small, whatever its shape
constexpr float kTogether = 0.5f;  // pieces this near in depth stand together

struct SCell {
	int m_nX, m_nZ;
	bool operator<(const SCell& o) const { return m_nX != o.m_nX ? m_nX < o.m_nX : m_nZ < o.m_nZ; }
};

struct SCrack {
	int m_nHoles = 0;    // void pixels below the horizon
	int m_nSlivers = 0;  // void pixels in slits, and in small patches away from the sky
	int m_nX = -1, m_nY = -1;
};

bool IsVoid(const CImage& frame, int x, int y) {
	const uint8_t* p = frame.At(x, y);
	return p[0] == 255 && p[1] == 0 && p[2] == 255;
}

// Whether the drawn pixels at the two places belong to pieces that stand together.
using CTogether = std::function<bool(int x0, int y0, int x1, int y1)>;

// Void pixels in runs of at most kWidest between drawn pixels of pieces that
// stand together, along the rows or down the columns.
std::vector<bool> NarrowRuns(const CImage& frame, bool along, const CTogether& together) {
	const int w = frame.m_nWidth, h = frame.m_nHeight;
	std::vector<bool> narrow(static_cast<size_t>(w) * h, false);
	const int lines = along ? h : w, length = along ? w : h;
	for (int line = 0; line < lines; ++line) {
		auto at = [&](int i) { return along ? std::make_pair(i, line) : std::make_pair(line, i); };
		for (int i = 0; i < length;) {
			const auto [x, y] = at(i);
			if (!IsVoid(frame, x, y)) {
				++i;
				continue;
			}
			int end = i;
			while (end < length && IsVoid(frame, at(end).first, at(end).second)) ++end;
			if (i > 0 && end < length && end - i <= kWidest &&
			    together(at(i - 1).first, at(i - 1).second, at(end).first, at(end).second)) {
				for (int k = i; k < end; ++k) narrow[static_cast<size_t>(at(k).second) * w + at(k).first] = true;
			}
			i = end;
		}
	}
	return narrow;
}

// Pixels of the mask in runs of at least kLongest, along the rows or down the columns: slits.
int CountSlits(const std::vector<bool>& narrow, int w, int h, bool along, int* firstX, int* firstY) {
	int count = 0;
	const int dx = along ? 1 : 0;
	const int lines = dx ? h : w, length = dx ? w : h;
	for (int line = 0; line < lines; ++line) {
		for (int i = 0; i < length;) {
			auto index = [&](int k) {
				return dx ? static_cast<size_t>(line) * w + k : static_cast<size_t>(k) * w + line;
			};
			if (!narrow[index(i)]) {
				++i;
				continue;
			}
			int end = i;
			while (end < length && narrow[index(end)]) ++end;
			if (end - i >= kLongest) {
				count += end - i;
				if (*firstX < 0) {
					*firstX = dx ? i : line;
					*firstY = dx ? line : i;
				}
			}
			i = end;
		}
	}
	return count;
}

SCrack FindCracks(const CImage& frame, const CTogether& together) {
	SCrack crack;
	const int w = frame.m_nWidth, h = frame.m_nHeight;
	// Narrow across one way, long the other: an upright slit, then a level one.
	crack.m_nSlivers += CountSlits(NarrowRuns(frame, true, together), w, h, false, &crack.m_nX, &crack.m_nY);
	crack.m_nSlivers += CountSlits(NarrowRuns(frame, false, together), w, h, true, &crack.m_nX, &crack.m_nY);
	// A few rows under the horizon, where the floor is still far, are left to the patches.
	const int horizon = h / 2 + h / 50;
	std::vector<int> patch(static_cast<size_t>(w) * h, -1);
	std::vector<int> stack;
	int patches = 0;
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			if (!IsVoid(frame, x, y)) continue;
			if (y > horizon) {
				if (crack.m_nX < 0) crack = SCrack{0, 0, x, y};
				++crack.m_nHoles;
			}
			if (patch[static_cast<size_t>(y) * w + x] >= 0) continue;
			// The patch of void pixels this one belongs to, side by side.
			const int id = patches++;
			int size = 0, x0 = x, x1 = x, y0 = y, y1 = y;
			bool sky = false;
			stack.assign(1, y * w + x);
			patch[static_cast<size_t>(y) * w + x] = id;
			while (!stack.empty()) {
				const int at = stack.back();
				stack.pop_back();
				const int px = at % w, py = at / w;
				++size;
				x0 = std::min(x0, px);
				x1 = std::max(x1, px);
				y0 = std::min(y0, py);
				y1 = std::max(y1, py);
				if (py == 0) sky = true;
				const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
				for (const auto& n : next) {
					if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
					const size_t i = static_cast<size_t>(n[1]) * w + n[0];
					if (patch[i] >= 0 || !IsVoid(frame, n[0], n[1])) continue;
					patch[i] = id;
					stack.push_back(n[1] * w + n[0]);
				}
			}
			if (!sky && size <= kSmallest) {
				if (crack.m_nX < 0) {
					crack.m_nX = x;
					crack.m_nY = y;
				}
				crack.m_nSlivers += size;
			}
		}
	}
	return crack;
}

class CStageCracksTest : public CGimmickPixelTest {
protected:
	void TearDown() override {
		if (s_pWindow && s_pWindow->IsFullscreen()) {
			s_pWindow->SetFullscreen(false);
			WaitForSize(kFrameWidth, kFrameHeight);
		}
		CGimmickPixelTest::TearDown();
	}

	// The build's content, but for Data/: the stage file goes there without its sky.
	void UseStage(const std::string& stageFile) {
		const std::filesystem::path content = MG_CONTENT_DIR;
		for (const auto& entry : std::filesystem::directory_iterator(content)) {
			const std::filesystem::path to = m_ContentDir / entry.path().filename();
			if (entry.path().filename() == "Data") continue;
			std::filesystem::remove_all(to);
			std::filesystem::create_directory_symlink(entry.path(), to);
		}
		std::ifstream in(content / "Data" / stageFile);
		std::stringstream kept;
		for (std::string line; std::getline(in, line);) {
			if (line.find("Xfile/Sky") == std::string::npos) kept << line << "\n";
		}
		WriteFile("Data/" + stageFile, kept.str());
		LoadStageObjects(m_Services, &m_Objects, "Data/" + stageFile, nullptr);
	}

	// Free of the stage's meshes from a to b, over what the player jumps.
	bool Open(const CVector3& a, const CVector3& b) const {
		for (float y : {2.2f, 3.2f}) {
			const CVector3 from(a.x, y, a.z), way(b.x - a.x, 0.0f, b.z - a.z);
			const float t = RayNearestDistance(&m_Objects, &from, &way);
			if (t > 0.0f && t < 1.0f) return false;
		}
		return true;
	}
	bool OverFloor(const CVector3& at) const {
		const CVector3 from(at.x, 3.0f, at.z), down(0.0f, -10.0f, 0.0f);
		return RayNearestDistance(&m_Objects, &from, &down) > 0.0f;
	}
	static CVector3 Centre(const SCell& c) { return CVector3(c.m_nX * kCell, 0.0f, c.m_nZ * kCell); }

	// How far ahead of the camera the stage's meshes are at a pixel of the
	// screen, the frame 4:3 in its middle (0: nothing there), by the game's
	// ray collision.
	float DepthAt(int x, int y, int width, int height) const {
		const CMatrix& m = m_pCamera->m_matWorld;
		const CVector3 right(m._11, m._12, m._13), up(m._21, m._22, m._23), ahead(m._31, m._32, m._33);
		const CVector3 eye(m._41, m._42, m._43);
		const float viewWidth = std::min(static_cast<float>(width), static_cast<float>(height) * 4.0f / 3.0f);
		const float viewHeight = viewWidth * 3.0f / 4.0f;
		const float fx = static_cast<float>(x) + 0.5f - (static_cast<float>(width) - viewWidth) * 0.5f;
		const float fy = static_cast<float>(y) + 0.5f - (static_cast<float>(height) - viewHeight) * 0.5f;
		const float t = std::tan(0.7853982f * 0.5f);
		const float nx = (2.0f * fx / viewWidth - 1.0f) * t * 4.0f / 3.0f;
		const float ny = (1.0f - 2.0f * fy / viewHeight) * t;
		const CVector3 way = ahead + right * nx + up * ny;
		return RayNearestDistance(&m_Objects, &eye, &way);
	}

	// The cells walked to from the start's (0, 0) through open sides, nearest first.
	std::vector<SCell> ReachableCells() const {
		std::vector<SCell> cells;
		std::set<SCell> seen{{0, 0}};
		std::deque<SCell> next{{0, 0}};
		while (!next.empty() && static_cast<int>(cells.size()) < kMostCells) {
			const SCell c = next.front();
			next.pop_front();
			cells.push_back(c);
			for (const SCell& n : {SCell{c.m_nX + 1, c.m_nZ}, SCell{c.m_nX - 1, c.m_nZ}, SCell{c.m_nX, c.m_nZ + 1},
			                       SCell{c.m_nX, c.m_nZ - 1}}) {
				if (seen.count(n) || !OverFloor(Centre(n)) || !Open(Centre(c), Centre(n))) continue;
				seen.insert(n);
				next.push_back(n);
			}
		}
		return cells;
	}

	void WaitForSize(int width, int height) {
		for (int i = 0; i < 300; ++i) {
			int w = 0, h = 0;
			while (s_pWindow->HandleNextEvent()) {}
			s_pWindow->GetDrawableSize(&w, &h);
			if ((width == 0 && (w != kFrameWidth || h != kFrameHeight)) || (w == width && h == height)) return;
			usleep(10000);
		}
	}

	// Every reachable cell, four ways, in full screen drawn sharp.
	void ExpectNoCracks(const std::string& stageFile) {
		UseStage(stageFile);
		Frames(2);
		const std::vector<SCell> cells = ReachableCells();
		// Stage 3 begins in a yard of two cells closed by its pivot gate.
		ASSERT_GE(cells.size(), 2u) << "the start's cells are closed in";
		s_pWindow->SetFullscreen(true);
		WaitForSize(0, 0);
		int width = 0, height = 0;
		s_pWindow->GetDrawableSize(&width, &height);
		// Desktop full screen needs a window manager (tests/program/pixels.sh starts one).
		if (width == kFrameWidth && height == kFrameHeight) GTEST_SKIP() << "no full screen on this display";
		m_pDevice->SetPictureMode(PICTURE_SHARP);
		// The frames right after the window changed size may still go to a buffer of the old size.
		for (int i = 0; i < 2; ++i) {
			BeginFrame(kVoid);
			m_pDevice->EndScene();
			ASSERT_TRUE(m_pDevice->Present());
		}
		m_pCamera->m_fPitch = 0.0f;
		m_pCamera->m_fRoll = 0.0f;
		m_pCamera->m_fDistance = 0.0f;
		int views = 0;
		for (const SCell& cell : cells) {
			for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
				m_pCamera->m_vTarget = Centre(cell) + CVector3(0.0f, kEye, 0.0f);
				m_pCamera->m_fYaw = yaw;
				BeginFrame(kVoid);
				for (CObject* object : m_Objects) object->Draw(m_pDevice);
				m_pDevice->EndScene();
				ASSERT_TRUE(m_pDevice->Present());
				CImage frame;
				ASSERT_TRUE(m_pDevice->ReadFrame(&frame));
				ASSERT_GT(frame.m_nWidth, kFrameWidth) << "not in full screen";
				++views;
				const int w = frame.m_nWidth, h = frame.m_nHeight;
				const SCrack crack = FindCracks(frame, [&](int x0, int y0, int x1, int y1) {
					const float a = DepthAt(x0, y0, w, h), b = DepthAt(x1, y1, w, h);
					return a > 0.0f && b > 0.0f && std::fabs(a - b) <= kTogether;
				});
				if (crack.m_nHoles == 0 && crack.m_nSlivers == 0) continue;
				const std::string name = stageFile + "-cell-" + std::to_string(cell.m_nX) + "," +
				                         std::to_string(cell.m_nZ) + "-yaw-" + std::to_string(static_cast<int>(yaw));
				ADD_FAILURE() << name << ": " << crack.m_nHoles << " pixels of holes under the horizon, "
				              << crack.m_nSlivers << " in cracks, the first at " << crack.m_nX << "," << crack.m_nY
				              << " of " << frame.m_nWidth << " x " << frame.m_nHeight;
				KeepShot(name, std::move(frame));
			}
		}
		std::printf("%s: %zu cells, %d views\n", stageFile.c_str(), cells.size(), views);
	}
};

TEST_F(CStageCracksTest, Stage1ShowsNothingBehindItsWallsAndFloor) { ExpectNoCracks("Stage1.txt"); }
TEST_F(CStageCracksTest, Stage2ShowsNothingBehindItsWallsAndFloor) { ExpectNoCracks("Stage2.txt"); }

}  // namespace
