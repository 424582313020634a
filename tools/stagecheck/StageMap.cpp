#include "StageMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "MeshList.h"
#include "ValueShapes.h"
#include "kit/Font.h"
#include "object/Object.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "resource/TextureManager.h"

namespace {

constexpr EFontFace kLabelFont = EFontFace::Sans;
constexpr float kLabelPixels = 12.0f;
constexpr float kTitlePixels = 15.0f;
// The game's labyrinth cells are 5 units.
constexpr float kGridUnits = 5.0f;
// Scenery thinner than this is floor; scenery whose bottom is this high stands overhead.
constexpr float kFloorThickness = 0.6f;
constexpr float kOverheadHeight = 2.5f;
// Solid scenery is drawn as cut through this far above its bottom (or halfway up, when lower).
constexpr float kCutHeight = 1.0f;
// A mesh this tall that covers more than the whole frame is a sky around the stage, not a wall.
constexpr float kSkyHeight = 12.0f;
constexpr int kDotRadius = 6;
// A door leaf's turn once open, in degrees.
constexpr float kOpenTurn = 90.0f;
// A mover whose path runs up or down by more than this gets a label saying so.
constexpr float kVisibleRise = 0.05f;
// Units from a board's face towards where it is read from.
constexpr float kReadingTick = 0.6f;
// Pixels a label moves up to stand above its dot.
constexpr int kLabelAbove = 14;

struct SRgb {
	uint8_t r, g, b;
};

const SRgb kBackground = {24, 27, 34};
const SRgb kGrid = {40, 44, 54};
const SRgb kFloor = {78, 80, 86};
const SRgb kOverhead = {170, 172, 178};
const SRgb kLink = {120, 230, 140};
const SRgb kClearLink = {240, 70, 60};
const SRgb kStart = {90, 230, 90};
const SRgb kText = {235, 235, 235};

struct SPoint {
	float x, y;
};

class CMapCanvas {
public:
	CMapCanvas(float minX, float maxZ, float scale, int width, int height)
	    : m_fMinX(minX), m_fMaxZ(maxZ), m_fScale(scale) {
		m_Image.Resize(width, height);
		Fill(0, 0, width, height, kBackground);
	}

	SPoint ToPixel(float x, float z) const {
		return {(x - m_fMinX) * m_fScale, static_cast<float>(kMapTitleBand) + (m_fMaxZ - z) * m_fScale};
	}

	void Fill(int x0, int y0, int x1, int y1, SRgb c) {
		for (int y = std::max(0, y0); y < std::min(m_Image.m_nHeight, y1); ++y)
			for (int x = std::max(0, x0); x < std::min(m_Image.m_nWidth, x1); ++x) Put(x, y, c, 1.0f);
	}

	void Put(int x, int y, SRgb c, float alpha) {
		if (x < 0 || y < 0 || x >= m_Image.m_nWidth || y >= m_Image.m_nHeight || alpha <= 0.0f) return;
		uint8_t* p = m_Image.At(x, y);
		const float a = std::min(alpha, 1.0f);
		p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * a);
		p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * a);
		p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * a);
		p[3] = 255;
	}

	// A convex polygon in pixels, filled or outlined.
	void Polygon(const std::vector<SPoint>& hull, SRgb c, bool outline) {
		if (hull.size() < 3) return;
		if (outline) {
			for (size_t i = 0; i < hull.size(); ++i) Line(hull[i], hull[(i + 1) % hull.size()], 1.0f, c);
			return;
		}
		float x0 = hull[0].x, x1 = hull[0].x, y0 = hull[0].y, y1 = hull[0].y;
		for (const SPoint& p : hull) {
			x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
		}
		float area = 0.0f;
		for (size_t i = 0; i < hull.size(); ++i) {
			const SPoint& a = hull[i];
			const SPoint& b = hull[(i + 1) % hull.size()];
			area += a.x * b.y - b.x * a.y;
		}
		const float winding = area >= 0.0f ? 1.0f : -1.0f;  // either way round
		for (int y = static_cast<int>(std::floor(y0)); y <= static_cast<int>(std::ceil(y1)); ++y) {
			for (int x = static_cast<int>(std::floor(x0)); x <= static_cast<int>(std::ceil(x1)); ++x) {
				const float px = x + 0.5f, py = y + 0.5f;
				bool inside = true;
				for (size_t i = 0; i < hull.size() && inside; ++i) {
					const SPoint& a = hull[i];
					const SPoint& b = hull[(i + 1) % hull.size()];
					inside = winding * ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) >= 0.0f;
				}
				if (inside) Put(x, y, c, 1.0f);
			}
		}
	}

	// The inside of closed outlines (even-odd), one pixel row at a time.
	void FillOutlines(const std::vector<std::pair<SPoint, SPoint>>& segments, SRgb c) {
		float y0 = 1e30f, y1 = -1e30f;
		for (const auto& segment : segments) {
			y0 = std::min({y0, segment.first.y, segment.second.y});
			y1 = std::max({y1, segment.first.y, segment.second.y});
		}
		std::vector<float> crossings;
		for (int y = std::max(0, static_cast<int>(std::floor(y0)));
		     y <= std::min(m_Image.m_nHeight - 1, static_cast<int>(std::ceil(y1))); ++y) {
			const float centre = y + 0.5f;
			crossings.clear();
			for (const auto& [a, b] : segments) {
				if ((a.y <= centre) == (b.y <= centre)) continue;
				crossings.push_back(a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y));
			}
			std::sort(crossings.begin(), crossings.end());
			for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
				for (int x = static_cast<int>(std::ceil(crossings[i] - 0.5f)); x + 0.5f < crossings[i + 1]; ++x)
					Put(x, y, c, 1.0f);
			}
		}
	}

	void Line(SPoint a, SPoint b, float width, SRgb c) {
		const float half = width * 0.5f;
		const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1)),
		          x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + half + 1));
		const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1)),
		          y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + half + 1));
		const float dx = b.x - a.x, dy = b.y - a.y;
		const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
		for (int y = y0; y <= y1; ++y) {
			for (int x = x0; x <= x1; ++x) {
				const float px = x + 0.5f - a.x, py = y + 0.5f - a.y;
				const float t = std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f);
				const float ex = px - t * dx, ey = py - t * dy;
				Put(x, y, c, half + 0.5f - std::sqrt(ex * ex + ey * ey));
			}
		}
	}

	void Arrow(SPoint from, SPoint to, SRgb c) {
		const float dx = to.x - from.x, dy = to.y - from.y;
		const float length = std::sqrt(dx * dx + dy * dy);
		if (length < 1.0f) return;
		const float ux = dx / length, uy = dy / length;
		// Stop at the target's dot, so the head stays visible.
		const SPoint tip = {to.x - ux * (kDotRadius + 2), to.y - uy * (kDotRadius + 2)};
		Line(from, tip, 2.0f, c);
		const SPoint left = {tip.x - ux * 9 - uy * 5, tip.y - uy * 9 + ux * 5};
		const SPoint right = {tip.x - ux * 9 + uy * 5, tip.y - uy * 9 - ux * 5};
		Polygon({tip, left, right}, c, false);
	}

	void Dot(SPoint centre, int radius, SRgb c) {
		for (int y = static_cast<int>(centre.y) - radius - 2; y <= static_cast<int>(centre.y) + radius + 2; ++y) {
			for (int x = static_cast<int>(centre.x) - radius - 2; x <= static_cast<int>(centre.x) + radius + 2; ++x) {
				const float d = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y);
				Put(x, y, {10, 10, 12}, radius + 1.5f - d);
				Put(x, y, c, radius + 0.5f - d);
			}
		}
	}

	void Text(const CFont& font, const std::string& text, float pixels, int left, int top, SRgb c) {
		if (!font.IsLoaded()) return;
		const CMask mask = font.RenderLine(text, pixels, 1);
		for (int pass = 0; pass < 2; ++pass) {
			const SRgb colour = pass == 0 ? SRgb{0, 0, 0} : c;
			const int shift = pass == 0 ? 1 : 0;
			for (int y = 0; y < mask.m_nHeight; ++y)
				for (int x = 0; x < mask.m_nWidth; ++x) Put(left + x + shift, top + y + shift, colour, mask.At(x, y));
		}
	}

	int TextWidth(const CFont& font, const std::string& text, float pixels) const {
		return font.IsLoaded() ? font.RenderLine(text, pixels, 1).m_nWidth : 0;
	}

	CImage& Image() { return m_Image; }

private:
	float m_fMinX, m_fMaxZ, m_fScale;
	CImage m_Image;
};

float Cross(SPoint o, SPoint a, SPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The convex hull of the points.
std::vector<SPoint> Hull(std::vector<SPoint> points) {
	std::sort(points.begin(), points.end(), [](SPoint a, SPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
	std::vector<SPoint> hull(points.size() * 2);
	size_t k = 0;
	for (size_t i = 0; i < points.size(); ++i) {
		while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
		hull[k++] = points[i];
	}
	for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
		while (k >= t && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
		hull[k++] = points[i];
	}
	hull.resize(k > 1 ? k - 1 : k);
	return hull;
}

struct SScenery {
	std::vector<SPoint> m_Hull;                    // in pixels
	std::vector<std::pair<SPoint, SPoint>> m_Cut;  // the mesh cut through at walking height, in pixels
	float m_fBottom, m_fTop;
	float m_fArea;  // in square units
};

SRgb GimmickColour(const std::string& keyword) {
	if (keyword == "CDoor{") return {214, 140, 70};
	if (keyword == "CKeyDoor{") return {230, 110, 40};
	if (keyword == "CKey{") return {250, 220, 60};
	if (keyword == "CSwitch{" || keyword == "CLeverSwitch{") return {70, 200, 230};
	if (keyword == "CGoal{") return {255, 200, 40};
	if (keyword == "CFire{" || keyword == "CTorch{") return {240, 80, 50};
	if (keyword == "CLightObject{") return {250, 245, 170};
	if (keyword == "CWaterSurface{" || keyword == "CWaterwheel{") return {70, 130, 250};
	if (keyword == "CTreasureBox{") return {170, 110, 60};
	if (keyword == "CBoard{") return {240, 240, 240};
	return {190, 120, 240};  // movers and turners
}

bool Drawn(const SBlockRecord& block) {
	if (!block.m_bHasPlace || std::strcmp(block.m_pLayout->m_pKeyword, "CObject{") == 0) return false;
	// A goal's chest and a chest's lid stand on the goal; a floating platform is worth its own dot.
	if (block.m_nParent >= 0) return std::strcmp(block.m_pLayout->m_pKeyword, "CMoveObject{") == 0;
	return true;
}

// The box of a mesh's vertices in its own axes; false when it has none.
bool MeshBox(CContentFiles& files, const std::string& name, CVector3* lo, CVector3* hi) {
	if (name.empty() || !files.MeshReadable(name)) return false;
	const SMeshBounds bounds = ReadMeshBounds(name);
	if (!bounds.m_bRead) return false;
	*lo = {bounds.m_fMin[0], bounds.m_fMin[1], bounds.m_fMin[2]};
	*hi = {bounds.m_fMax[0], bounds.m_fMax[1], bounds.m_fMax[2]};
	return true;
}

// A leaf hinged at `hinge`, turned by `rotation`: the line across its mesh, at its middle depth.
void DrawLeaf(CMapCanvas& canvas, const CVector3& lo, const CVector3& hi, const CVector3& hinge,
              const CVector3& rotation, const CVector3& scale, float width, SRgb colour) {
	CMatrix world;
	BuildWorldMatrix(&world, hinge, rotation, scale);
	const float z = (lo.z + hi.z) * 0.5f;
	const CVector3 a = Vec3TransformCoord(CVector3(lo.x, 0.0f, z), world);
	const CVector3 b = Vec3TransformCoord(CVector3(hi.x, 0.0f, z), world);
	canvas.Line(canvas.ToPixel(a.x, a.z), canvas.ToPixel(b.x, b.z), width, colour);
}

void DashedArrow(CMapCanvas& canvas, SPoint from, SPoint to, SRgb colour) {
	const float dx = to.x - from.x, dy = to.y - from.y;
	const float length = std::sqrt(dx * dx + dy * dy);
	if (length < 2.0f) return;
	constexpr float kDash = 6.0f;
	for (float t = 0.0f; t < length; t += 2.0f * kDash) {
		const float t1 = std::min(t + kDash, length);
		canvas.Line({from.x + dx * t / length, from.y + dy * t / length},
		            {from.x + dx * t1 / length, from.y + dy * t1 / length}, 2.0f, colour);
	}
	const float ux = dx / length, uy = dy / length;
	const SPoint left = {to.x - ux * 9 - uy * 5, to.y - uy * 9 + ux * 5};
	const SPoint right = {to.x - ux * 9 + uy * 5, to.y - uy * 9 - ux * 5};
	canvas.Polygon({to, left, right}, colour, false);
}

// A mover's slide in the world: its direction in its own axes, turned and scaled with it, times its distance.
CVector3 MoverSlide(const SBlockRecord& block) {
	CMatrix turn;
	BuildWorldMatrix(&turn, CVector3(), block.m_vRot, block.m_vScale);
	return Vec3TransformNormal(Vec3Normalize(block.Vector("direction")) * block.Number("distance"), turn);
}

enum ELabelSide {
	LABEL_RIGHT,
	LABEL_LEFT,
	LABEL_ABOVE,
};

// Where a gimmick's label goes: right of its dot, unless its own drawing runs there.
ELabelSide LabelSide(const SBlockRecord& block, const CMapCanvas& canvas) {
	const std::string keyword = block.m_pLayout->m_pKeyword;
	if (keyword == "CMoveObject{") {
		const CVector3 slide = MoverSlide(block);
		const SPoint from = canvas.ToPixel(block.m_vPos.x, block.m_vPos.z);
		const SPoint to = canvas.ToPixel(block.m_vPos.x + slide.x, block.m_vPos.z + slide.z);
		const float dx = to.x - from.x, dy = to.y - from.y;
		if (dx > kDotRadius && std::fabs(dx) >= std::fabs(dy)) return LABEL_LEFT;
	}
	// A door's leaves lie along its own x: across the map when its yaw is near 0 or 180.
	if ((keyword == "CDoor{" || keyword == "CKeyDoor{") && std::fabs(std::cos(block.m_vRot.y * kDegToRad)) > 0.7f)
		return LABEL_ABOVE;
	return LABEL_RIGHT;
}

// How far a mover's slide takes it up or down, for its label ("rises 4.4"); empty when it does not.
std::string MoverRise(const SBlockRecord& block) {
	if (std::string(block.m_pLayout->m_pKeyword) != "CMoveObject{") return std::string();
	const CVector3 slide = MoverSlide(block);
	if (!(std::fabs(slide.y) > kVisibleRise)) return std::string();
	char text[32];
	std::snprintf(text, sizeof(text), ", %s %.1f", slide.y > 0.0f ? "rises" : "sinks", std::fabs(slide.y));
	return text;
}

// Door leaves where they stand closed (and, faint, where they swing open), movers' paths, boards' faces with a
// tick on the side they are read from.
void DrawLeavesPathsAndFaces(const SStageCheck& check, CMapCanvas& canvas, CContentFiles& files) {
	const SRgb doorColour = GimmickColour("CDoor{");
	const SRgb moverColour = GimmickColour("CMoveObject{");
	const SRgb boardColour = GimmickColour("CBoard{");
	for (const SBlockRecord& block : check.m_Blocks) {
		if (!block.m_bHasPlace || block.m_bBroken) continue;
		const std::string keyword = block.m_pLayout->m_pKeyword;
		const CVector3 offset = block.Vector("leaf offset");
		CVector3 lo, hi;
		if (keyword == "CDoor{" || keyword == "CKeyDoor{") {
			const bool twoLeaves = keyword == "CDoor{";
			const std::string meshes[2] = {block.File(twoLeaves ? "first leaf mesh" : "closed mesh"),
			                               twoLeaves ? block.File("second leaf mesh") : std::string()};
			for (int leaf = 0; leaf < (twoLeaves ? 2 : 1); ++leaf) {
				if (!MeshBox(files, meshes[leaf], &lo, &hi)) continue;
				const float side = leaf == 0 ? 1.0f : -1.0f;
				const CVector3 hinge = block.m_vPos + offset * side;
				const CVector3 open(block.m_vRot.x, block.m_vRot.y + side * kOpenTurn, block.m_vRot.z);
				DrawLeaf(canvas, lo, hi, hinge, open, block.m_vScale, 1.0f, {120, 90, 60});
				DrawLeaf(canvas, lo, hi, hinge, block.m_vRot, block.m_vScale, 4.0f, doorColour);
				canvas.Dot(canvas.ToPixel(hinge.x, hinge.z), 2, doorColour);
			}
		} else if (keyword == "CMoveObject{") {
			const CVector3 slide = MoverSlide(block);
			const SPoint from = canvas.ToPixel(block.m_vPos.x, block.m_vPos.z);
			const SPoint to = canvas.ToPixel(block.m_vPos.x + slide.x, block.m_vPos.z + slide.z);
			if (std::hypot(to.x - from.x, to.y - from.y) >= kDotRadius * 2) DashedArrow(canvas, from, to, moverColour);
		} else if (keyword == "CBoard{") {
			CMatrix world;
			BuildWorldMatrix(&world, block.m_vPos, block.m_vRot, CVector3(1.0f, 1.0f, 1.0f));
			const float half = block.Number("picture width") * 0.5f;
			const CVector3 a = Vec3TransformCoord(CVector3(-half, 0.0f, 0.0f), world);
			const CVector3 b = Vec3TransformCoord(CVector3(half, 0.0f, 0.0f), world);
			const CVector3 reader = Vec3TransformCoord(CVector3(0.0f, 0.0f, -kReadingTick), world);
			canvas.Line(canvas.ToPixel(a.x, a.z), canvas.ToPixel(b.x, b.z), 3.0f, boardColour);
			canvas.Line(canvas.ToPixel(block.m_vPos.x, block.m_vPos.z), canvas.ToPixel(reader.x, reader.z), 2.0f,
			            boardColour);
		}
	}
}

// The stretch of ground the map shows: every placed block and the start, with a margin.
struct SMapFrame {
	float m_fMinX = 0, m_fMaxX = 0, m_fMinZ = 0, m_fMaxZ = 0;
};

SMapFrame FrameOfStage(const SStageCheck& check, const SMapStart& start) {
	float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
	bool any = false;
	const auto grow = [&](const CVector3& p) {
		if (!any) {
			minX = maxX = p.x, minZ = maxZ = p.z;
			any = true;
		}
		minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
	};
	for (const SBlockRecord& block : check.m_Blocks) {
		if (block.m_bHasPlace) grow(block.m_vPos);
	}
	if (start.m_bKnown) grow(start.m_vPos);
	return {minX - kMapMarginUnits, maxX + kMapLabelRoomUnits, minZ - kMapMarginUnits, maxZ + kMapMarginUnits};
}

void DrawGrid(CMapCanvas& canvas, const SMapFrame& frame, int width, int height) {
	for (float x = std::ceil(frame.m_fMinX / kGridUnits) * kGridUnits; x <= frame.m_fMaxX; x += kGridUnits) {
		const SPoint p = canvas.ToPixel(x, 0);
		canvas.Fill(static_cast<int>(p.x), kMapTitleBand, static_cast<int>(p.x) + 1, height, kGrid);
	}
	for (float z = std::ceil(frame.m_fMinZ / kGridUnits) * kGridUnits; z <= frame.m_fMaxZ; z += kGridUnits) {
		const SPoint p = canvas.ToPixel(0, z);
		canvas.Fill(0, static_cast<int>(p.y), width, static_cast<int>(p.y) + 1, kGrid);
	}
}

// One piece of scenery from its mesh placed by the world matrix: its outline, its height and its cut at
// walking height. False for the sky: a piece far taller than a wall that covers more than the whole map.
bool PlaceScenery(const CMeshGeometry& geometry, const CMatrix& world, const CMapCanvas& canvas, float frameArea,
                  SScenery* piece) {
	CVector3 lo = geometry.m_Vertices[0].m_vPos, hi = lo;
	for (const CMeshVertex& vertex : geometry.m_Vertices) {
		lo = {std::min(lo.x, vertex.m_vPos.x), std::min(lo.y, vertex.m_vPos.y), std::min(lo.z, vertex.m_vPos.z)};
		hi = {std::max(hi.x, vertex.m_vPos.x), std::max(hi.y, vertex.m_vPos.y), std::max(hi.z, vertex.m_vPos.z)};
	}
	piece->m_fBottom = 1e30f, piece->m_fTop = -1e30f;
	std::vector<SPoint> corners;
	float cx0 = 1e30f, cx1 = -1e30f, cz0 = 1e30f, cz1 = -1e30f;
	for (int i = 0; i < 8; ++i) {
		const CVector3 corner = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
		const CVector3 w = Vec3TransformCoord(corner, world);
		piece->m_fBottom = std::min(piece->m_fBottom, w.y), piece->m_fTop = std::max(piece->m_fTop, w.y);
		cx0 = std::min(cx0, w.x), cx1 = std::max(cx1, w.x), cz0 = std::min(cz0, w.z), cz1 = std::max(cz1, w.z);
		corners.push_back(canvas.ToPixel(w.x, w.z));
	}
	piece->m_fArea = (cx1 - cx0) * (cz1 - cz0);
	if (piece->m_fTop - piece->m_fBottom > kSkyHeight && piece->m_fArea > frameArea) return false;
	piece->m_Hull = Hull(corners);
	// A plan cuts through at walking height: an arch then shows its two sides and its opening.
	const float cut = piece->m_fBottom + std::min(kCutHeight, (piece->m_fTop - piece->m_fBottom) * 0.5f);
	for (size_t f = 0; f + 2 < geometry.m_Indices.size(); f += 3) {
		CVector3 w[3];
		for (int k = 0; k < 3; ++k)
			w[k] = Vec3TransformCoord(geometry.m_Vertices[geometry.m_Indices[f + k]].m_vPos, world);
		std::vector<SPoint> ends;
		for (int k = 0; k < 3; ++k) {
			const CVector3& a = w[k];
			const CVector3& b = w[(k + 1) % 3];
			if ((a.y >= cut) == (b.y >= cut)) continue;
			const float t = (cut - a.y) / (b.y - a.y);
			ends.push_back(canvas.ToPixel(a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t));
		}
		if (ends.size() == 2) piece->m_Cut.push_back({ends[0], ends[1]});
	}
	return true;
}

// Scenery from the bounds of its meshes, placed by the world matrix the game builds; lowest first.
std::vector<SScenery> GatherScenery(const SStageCheck& check, const CMapCanvas& canvas, CContentFiles& files,
                                    float frameArea) {
	// The game's own caches read the meshes, and tell what does not load as the game would.
	CConsole console;
	CTextureManager textures(&console);
	CMeshManager meshes(&textures, &console);
	std::vector<SScenery> scenery;
	for (const SBlockRecord& block : check.m_Blocks) {
		if (std::strcmp(block.m_pLayout->m_pKeyword, "CObject{") != 0 || !block.m_bHasPlace || block.m_Mesh.empty())
			continue;
		if (!files.MeshReadable(block.m_Mesh)) continue;
		const CMeshData* mesh = meshes.GetMesh(block.m_Mesh);
		if (!mesh->m_pXMesh || mesh->m_pXMesh->m_Vertices.empty()) continue;
		CMatrix world;
		BuildWorldMatrix(&world, block.m_vPos, block.m_vRot, block.m_vScale);
		SScenery piece;
		if (PlaceScenery(*mesh->m_pXMesh, world, canvas, frameArea, &piece)) scenery.push_back(piece);
	}
	std::stable_sort(scenery.begin(), scenery.end(),
	                 [](const SScenery& a, const SScenery& b) { return a.m_fTop < b.m_fTop; });
	return scenery;
}

// Floors, then walls in greys that lighten with their height, then what hangs overhead, hatched.
void DrawScenery(CMapCanvas& canvas, const std::vector<SScenery>& scenery) {
	for (const SScenery& piece : scenery) {
		if (piece.m_fTop - piece.m_fBottom <= kFloorThickness) canvas.Polygon(piece.m_Hull, kFloor, false);
	}
	for (const SScenery& piece : scenery) {
		if (piece.m_fTop - piece.m_fBottom <= kFloorThickness || piece.m_fBottom >= kOverheadHeight) continue;
		const float t = std::clamp(piece.m_fTop / 4.0f, 0.0f, 1.0f);
		const uint8_t grey = static_cast<uint8_t>(120 + 95 * t);
		const SRgb colour = {grey, grey, static_cast<uint8_t>(grey + 6)};
		if (piece.m_Cut.size() >= 3) {
			canvas.FillOutlines(piece.m_Cut, colour);
		} else {
			canvas.Polygon(piece.m_Hull, colour, false);
		}
	}
	for (const SScenery& piece : scenery) {
		if (piece.m_fTop - piece.m_fBottom > kFloorThickness && piece.m_fBottom >= kOverheadHeight)
			canvas.Polygon(piece.m_Hull, kOverhead, true);
	}
}

// An arrow from each subscriber to what it drives, or to the goal when it clears the stage.
void DrawLinks(const SStageCheck& check, CMapCanvas& canvas) {
	const SBlockRecord* goal = nullptr;
	for (const SBlockRecord& block : check.m_Blocks) {
		if (!goal && std::strcmp(block.m_pLayout->m_pKeyword, "CGoal{") == 0 && block.m_bHasPlace) goal = &block;
	}
	for (const SBlockRecord& block : check.m_Blocks) {
		if (!block.m_bSubscribes || !block.m_bHasPlace || block.m_pLayout->m_nLink == LINK_GOAL) continue;
		const SPoint from = canvas.ToPixel(block.m_vPos.x, block.m_vPos.z);
		if (block.m_nDrives >= 0) {
			const SBlockRecord& target = check.m_Blocks[static_cast<size_t>(block.m_nDrives)];
			if (target.m_bHasPlace) canvas.Arrow(from, canvas.ToPixel(target.m_vPos.x, target.m_vPos.z), kLink);
		} else if (block.m_nDrives == kDrivesClearFlag && check.m_bHasClearFlag && goal) {
			canvas.Arrow(from, canvas.ToPixel(goal->m_vPos.x, goal->m_vPos.z), kClearLink);
		}
	}
}

// A dot for each gimmick, in its colour, and its name beside it.
void DrawGimmicks(const SStageCheck& check, CMapCanvas& canvas, const CFont& font) {
	for (const SBlockRecord& block : check.m_Blocks) {
		if (!Drawn(block)) continue;
		const SPoint p = canvas.ToPixel(block.m_vPos.x, block.m_vPos.z);
		const bool light = std::strcmp(block.m_pLayout->m_pKeyword, "CLightObject{") == 0;
		const std::string keyword = block.m_pLayout->m_pKeyword;
		if (keyword == "CGoal{") canvas.Dot(p, kDotRadius + 4, {120, 90, 20});
		canvas.Dot(p, light ? kDotRadius / 2 : kDotRadius, GimmickColour(keyword));
		const bool clears = block.m_bSubscribes && block.m_nDrives == kDrivesClearFlag && check.m_bHasClearFlag;
		std::string label = block.m_pLayout->m_pShortName + MoverRise(block);
		if (clears) label += keyword == "CGoal{" ? ": clears the stage" : ": clears!";
		// A sub-gimmick often stands where its parent does: its label goes below the parent's. A label keeps
		// off what runs to the right of its dot: a mover's path, a door's leaves.
		int labelTop = static_cast<int>(p.y) - (block.m_nParent >= 0 ? -4 : 8);
		int labelLeft = static_cast<int>(p.x) + kDotRadius + 3;
		const ELabelSide side = LabelSide(block, canvas);
		if (side == LABEL_LEFT)
			labelLeft = static_cast<int>(p.x) - kDotRadius - 3 - canvas.TextWidth(font, label, kLabelPixels);
		if (side == LABEL_ABOVE) labelTop -= kLabelAbove;
		canvas.Text(font, label, kLabelPixels, labelLeft, labelTop, clears && keyword != "CGoal{" ? kClearLink : kText);
	}
}

// The player's start: an arrow pointing up the map, named.
void DrawStart(const SMapStart& start, CMapCanvas& canvas, const CFont& font) {
	if (!start.m_bKnown) return;
	const SPoint p = canvas.ToPixel(start.m_vPos.x, start.m_vPos.z);
	std::vector<SPoint> arrow = {{p.x, p.y - 10}, {p.x + 7, p.y + 7}, {p.x - 7, p.y + 7}};
	canvas.Polygon(arrow, {10, 40, 10}, false);
	std::vector<SPoint> inner = {{p.x, p.y - 7}, {p.x + 5, p.y + 5}, {p.x - 5, p.y + 5}};
	canvas.Polygon(inner, kStart, false);
	canvas.Text(font, "Start", kLabelPixels, static_cast<int>(p.x) + 10, static_cast<int>(p.y) - 8, kStart);
}

}  // namespace

CImage DrawStageMap(const SStageCheck& check, const SMapStart& start) {
	const SMapFrame frame = FrameOfStage(check, start);
	const float longest = std::max(frame.m_fMaxX - frame.m_fMinX, frame.m_fMaxZ - frame.m_fMinZ);
	const float scale = std::min(kMapPixelsPerUnit, static_cast<float>(kMapMaxSide) / longest);
	const int width = static_cast<int>(std::ceil((frame.m_fMaxX - frame.m_fMinX) * scale));
	const int height = static_cast<int>(std::ceil((frame.m_fMaxZ - frame.m_fMinZ) * scale)) + kMapTitleBand;
	CMapCanvas canvas(frame.m_fMinX, frame.m_fMaxZ, scale, width, height);
	DrawGrid(canvas, frame, width, height);

	CContentFiles files;
	const float frameArea = (frame.m_fMaxX - frame.m_fMinX) * (frame.m_fMaxZ - frame.m_fMinZ);
	DrawScenery(canvas, GatherScenery(check, canvas, files, frameArea));

	CFont font;
	font.Load(kLabelFont);
	// Links first, so the dots sit on top of the arrows.
	DrawLinks(check, canvas);
	DrawLeavesPathsAndFaces(check, canvas, files);
	DrawGimmicks(check, canvas, font);
	DrawStart(start, canvas, font);

	canvas.Fill(0, 0, width, kMapTitleBand, {12, 13, 17});
	canvas.Text(font, check.m_Name + "  (grid: 5 units, +z up)", kTitlePixels, 6, 2, kText);
	return static_cast<CImage&&>(canvas.Image());
}
