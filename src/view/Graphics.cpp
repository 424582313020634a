/*
 * Owns the device and the camera, which are made together and released together. Creation and
 * error reporting go through two replaceable function members.
 */
#include "view/Graphics.h"

#include "platform/Device.h"
#include "platform/Dialog.h"
#include "platform/Window.h"
#include "view/Camera.h"

CGraphics::CGraphics()
    : m_CreateDevice([](CWindow* window, EDeviceError* error) { return CreateGLDevice(window, error); }),
      m_ReportError([](const char* caption, const char* text) { ShowErrorBox(caption, text); }) {}

CGraphics::~CGraphics() { Release(); }

CDevice* CGraphics::InitDevice(CWindow* window, bool fullscreen) {
	if (window) window->SetFullscreen(fullscreen);

	EDeviceError error = DEVICE_OK;
	CDevice* device = m_CreateDevice(window, &error);
	if (!device) {
		const EMessage text = error == DEVICE_NO_GRAPHICS_SYSTEM ? MESSAGE_NO_GRAPHICS : MESSAGE_NO_GL33;
		m_ReportError(MessageText(MESSAGE_ERROR_CAPTION, m_nLanguage), MessageText(text, m_nLanguage));
		return nullptr;
	}

	device->SetRenderState(RS_ZENABLE, 1);
	device->SetRenderState(RS_ZWRITEENABLE, 1);
	device->SetRenderState(RS_ALPHABLENDENABLE, 1);
	device->SetRenderState(RS_LIGHTING, 1);

	// The old pair goes only after the new device exists; a failed creation returns above and
	// leaves both in place.
	delete m_pDevice;
	m_pDevice = device;
	delete m_pCamera;
	m_pCamera = new CCamera();
	return device;
}

void CGraphics::Release() {
	delete m_pDevice;
	// Nulled so that a second Release, such as the destructor's, deletes nothing twice.
	m_pDevice = nullptr;
	delete m_pCamera;
	m_pCamera = nullptr;
}

// The angle is a quarter of pi, 45 degrees, and the aspect ratio is 4:3.
CMatrix MakeFrameProjection() { return MatrixPerspectiveFovLH(0.7853982f, 1.3333334f, kNearPlane, 1000.0f); }
