/*
 * Stores draws in one list per kind, and m_Events keeps the order across them: the second
 * EVENT_QUAD belongs to m_Quads[1]. The state setters are not overridden, so CDevice holds the
 * state and each quad or subset draw reads what it needs at the moment of the call. Of a clear,
 * only the flags are kept.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Device.h"

// Records the draws; keeps the state of the base device.
class CTestDevice : public CDevice {
public:
	struct SSubsetDraw {
		const CMeshGeometry* m_pMesh;
		CMatrix m_matWorld;
	};
	struct SScreenDraw {
		const CTexture* m_pTexture;
		CScreenVertex m_Vertices[4];
	};
	struct SQuadDraw {
		CVertex m_Vertices[4];
		CMatrix m_matWorld;
		const CTexture* m_pTexture;
		uint32_t m_nLighting;
		uint32_t m_nZWrite;
		uint32_t m_nCull;
	};
	enum EEvent { EVENT_CLEAR, EVENT_SUBSET, EVENT_SCREEN, EVENT_QUAD };

	void Clear(uint32_t flags, uint32_t argb, float z) override {
		(void)argb;
		(void)z;
		m_ClearFlags.push_back(flags);
		m_Events.push_back(EVENT_CLEAR);
	}
	bool Present() override { return true; }
	void DrawQuadFan(const CVertex vertices[4]) override {
		// The parameter is really a pointer and cannot initialise the array, so the vertices start
		// empty and the loop below copies them.
		SQuadDraw draw{{},
		               GetTransform(TS_WORLD),
		               GetTexture(),
		               GetRenderState(RS_LIGHTING),
		               GetRenderState(RS_ZWRITEENABLE),
		               GetRenderState(RS_CULLMODE)};
		for (int i = 0; i < 4; ++i) draw.m_Vertices[i] = vertices[i];
		m_Quads.push_back(draw);
		m_Events.push_back(EVENT_QUAD);
	}
	void DrawSubset(const CMeshGeometry& mesh, uint32_t subset) override {
		(void)subset;
		// The world matrix is copied, so moving on to the next object does not change it; the mesh
		// is only pointed to and must outlive its use.
		m_Subsets.push_back({&mesh, GetTransform(TS_WORLD)});
		m_Events.push_back(EVENT_SUBSET);
	}
	void DrawScreenQuad(const CTexture* texture, const CScreenVertex vertices[4]) override {
		SScreenDraw draw{texture, {}};
		for (int i = 0; i < 4; ++i) draw.m_Vertices[i] = vertices[i];
		m_Screens.push_back(draw);
		m_Events.push_back(EVENT_SCREEN);
	}

	std::vector<uint32_t> m_ClearFlags;
	std::vector<SSubsetDraw> m_Subsets;
	std::vector<SScreenDraw> m_Screens;
	std::vector<SQuadDraw> m_Quads;
	std::vector<EEvent> m_Events;
};
