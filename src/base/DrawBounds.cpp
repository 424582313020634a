#include "base/DrawBounds.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixel positions are interpolated between the vertices, and the distance a
// pixel sees may differ from ours in the last bits: a light is only left out
// when it misses by more than this share of its range.
constexpr float kReachMargin = 1e-3f;

// Clip coordinates differ from the rasteriser's in the last bits as well.
constexpr float kClipMargin = 1e-4f;

// Corner 0 to 7 of the box in clip space: bit 0 picks the larger x, bit 1 y, bit 2 z.
void ClipCorner(const SBounds& bounds, const CMatrix& m, int corner, float* cx, float* cy, float* cz, float* cw) {
	const float x = (corner & 1) ? bounds.m_vMax.x : bounds.m_vMin.x;
	const float y = (corner & 2) ? bounds.m_vMax.y : bounds.m_vMin.y;
	const float z = (corner & 4) ? bounds.m_vMax.z : bounds.m_vMin.z;
	*cx = x * m._11 + y * m._21 + z * m._31 + m._41;
	*cy = x * m._12 + y * m._22 + z * m._32 + m._42;
	*cz = x * m._13 + y * m._23 + z * m._33 + m._43;
	*cw = x * m._14 + y * m._24 + z * m._34 + m._44;
}

}  // namespace

void SBounds::Add(const CVector3& point) {
	if (m_bEmpty) {
		m_vMin = m_vMax = point;
		m_bEmpty = false;
		return;
	}
	m_vMin = CVector3(std::min(m_vMin.x, point.x), std::min(m_vMin.y, point.y), std::min(m_vMin.z, point.z));
	m_vMax = CVector3(std::max(m_vMax.x, point.x), std::max(m_vMax.y, point.y), std::max(m_vMax.z, point.z));
}

SBounds TransformBounds(const SBounds& b, const CMatrix& world) {
	if (b.m_bEmpty) return b;
	// Each world axis gathers the smallest and largest share of each local
	// axis (row vectors: world = x * row1 + y * row2 + z * row3 + row4).
	const float lo[3] = {b.m_vMin.x, b.m_vMin.y, b.m_vMin.z};
	const float hi[3] = {b.m_vMax.x, b.m_vMax.y, b.m_vMax.z};
	float outLo[3] = {world._41, world._42, world._43};
	float outHi[3] = {world._41, world._42, world._43};
	for (int row = 0; row < 3; ++row) {
		for (int col = 0; col < 3; ++col) {
			const float a = world.m[row][col] * lo[row];
			const float c = world.m[row][col] * hi[row];
			outLo[col] += std::min(a, c);
			outHi[col] += std::max(a, c);
		}
	}
	SBounds out;
	out.m_bEmpty = false;
	out.m_vMin = CVector3(outLo[0], outLo[1], outLo[2]);
	out.m_vMax = CVector3(outHi[0], outHi[1], outHi[2]);
	return out;
}

bool LightReaches(const CLight& light, const SBounds& bounds) {
	if (light.Type == LIGHT_DIRECTIONAL) return true;
	if (bounds.m_bEmpty) return false;
	const CVector3& p = light.Position;
	const float dx = std::max({bounds.m_vMin.x - p.x, 0.0f, p.x - bounds.m_vMax.x});
	const float dy = std::max({bounds.m_vMin.y - p.y, 0.0f, p.y - bounds.m_vMax.y});
	const float dz = std::max({bounds.m_vMin.z - p.z, 0.0f, p.z - bounds.m_vMax.z});
	const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
	// What is not a number never compares as out of range in the shader.
	if (std::isnan(distance) || std::isnan(light.Range)) return true;
	return distance <= light.Range + kReachMargin * std::max(1.0f, std::fabs(light.Range));
}

bool LightsAddNothing(const CMaterial& material, bool hasNormal, bool vertexDiffuse) {
	const CColorValue& a = material.Ambient;
	if (a.r != 0.0f || a.g != 0.0f || a.b != 0.0f) return false;
	if (!hasNormal) return true;
	if (vertexDiffuse) return false;
	const CColorValue& d = material.Diffuse;
	return d.r == 0.0f && d.g == 0.0f && d.b == 0.0f;
}

bool BoundsOutsideView(const SBounds& bounds, const CMatrix& worldViewProj) {
	if (bounds.m_bEmpty) return true;
	// Per plane, whether every corner so far lies beyond it: -x, +x, -y, +y, near, far.
	bool beyond[6] = {true, true, true, true, true, true};
	for (int corner = 0; corner < 8; ++corner) {
		float cx, cy, cz, cw;
		ClipCorner(bounds, worldViewProj, corner, &cx, &cy, &cz, &cw);
		// Beyond a side by more than the margin; what is not a number is kept.
		const float slack = kClipMargin * (std::fabs(cw) + 1.0f);
		beyond[0] = beyond[0] && cx < -cw - slack;
		beyond[1] = beyond[1] && cx > cw + slack;
		beyond[2] = beyond[2] && cy < -cw - slack;
		beyond[3] = beyond[3] && cy > cw + slack;
		beyond[4] = beyond[4] && cz < -slack;
		beyond[5] = beyond[5] && cz > cw + slack;
	}
	for (bool b : beyond) {
		if (b) return true;
	}
	return false;
}

bool ProjectedBounds(const SBounds& bounds, const CMatrix& worldViewProj, float ndc[4]) {
	ndc[0] = ndc[1] = HUGE_VALF;
	ndc[2] = ndc[3] = -HUGE_VALF;
	if (bounds.m_bEmpty) return true;
	for (int corner = 0; corner < 8; ++corner) {
		float cx, cy, cz, cw;
		ClipCorner(bounds, worldViewProj, corner, &cx, &cy, &cz, &cw);
		// Near the eye the division is unbounded; the rasteriser clips there.
		if (!(cw > kClipMargin) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
		ndc[0] = std::min(ndc[0], cx / cw);
		ndc[1] = std::min(ndc[1], cy / cw);
		ndc[2] = std::max(ndc[2], cx / cw);
		ndc[3] = std::max(ndc[3], cy / cw);
	}
	return true;
}
