/*
 * Logs the frame-level calls as short words in m_Calls, so a test can compare their order with an
 * expected list. Clear also keeps its latest arguments, Present answers whatever the test put in
 * m_bPresentSucceeds, and the three draw calls leave no trace.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Device.h"

// A device that draws nothing and writes down what the frame code asked of it.
class CFakeDevice : public CDevice {
public:
	void BeginScene() override { m_Calls.push_back("begin"); }
	void EndScene() override { m_Calls.push_back("end"); }
	void Clear(uint32_t flags, uint32_t argb, float z) override {
		m_Calls.push_back("clear");
		m_nClearFlags = flags;
		m_nClearColor = argb;
		m_fClearDepth = z;
	}
	bool Present() override {
		m_Calls.push_back("present");
		return m_bPresentSucceeds;
	}
	void Reset() override { m_Calls.push_back("reset"); }
	void DrawQuadFan(const CVertex[4]) override {}
	void DrawSubset(const CMeshGeometry&, uint32_t) override {}
	void DrawScreenQuad(const CTexture*, const CScreenVertex[4]) override {}

	std::vector<std::string> m_Calls;
	uint32_t m_nClearFlags = 0;
	uint32_t m_nClearColor = 0;
	float m_fClearDepth = 0.0f;
	bool m_bPresentSucceeds = true;
};
