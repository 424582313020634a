#pragma once

#include <cstdint>
#include <vector>

#include "base/Math.h"
#include "platform/DeviceToken.h"

struct CMeshVertex {
	CVector3 m_vPos;
	CVector3 m_vNormal;
	float m_fU = 0.0f;
	float m_fV = 0.0f;
	uint32_t m_nColor = 0xFFFFFFFF;  // ARGB; used as the diffuse colour when the mesh has vertex colours
};

// A run of faces drawn with one material.
struct CMeshSubset {
	uint32_t m_nFaceStart = 0;
	uint32_t m_nFaceCount = 0;
};

// Triangle geometry on the CPU: three indices a face, faces grouped by subset
// in subset order. A device uploads it the first time it draws it.
class CMeshGeometry {
public:
	std::vector<CMeshVertex> m_Vertices;
	std::vector<uint32_t> m_Indices;
	std::vector<CMeshSubset> m_Subsets;
	bool m_bHasVertexColors = false;

	uint32_t GetNumFaces() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
	uint32_t GetNumVertices() const { return static_cast<uint32_t>(m_Vertices.size()); }

	// The device's own name for the uploaded copy, and the device it belongs to; managed by the device alone.
	mutable uint32_t m_nDeviceHandle = 0;
	mutable CDeviceToken m_pDeviceToken;
};
