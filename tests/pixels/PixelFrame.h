#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Math.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/Sprite.h"
#include "platform/Window.h"
#include "support/TestServices.h"
#include "view/Camera.h"
#include "view/Graphics.h"
#include "view/SpriteManager.h"

// Frames drawn through the game's own window and OpenGL device and read back as
// the player would see them. They need an X server (tests/program/pixels.sh
// starts one) and skip where there is none.

struct SRgb {
	int r = 0;
	int g = 0;
	int b = 0;
};

inline bool operator==(const SRgb& a, const SRgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

inline std::ostream& operator<<(std::ostream& os, const SRgb& c) {
	return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline SRgb RgbOf(uint32_t argb) {
	return SRgb{static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
	            static_cast<int>(argb & 0xFF)};
}

// Source-alpha over inverse-source-alpha, on 0-255 channels.
inline SRgb BlendOver(const SRgb& dst, const SRgb& src, float alpha) {
	auto mix = [alpha](int s, int d) {
		return static_cast<int>(std::lround(static_cast<float>(s) * alpha + static_cast<float>(d) * (1.0f - alpha)));
	};
	return SRgb{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b)};
}
inline SRgb BlendOver(const SRgb& dst, uint32_t argb) {
	return BlendOver(dst, RgbOf(argb), static_cast<float>(argb >> 24) / 255.0f);
}

inline int ColorDistance(const SRgb& a, const SRgb& b) {
	return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The GPU rounds blends a step or two differently from the arithmetic above.
constexpr int kTolerance = 3;

inline ::testing::AssertionResult Near(const SRgb& actual, const SRgb& expected) {
	if (ColorDistance(actual, expected) <= kTolerance) return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected;
}

struct SPixel {
	int x = 0;
	int y = 0;
};

class CPixelTest : public ::testing::Test {
protected:
	static constexpr int kFrameWidth = 640;
	static constexpr int kFrameHeight = 480;

	static void SetUpTestSuite() {
		if (s_pWindow) return;
		std::string error;
		if (!CWindow::InitVideo(&error)) return;
		auto* window = new CWindow();
		if (!window->Create("Morrowgate pixel test", kFrameWidth, kFrameHeight, nullptr)) {
			delete window;
			return;
		}
		s_pWindow = window;
	}

	void SetUp() override {
		if (!s_pWindow) GTEST_SKIP() << "no display";
		MakeContentRoot();
		m_pDevice = m_Graphics.InitDevice(s_pWindow, false);
		ASSERT_NE(m_pDevice, nullptr);
		m_pCamera = m_Graphics.m_pCamera;
		m_pDevice->SetFrameCapture(true);
		m_Services = m_World.m_Services;
		m_Services.m_pDevice = m_pDevice;
		m_Services.m_pCamera = m_pCamera;
		// As the game wires them at start-up.
		CSpriteManager* sprites = &m_World.m_Sprites;
		sprites->SetDevice(m_pDevice);
		sprites->SetCamera(m_pCamera);
		sprites->SetSprite(new CSprite(m_pDevice));
		// Straight down +z at the target, from 10 units in front of it.
		m_pCamera->m_fPitch = 0.0f;
		m_pCamera->m_fYaw = 0.0f;
		m_pCamera->m_fRoll = 0.0f;
		m_pCamera->m_fDistance = -10.0f;
		m_pCamera->m_vTarget = CVector3(0.0f, 0.0f, 0.0f);
		WaitForFrameSize();
	}

	void TearDown() override {
		const bool save = HasFailure() || std::getenv("MG_SHOT_ALL");
		if (save) SaveShots();
		if (!m_OldDir.empty()) std::filesystem::current_path(m_OldDir);
		// Kept only when the screenshots went into it.
		if (!m_ContentDir.empty() && (!save || std::getenv("MG_SHOT_DIR"))) {
			std::error_code ignored;
			std::filesystem::remove_all(m_ContentDir, ignored);
			std::filesystem::remove(m_ContentDir.parent_path(), ignored);
		}
		if (!m_pDevice) return;
		CSpriteManager* sprites = &m_World.m_Sprites;
		sprites->ClearQueues();
		sprites->SetSprite(nullptr);
		sprites->SetDevice(nullptr);
		sprites->SetCamera(nullptr);
		m_Graphics.Release();
		m_pDevice = nullptr;
		m_pCamera = nullptr;
	}

	// The start of a frame as the game renders it: clear, fixed projection, camera view.
	void BeginFrame(uint32_t clearArgb) {
		m_pDevice->BeginScene();
		m_pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, clearArgb, 1.0f);
		m_matProjection = MatrixPerspectiveFovLH(0.7853982f, 1.3333334f, 1.0f, 1000.0f);
		m_pDevice->SetTransform(TS_PROJECTION, m_matProjection);
		m_pCamera->UpdateView(m_pDevice, &m_matView);
	}

	// Presents the frame and keeps it, under a name, for the screenshots of a failure.
	const CImage& EndFrame(const std::string& name) {
		m_pDevice->EndScene();
		EXPECT_TRUE(m_pDevice->Present());
		CImage frame;
		EXPECT_TRUE(m_pDevice->ReadFrame(&frame));
		EXPECT_EQ(frame.m_nWidth, kFrameWidth);
		EXPECT_EQ(frame.m_nHeight, kFrameHeight);
		m_Shots.emplace_back(name, std::move(frame));
		return m_Shots.back().second;
	}

	// Keeps a frame read some other way, under a name, for the screenshots of a failure.
	void KeepShot(const std::string& name, CImage frame) { m_Shots.emplace_back(name, std::move(frame)); }

	static SRgb PixelOf(const CImage& frame, SPixel at) {
		if (at.x < 0 || at.y < 0 || at.x >= frame.m_nWidth || at.y >= frame.m_nHeight) return SRgb{-255, -255, -255};
		const uint8_t* p = frame.At(at.x, at.y);
		return SRgb{p[0], p[1], p[2]};
	}

	// Where a world point lands in the frame under the current camera.
	SPixel ProjectToPixel(const CVector3& world) const {
		const CVector3 ndc = Vec3TransformCoord(world, m_matView * m_matProjection);
		return SPixel{static_cast<int>((ndc.x + 1.0f) * 0.5f * kFrameWidth),
		              static_cast<int>((1.0f - ndc.y) * 0.5f * kFrameHeight)};
	}

	// A light shining straight along +z, away from the camera: surfaces facing
	// the camera show their diffuse colour exactly.
	void LightFromCamera() {
		CLight light;
		light.Type = LIGHT_DIRECTIONAL;
		light.Diffuse = CColorValue{1.0f, 1.0f, 1.0f, 1.0f};
		light.Direction = CVector3(0.0f, 0.0f, 1.0f);
		m_pDevice->SetLight(0, light);
		m_pDevice->LightEnable(0, true);
	}

	// A file under the test's content root (the working directory).
	void WriteFile(const std::string& path, const std::string& bytes) {
		const std::filesystem::path p = m_ContentDir / path;
		std::filesystem::create_directories(p.parent_path());
		std::ofstream(p, std::ios::binary) << bytes;
	}
	void WriteImage(const std::string& path, uint32_t argb, int size = 4) {
		CImage image;
		image.Resize(size, size);
		for (int y = 0; y < size; ++y) {
			for (int x = 0; x < size; ++x) {
				uint8_t* p = image.At(x, y);
				p[0] = static_cast<uint8_t>(argb >> 16);
				p[1] = static_cast<uint8_t>(argb >> 8);
				p[2] = static_cast<uint8_t>(argb);
				p[3] = static_cast<uint8_t>(argb >> 24);
			}
		}
		const std::filesystem::path p = m_ContentDir / path;
		std::filesystem::create_directories(p.parent_path());
		ASSERT_TRUE(SaveImagePNG(p.string(), image));
	}

	// The device outlives the services that hold its resources.
	CGraphics m_Graphics;
	CTestServices m_World;
	CServices m_Services;
	CDevice* m_pDevice = nullptr;
	CCamera* m_pCamera = nullptr;
	CMatrix m_matProjection;
	CMatrix m_matView;
	std::filesystem::path m_ContentDir;

	static inline CWindow* s_pWindow = nullptr;

private:
	// Mesh and texture caches live for the process, keyed by name: every test
	// gets a content root of its own so its files never meet another test's.
	void MakeContentRoot() {
		const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
		std::string name = std::string(info->test_suite_name()) + "." + info->name();
		for (char& c : name) {
			if (c == '/') c = '_';
		}
		m_ContentDir = std::filesystem::path(::testing::TempDir()) / ("mg_pixels_" + std::to_string(::getpid())) / name;
		std::filesystem::remove_all(m_ContentDir);
		std::filesystem::create_directories(m_ContentDir / "Xfile");
		m_OldDir = std::filesystem::current_path();
		std::filesystem::current_path(m_ContentDir);
	}

	void WaitForFrameSize() {
		for (int i = 0; i < 200; ++i) {
			int w = 0, h = 0;
			s_pWindow->GetDrawableSize(&w, &h);
			if (w == kFrameWidth && h == kFrameHeight) return;
			while (s_pWindow->HandleNextEvent()) {}
			usleep(10000);
		}
	}

	// MG_SHOT_DIR names where the frames of a failing test go (the test's own
	// content root otherwise); MG_SHOT_ALL keeps those of passing tests too.
	void SaveShots() const {
		const char* dir = std::getenv("MG_SHOT_DIR");
		const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
		std::string prefix = std::string(info->test_suite_name()) + "." + info->name();
		for (char& c : prefix) {
			if (c == '/') c = '_';
		}
		const std::filesystem::path folder = dir ? std::filesystem::path(dir) : m_ContentDir / "shots";
		std::filesystem::create_directories(folder);
		for (const auto& [name, frame] : m_Shots) {
			const std::filesystem::path file = folder / (prefix + "." + name + ".png");
			SaveImagePNG(file.string(), frame);
		}
		if (!m_Shots.empty()) std::printf("screenshots of %s in %s\n", prefix.c_str(), folder.c_str());
	}

	std::filesystem::path m_OldDir;
	// A deque: the frames handed out stay where they are while more are kept.
	std::deque<std::pair<std::string, CImage>> m_Shots;
};
