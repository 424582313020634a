#pragma once

#include <functional>
#include <memory>

#include "base/Math.h"
#include "base/Messages.h"
#include "platform/GLDevice.h"

class CCamera;
class CDevice;
class CWindow;

// The graphics context: the device, the one camera and the projection of the
// last drawn frame. The application makes it before every other service that
// holds the device's resources and releases it after them.
class CGraphics {
public:
	using CDeviceFactory = std::function<CDevice*(CWindow*, EDeviceError*)>;
	using CErrorReporter = std::function<void(const char* caption, const char* text)>;

	CGraphics();
	~CGraphics();

	CGraphics(const CGraphics&) = delete;
	CGraphics& operator=(const CGraphics&) = delete;

	// Creates the device for the window (full screen or windowed) with the
	// game's fixed states, and the camera. Null after an error box when the
	// device cannot be made.
	CDevice* InitDevice(CWindow* window, bool fullscreen);
	// Deletes the device and the camera while the window still exists.
	void Release();

	// What InitDevice creates devices with and shows its errors through; the
	// OpenGL device and the platform's error box unless replaced.
	void SetDeviceFactory(CDeviceFactory factory) { m_CreateDevice = std::move(factory); }
	void SetErrorReporter(CErrorReporter reporter) { m_ReportError = std::move(reporter); }
	// The language of the error box (English unless set).
	void SetLanguage(ELanguage language) { m_nLanguage = language; }

	CDevice* m_pDevice = nullptr;
	CCamera* m_pCamera = nullptr;
	CMatrix m_matProjection;

private:
	CDeviceFactory m_CreateDevice;
	CErrorReporter m_ReportError;
	ELanguage m_nLanguage = LANGUAGE_ENGLISH;
};

// The nearest depth a frame shows. Small, so that a camera that has come in close to a wall in front of the
// player still shows the wall rather than cutting it away and showing what lies behind it.
constexpr float kNearPlane = 0.1f;
// The fixed projection of every frame: 45 degrees vertically, 4:3, depth kNearPlane to 1000.
CMatrix MakeFrameProjection();
