/*
 * Paints the material, sky and splash pictures from hashes and noise and writes them as PNG files
 * under a root folder. The surface painters work pixel by pixel, and a surface repeats across its
 * edges because each noise lookup scales the tile to the same whole number it passes as the
 * period. The four masonry surfaces fill in a CMasonry and share PaintMasonry, which lays out its
 * rows with MakeCourse and finds each pixel's block with LocateInCourse; the mossy and marble ones
 * then paint over the finished blocks. Seeds are fixed and no state is shared, so the painters and
 * the two generators can run in any order.
 */
#include "Textures.h"

#include <cmath>

#include "kit/Color.h"
#include "kit/Procedural.h"
#include "kit/Writers.h"

namespace {

// Floor rather than truncation keeps the result from 0 up to 1 for negative input too: Frac(-0.25)
// is 0.75.
float Frac(float v) { return v - std::floor(v); }

// Distance from p to the nearest multiple of step, on a circle of length period.
float WrapDistance(float a, float b, float period) {
	// The result is the shorter way round, so it never exceeds half the period. With a = 510, b =
	// 4 and period 512, d is 506 and the result 6.
	float d = std::fabs(a - b);
	d = std::fmod(d, period);
	return d > period * 0.5f ? period - d : d;
}

// A running course of blocks: the cut positions of one row, wrapped to the tile.
struct CCourse {
	// MakeCourse fills one entry per block without checking, so a row may have at most 8 blocks.
	float m_Cuts[8] = {};
	int m_nCount = 0;
};

// Spaces the cuts evenly from a hashed offset for the row, then shifts each by up to half the
// jitter either way. Jitter must stay below size / blocks or neighbouring cuts could swap: 3
// blocks on 512 pixels with jitter 60 give widths from about 111 to 231. Adding size before the
// fmod keeps a cut shifted below zero inside the tile.
CCourse MakeCourse(uint32_t seed, int row, int blocks, float size, float jitter) {
	CCourse course;
	course.m_nCount = blocks;
	const float step = size / static_cast<float>(blocks);
	const float offset = HashUnit(seed, row, 99) * size;
	for (int i = 0; i < blocks; ++i)
		course.m_Cuts[i] =
		    std::fmod(offset + step * static_cast<float>(i) + (HashUnit(seed, row, i) - 0.5f) * jitter + size, size);
	return course;
}

// The block index of x in the course and the distances to its left and right cuts.
void LocateInCourse(const CCourse& course, float x, float size, int* block, float* left, float* right) {
	*left = 1e9f;
	*right = 1e9f;
	*block = 0;
	// Wrapping leaves the cuts in no sorted order, so every cut is tried. A block is named by the
	// cut on its left, which gives it one index even where it runs over the tile's edge.
	for (int i = 0; i < course.m_nCount; ++i) {
		// Distance walked leftwards from x to the cut, wrapping at the tile's edge. For a cut at
		// 500, x = 10 and size 512, this gives 534 mod 512 = 22.
		const float dl = std::fmod(x - course.m_Cuts[i] + size * 2.0f, size);
		if (dl < *left) {
			*left = dl;
			*block = i;
		}
		const float dr = std::fmod(course.m_Cuts[i] - x + size * 2.0f, size);
		if (dr < *right) *right = dr;
	}
}

// Blocks laid in courses with mortar between them: the shared look of stone and brick.
struct CMasonry {
	// The courses hash from this seed, while the paint layers add offsets from 5 to 61 to it, so
	// that the patterns stay unrelated.
	uint32_t m_nSeed = 1;
	// At most 16, the number of courses PaintMasonry has room for.
	int m_nRows = 4;
	int m_nBlocksPerRow = 3;
	float m_fJitter = 40.0f;
	// Pixels from the cut line to the stone, so a whole joint is about twice this wide.
	float m_fMortar = 4.0f;
	// Also measured from the cut line. It must be greater than m_fMortar, since their difference
	// is a divisor in the rim shading.
	float m_fBevel = 10.0f;
	float m_fRough = 5.0f;  // how far the block edges wander, in pixels
	CColorF m_Stone;
	CColorF m_Mortar;
	// Full spread of brightness between blocks: 0.3 gives factors from 0.85 to 1.15.
	float m_fTintRange = 0.25f;
	// Full spread of the warm shift, which is added to red and taken from blue: 0.12 moves each by
	// up to 0.06.
	float m_fWarmRange = 0.04f;
	float m_fGrain = 0.25f;
};

// Each pixel's distance to the nearest side of its block decides whether it is mortar, rim or
// face. The stone is coloured and shaded first and the mortar mixed in last, so the joint takes no
// block tint or rim light.
CImage PaintMasonry(const CMasonry& m, int size) {
	const float s = static_cast<float>(size);
	const float rowHeight = s / static_cast<float>(m.m_nRows);
	CCourse courses[16];
	// The courses are laid out once, before the pixels, because the whole row must agree on its
	// cuts.
	for (int r = 0; r < m.m_nRows; ++r) courses[r] = MakeCourse(m.m_nSeed, r, m.m_nBlocksPerRow, s, m.m_fJitter);
	return PaintImage(size, size, [&](int px, int py) {
		const float x = static_cast<float>(px) + 0.5f;
		const float y = static_cast<float>(py) + 0.5f;
		// Noise centred on zero and scaled to at most m_fRough pixels either way. It is added to
		// the edge distance below, which makes the joints wander without moving the cuts.
		const float wobble = (TileFbm(m.m_nSeed + 5u, x / s * 16.0f, y / s * 16.0f, 16, 3) - 0.5f) * 2.0f * m.m_fRough;
		// The modulo keeps the index inside the laid-out rows however the division rounds.
		const int row = static_cast<int>(y / rowHeight) % m.m_nRows;
		const float top = y - static_cast<float>(row) * rowHeight;
		const float bottom = rowHeight - top;
		int block = 0;
		float left = 0.0f, right = 0.0f;
		LocateInCourse(courses[row], x, s, &block, &left, &right);
		// The wobble can push this below zero, which simply counts as mortar.
		const float edge = std::fmin(std::fmin(top, bottom), std::fmin(left, right)) + wobble;

		// Tint and warmth are hashed from row and block alone, so a block has one colour
		// throughout.
		const float tint = 1.0f + (HashUnit(m.m_nSeed + 21u, row, block) - 0.5f) * m.m_fTintRange;
		const float warm = (HashUnit(m.m_nSeed + 22u, row, block) - 0.5f) * m.m_fWarmRange;
		const float grain = TileFbm(m.m_nSeed + 31u, x / s * 32.0f, y / s * 32.0f, 32, 4);
		const float blotch = TileFbm(m.m_nSeed + 41u, x / s * 6.0f, y / s * 6.0f, 6, 3);
		// Hashed per pixel: roughly 1.5 percent of the pixels turn darker and 1 percent lighter.
		const float speck = HashUnit(m.m_nSeed + 51u, px, py);
		CColorF stone = Scale(m.m_Stone, tint * (1.0f + (grain - 0.5f) * m.m_fGrain * 2.0f) * (0.85f + 0.3f * blotch));
		stone.r += warm;
		stone.b -= warm;
		if (speck > 0.985f) stone = Scale(stone, 0.8f);
		if (speck < 0.01f) stone = Scale(stone, 1.15f);

		// Light from the top left: the upper and left rims catch it, the lower and right fall into shade.
		float shade = 1.0f;
		if (edge < m.m_fBevel) {
			// Falls from 1 at the mortar to 0 at the inner end of the bevel. With mortar 4.5 and
			// bevel 12, an edge distance of 8.25 gives 0.5, so a lit rim is scaled by 1.09 and a
			// shaded one by 0.85.
			const float t = 1.0f - Clamp01((edge - m.m_fMortar) / (m.m_fBevel - m.m_fMortar));
			const bool lit =
			    (top < bottom && top < left && top < right) || (left < right && left < top && left < bottom);
			shade = lit ? 1.0f + 0.18f * t : 1.0f - 0.3f * t;
		}
		stone = Scale(stone, shade);
		const float mortarGrain = TileFbm(m.m_nSeed + 61u, x / s * 64.0f, y / s * 64.0f, 64, 2);
		const CColorF mortar = Scale(m.m_Mortar, 0.8f + 0.4f * mortarGrain);
		// Blends over two pixels around m_fMortar, which keeps the joint's outline from looking
		// jagged.
		const float inMortar = 1.0f - SmoothStep(m.m_fMortar - 1.0f, m.m_fMortar + 1.0f, edge);
		return Mix(stone, mortar, inMortar);
	});
}

}  // namespace

// Rows are 128 pixels high. Roughness, warmth and grain keep the defaults of CMasonry.
CImage MakeStoneBlocks() {
	CMasonry m;
	m.m_nSeed = 101;
	m.m_nRows = 4;
	m.m_nBlocksPerRow = 3;
	m.m_fJitter = 60.0f;
	m.m_fMortar = 4.5f;
	m.m_fBevel = 12.0f;
	m.m_Stone = {0.56f, 0.56f, 0.54f, 1.0f};
	m.m_Mortar = {0.27f, 0.26f, 0.24f, 1.0f};
	m.m_fTintRange = 0.3f;
	return PaintMasonry(m, 512);
}

// The small jitter keeps the bricks between 122 and 134 pixels long, so they look moulded rather
// than hewn. The mortar is paler than the brick, unlike in the other masonry.
CImage MakeSandBricks() {
	CMasonry m;
	m.m_nSeed = 202;
	m.m_nRows = 8;
	m.m_nBlocksPerRow = 4;
	m.m_fJitter = 6.0f;
	m.m_fMortar = 3.5f;
	m.m_fBevel = 8.0f;
	m.m_fRough = 2.5f;
	m.m_Stone = {0.80f, 0.64f, 0.43f, 1.0f};
	m.m_Mortar = {0.86f, 0.80f, 0.68f, 1.0f};
	m.m_fTintRange = 0.28f;
	m.m_fWarmRange = 0.12f;
	m.m_fGrain = 0.18f;
	return PaintMasonry(m, 512);
}

// Two passes: plain masonry, then moss mixed into the finished pixels, so the moss covers stone
// and joints alike.
CImage MakeMossyStone() {
	CMasonry m;
	m.m_nSeed = 303;
	m.m_nRows = 4;
	m.m_nBlocksPerRow = 2;
	m.m_fJitter = 80.0f;
	m.m_fMortar = 5.0f;
	m.m_fBevel = 14.0f;
	m.m_fRough = 8.0f;
	m.m_Stone = {0.50f, 0.52f, 0.46f, 1.0f};
	m.m_Mortar = {0.22f, 0.26f, 0.17f, 1.0f};
	CImage image = PaintMasonry(m, 512);
	// Moss creeps from the joints and gathers low on the wall.
	for (int y = 0; y < 512; ++y) {
		for (int x = 0; x < 512; ++x) {
			const float fx = static_cast<float>(x) / 512.0f;
			const float fy = static_cast<float>(y) / 512.0f;
			const float moss = TileFbm(333u, fx * 8.0f, fy * 8.0f, 8, 5);
			// Noise below 0.52 leaves the wall bare and above 0.68 gives full moss. At 0.6 the
			// amount is 0.5, which mixes in 45 percent green.
			const float amount = SmoothStep(0.52f, 0.68f, moss);
			if (amount <= 0.0f) continue;
			uint8_t* p = image.At(x, y);
			const float speck = TileNoise(334u, fx * 128.0f, fy * 128.0f, 128, 128);
			const CColorF green = {0.24f + 0.12f * speck, 0.38f + 0.16f * speck, 0.14f, 1.0f};
			// The painted bytes are read back as 0 to 1 before PutPixel overwrites the same pixel.
			const CColorF base = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
			PutPixel(image, x, y, Mix(base, green, amount * 0.9f));
		}
	}
	return image;
}

// Pale green-veined marble in large ashlar blocks: the veins wander through each block along its own
// slant, so neighbouring blocks do not line up.
CImage MakeMarbleBlocks() {
	CMasonry m;
	m.m_nSeed = 1301;
	m.m_nRows = 3;
	m.m_nBlocksPerRow = 2;
	m.m_fJitter = 70.0f;
	m.m_fMortar = 3.0f;
	m.m_fBevel = 9.0f;
	m.m_fRough = 1.5f;
	m.m_Stone = {0.80f, 0.84f, 0.80f, 1.0f};
	m.m_Mortar = {0.36f, 0.44f, 0.40f, 1.0f};
	m.m_fTintRange = 0.12f;
	m.m_fWarmRange = 0.03f;
	m.m_fGrain = 0.08f;
	CImage image = PaintMasonry(m, 512);
	for (int y = 0; y < 512; ++y) {
		for (int x = 0; x < 512; ++x) {
			const float fx = static_cast<float>(x) / 512.0f;
			const float fy = static_cast<float>(y) / 512.0f;
			const float warp = TileFbm(1302u, fx * 4.0f, fy * 4.0f, 4, 5);
			// The sine's zeros are the vein centres, two for each full turn. The 3 turns across
			// and 2 down must stay whole numbers or the veins would break at the tile's edges; the
			// warp bends them but repeats with the tile.
			const float vein = std::fabs(std::sin((fx * 3.0f + fy * 2.0f + warp * 2.6f) * 2.0f * kPi));
			// Two widths come from one vein: a narrow green line, gone at 0.06, and a broad shadow
			// reaching 0.35 that darkens the stone by up to a tenth.
			const float thin = 1.0f - SmoothStep(0.0f, 0.06f, vein);
			const float cloud = SmoothStep(0.0f, 0.35f, vein);
			uint8_t* p = image.At(x, y);
			const CColorF base = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
			CColorF c = Mix(base, Scale(base, 0.9f), 1.0f - cloud);
			c = Mix(c, {0.22f, 0.42f, 0.36f, 1.0f}, thin * 0.7f);
			PutPixel(image, x, y, c);
		}
	}
	return image;
}

// The floor: a chequer of cream marble and dark green serpentine squares, set diagonally, with thin
// brass lines between them.
CImage MakeMarbleTiles() {
	const float s = 512.0f;
	return PaintImage(512, 512, [&](int px, int py) {
		const float x = (static_cast<float>(px) + 0.5f) / s;
		const float y = (static_cast<float>(py) + 0.5f) / s;
		// Four squares along each side, turned 45 degrees: (u, v) runs along the diagonals.
		const float u = (x + y) * 4.0f, v = (x - y) * 4.0f;
		// Edge distances below are measured in squares, from 0 on a line to 0.5 at the centre. One
		// square is about 90 pixels wide.
		const float fu = u - std::floor(u), fv = v - std::floor(v);
		// v is negative in half of the tile, so the floor must come before the cast. At x = 0.1, y
		// = 0.3, u is 1.6 and v is -0.8; the floors 1 and -1 add up to an even number, giving
		// cream, where truncation would give dark. Crossing the tile changes the sum by 8 or 0, so
		// the chequer also matches at the edges.
		const bool dark = ((static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v))) & 1) != 0;
		const float edge = std::fmin(std::fmin(fu, 1.0f - fu), std::fmin(fv, 1.0f - fv));
		const float warp = TileFbm(1311u, x * 6.0f, y * 6.0f, 6, 4);
		const float vein = std::fabs(std::sin((x * 4.0f - y * 2.0f + warp * 3.0f) * 2.0f * kPi));
		const float grain = TileFbm(1312u, x * 48.0f, y * 48.0f, 48, 3);
		const CColorF cream = {0.86f, 0.84f, 0.76f, 1.0f};
		const CColorF serpentine = {0.20f, 0.40f, 0.34f, 1.0f};
		CColorF c = dark ? serpentine : cream;
		c = Scale(c, 0.9f + 0.2f * grain);
		// Veins are pale on the dark squares and dark on the cream ones, so that they show on
		// both.
		c = Mix(c, dark ? CColorF{0.55f, 0.72f, 0.62f, 1.0f} : CColorF{0.58f, 0.62f, 0.56f, 1.0f},
		        (1.0f - SmoothStep(0.0f, 0.05f, vein)) * 0.6f);
		c = Scale(c, 0.85f + 0.15f * SmoothStep(0.0f, 0.06f, edge));
		const CColorF brass = Scale({0.72f, 0.58f, 0.30f, 1.0f}, 0.85f + 0.3f * grain);
		// Brass goes on last, so the rim darkening above does not dull it. The line comes out
		// about 2 pixels wide.
		return Mix(brass, c, SmoothStep(0.008f, 0.016f, edge));
	});
}

// Copper gone green: verdigris in blotches over warm metal, streaked downwards by rain.
CImage MakeVerdigris() {
	const float s = 512.0f;
	return PaintImage(512, 512, [&](int px, int py) {
		const float x = (static_cast<float>(px) + 0.5f) / s;
		const float y = (static_cast<float>(py) + 0.5f) / s;
		const float patina = TileFbm(1321u, x * 6.0f, y * 6.0f, 6, 5);
		// 48 cells across but only 3 down stretch the noise into tall, narrow streaks.
		const float streak = TileFbm(1322u, x * 48.0f, y * 3.0f, 48, 3, 3);
		const float speck = TileFbm(1323u, x * 96.0f, y * 96.0f, 96, 2);
		const CColorF copper = {0.62f, 0.38f, 0.22f, 1.0f};
		const CColorF green = {0.32f, 0.66f, 0.56f, 1.0f};
		// Mostly green: the copper shows through only in a few worn spots.
		const float amount = Clamp01(SmoothStep(0.2f, 0.45f, patina) * 0.7f + (streak - 0.5f) * 0.5f + 0.45f);
		const CColorF pale = {0.55f, 0.80f, 0.70f, 1.0f};
		return Scale(Mix(Mix(copper, green, amount), pale, SmoothStep(0.6f, 0.8f, patina) * 0.4f),
		             0.85f + 0.3f * speck);
	});
}

CImage MakeFlagstones() {
	const float s = 512.0f;
	return PaintImage(512, 512, [&](int px, int py) {
		const float x = (static_cast<float>(px) + 0.5f) / s;
		const float y = (static_cast<float>(py) + 0.5f) / s;
		// The noise bends the slab outlines by up to an eighth of a cell. A full tile adds exactly
		// 4 to wx, the period given to TileCells, so slabs continue over the edge.
		const float wx = x * 4.0f + (TileFbm(401u, x * 8.0f, y * 8.0f, 8, 3) - 0.5f) * 0.25f;
		const float wy = y * 4.0f + (TileFbm(402u, x * 8.0f, y * 8.0f, 8, 3) - 0.5f) * 0.25f;
		const CCellSample cell = TileCells(403u, wx, wy, 4, 0.75f);
		// The two nearest cell points are equally far away on a border, so this is zero there and
		// grows into the slab.
		const float border = cell.m_fSecond - cell.m_fNearest;
		// The lowest byte of the cell's id sets brightness and the next one warmth, so the two
		// vary separately from slab to slab.
		const float tint = 0.85f + 0.3f * static_cast<float>(cell.m_nCellId & 255u) / 255.0f;
		const float warm = (static_cast<float>((cell.m_nCellId >> 8) & 255u) / 255.0f - 0.5f) * 0.06f;
		const float grain = TileFbm(404u, x * 48.0f, y * 48.0f, 48, 4);
		const float blotch = TileFbm(405u, x * 6.0f, y * 6.0f, 6, 4);
		CColorF stone = Scale({0.58f, 0.57f, 0.54f, 1.0f}, tint * (0.8f + 0.4f * grain) * (0.85f + 0.3f * blotch));
		stone.r += warm;
		stone.b -= warm;
		// The slabs' rims are worn round, darker towards the joint.
		stone = Scale(stone, 0.75f + 0.25f * SmoothStep(0.02f, 0.12f, border));
		const CColorF grout = Scale({0.24f, 0.23f, 0.21f, 1.0f}, 0.8f + 0.4f * grain);
		return Mix(grout, stone, SmoothStep(0.025f, 0.045f, border));
	});
}

CImage MakeSlate() {
	const float s = 512.0f;
	return PaintImage(512, 512, [&](int px, int py) {
		const float x = (static_cast<float>(px) + 0.5f) / s;
		const float y = (static_cast<float>(py) + 0.5f) / s;
		// 4 cells across and 32 down flatten the noise into thin horizontal layers.
		const float strata = TileFbm(501u, x * 4.0f, y * 32.0f, 4, 32, 4);
		const float grain = TileFbm(502u, x * 64.0f, y * 64.0f, 64, 2);
		// Both calls use the same arguments and so describe the same cell; their difference is
		// zero along the cracks.
		const float crack = TileCells(503u, x * 5.0f, y * 5.0f, 5, 0.9f).m_fSecond -
		                    TileCells(503u, x * 5.0f, y * 5.0f, 5, 0.9f).m_fNearest;
		CColorF c = Scale({0.30f, 0.32f, 0.36f, 1.0f}, 0.75f + 0.45f * strata + 0.15f * (grain - 0.5f));
		c = Scale(c, 0.7f + 0.3f * SmoothStep(0.0f, 0.05f, crack));
		return c;
	});
}

CImage MakeWoodPlanks() {
	const float s = 512.0f;
	const int planks = 6;
	const float plankWidth = s / static_cast<float>(planks);
	return PaintImage(512, 512, [&](int px, int py) {
		const float x = static_cast<float>(px) + 0.5f;
		const float y = static_cast<float>(py) + 0.5f;
		const int plank = static_cast<int>(x / plankWidth);
		const float across = x - static_cast<float>(plank) * plankWidth;
		// Each plank has its butt joint at its own hashed height, so the joints do not line up
		// across the floor.
		const float joint = HashUnit(601u, plank, 0) * s;
		const float alongJoint = WrapDistance(y, joint, s);
		// Piece 0 is the half tile running down from the joint, piece 1 the half that ends at it.
		// With the joint at 400 and y = 100, the offset is 212, below 256, so the pixel is in
		// piece 0.
		const int piece = (std::fmod(y - joint + s, s) < s * 0.5f) ? 0 : 1;

		const float u = x / s;
		const float v = y / s;
		const float warp = TileFbm(602u + static_cast<uint32_t>(piece), u * 6.0f, v * 2.0f, 6, 2, 3);
		const float rings = Frac(across / plankWidth * 2.5f + warp * 4.0f + HashUnit(603u, plank, piece) * 3.0f);
		// Rises quickly, holds, then falls off slowly. It is zero at both ends, which hides the
		// jump where Frac starts again.
		const float ring = SmoothStep(0.0f, 0.25f, rings) * (1.0f - SmoothStep(0.55f, 1.0f, rings));
		const float fibre = TileFbm(604u, u * 96.0f, v * 6.0f, 96, 6, 2);
		const float tint = 0.85f + 0.3f * HashUnit(605u, plank, piece);
		const CColorF dark = {0.36f, 0.22f, 0.12f, 1.0f};
		const CColorF light = {0.62f, 0.43f, 0.25f, 1.0f};
		CColorF wood = Scale(Mix(dark, light, 0.35f + 0.5f * ring + 0.3f * (fibre - 0.5f)), tint);

		// Seams between planks and at their butt joints, with the nails beside them.
		const float seam = std::fmin(across, plankWidth - across);
		wood = Scale(wood, 0.55f + 0.45f * SmoothStep(1.0f, 4.0f, seam));
		wood = Scale(wood, 0.55f + 0.45f * SmoothStep(1.0f, 3.5f, alongJoint));
		for (int side = 0; side < 2; ++side) {
			// Nail rows lie 14 pixels to either side of the joint and wrap vertically. Across, the
			// nails sit at a quarter and three quarters of the plank, too far from its sides to
			// need wrapping.
			const float ny = std::fmod(joint + (side ? 14.0f : -14.0f) + s, s);
			for (int n = 0; n < 2; ++n) {
				const float nx = static_cast<float>(plank) * plankWidth + plankWidth * (n ? 0.75f : 0.25f);
				const float d = std::sqrt((x - nx) * (x - nx) + WrapDistance(y, ny, s) * WrapDistance(y, ny, s));
				if (d < 4.0f)
					wood =
					    Mix({0.15f, 0.14f, 0.13f, 1.0f}, {0.45f, 0.45f, 0.47f, 1.0f}, Clamp01(1.0f - d / 4.0f) * 0.6f);
			}
		}
		return wood;
	});
}

CImage MakeGrass() {
	const float s = 512.0f;
	return PaintImage(512, 512, [&](int px, int py) {
		const float x = (static_cast<float>(px) + 0.5f) / s;
		const float y = (static_cast<float>(py) + 0.5f) / s;
		const float clumps = TileFbm(701u, x * 8.0f, y * 8.0f, 8, 4);
		const CCellSample blades = TileCells(702u, x * 48.0f, y * 48.0f, 48, 1.0f);
		// Strongest at the cell's point and gone at distance 0.45, so each cell reads as one blade
		// tip.
		const float blade = 1.0f - SmoothStep(0.0f, 0.45f, blades.m_fNearest);
		const float hue = static_cast<float>(blades.m_nCellId & 255u) / 255.0f;
		const CColorF deep = {0.12f, 0.24f, 0.08f, 1.0f};
		const CColorF fresh = {0.33f, 0.52f, 0.18f, 1.0f};
		const CColorF dry = {0.52f, 0.55f, 0.26f, 1.0f};
		CColorF c = Mix(deep, fresh, Clamp01(clumps * 1.3f - 0.1f));
		// The cell's id decides how dry its blade is, up to a 60 percent mix at the tip.
		c = Mix(c, dry, blade * hue * 0.6f);
		return Scale(c, 0.8f + 0.4f * blade);
	});
}

CImage MakeWaterSurface() {
	const float s = 256.0f;
	return PaintImage(256, 256, [&](int px, int py) {
		const float x = (static_cast<float>(px) + 0.5f) / s;
		const float y = (static_cast<float>(py) + 0.5f) / s;
		const float wx = x * 5.0f + (TileFbm(801u, x * 4.0f, y * 4.0f, 4, 3) - 0.5f) * 0.6f;
		const float wy = y * 5.0f + (TileFbm(802u, x * 4.0f, y * 4.0f, 4, 3) - 0.5f) * 0.6f;
		const CCellSample cell = TileCells(803u, wx, wy, 5, 0.9f);
		// Bright only within 0.12 of a cell border, which turns the warped cells into a net of
		// light.
		const float line = 1.0f - SmoothStep(0.0f, 0.12f, cell.m_fSecond - cell.m_fNearest);
		const float swell = TileFbm(804u, x * 3.0f, y * 3.0f, 3, 3);
		const CColorF deep = {0.62f, 0.80f, 0.95f, 1.0f};
		const CColorF bright = {1.0f, 1.0f, 1.0f, 1.0f};
		return Mix(Scale(deep, 0.9f + 0.2f * swell), bright, line * 0.75f);
	});
}

CImage MakeSandTiles() {
	const float s = 512.0f;
	const float tile = s / 4.0f;
	return PaintImage(512, 512, [&](int px, int py) {
		const float x = static_cast<float>(px) + 0.5f;
		const float y = static_cast<float>(py) + 0.5f;
		const int tx = static_cast<int>(x / tile);
		const int ty = static_cast<int>(y / tile);
		const float lx = x - static_cast<float>(tx) * tile;
		const float ly = y - static_cast<float>(ty) * tile;
		const float edge = std::fmin(std::fmin(lx, tile - lx), std::fmin(ly, tile - ly));
		const float u = x / s, v = y / s;
		const float grain = TileFbm(901u, u * 40.0f, v * 40.0f, 40, 3);
		const float wear = TileFbm(902u, u * 5.0f, v * 5.0f, 5, 4);
		// Four tiles a side is an even number, so the chequer still alternates where the picture
		// repeats.
		const bool clay = ((tx + ty) & 1) == 0;
		const CColorF terracotta = {0.70f, 0.40f, 0.25f, 1.0f};
		const CColorF sand = {0.84f, 0.70f, 0.50f, 1.0f};
		CColorF c = clay ? terracotta : sand;
		c = Scale(c, (0.88f + 0.24f * HashUnit(903u, tx, ty)) * (0.85f + 0.3f * grain));
		c = Mix(c, {0.78f, 0.70f, 0.58f, 1.0f}, SmoothStep(0.55f, 0.8f, wear) * 0.5f);
		c = Scale(c, 0.8f + 0.2f * SmoothStep(3.0f, 10.0f, edge));
		const CColorF grout = Scale({0.55f, 0.50f, 0.42f, 1.0f}, 0.85f + 0.3f * grain);
		// Grout covers about 3.5 pixels on each tile's side, a joint of 7; the rim darkening
		// reaches on to 10.
		return Mix(grout, c, SmoothStep(2.5f, 4.5f, edge));
	});
}

CImage MakeSplashFrames() {
	CImage image;
	image.Resize(256, 256);
	const CColorF water = {0.82f, 0.93f, 1.0f, 0.0f};
	for (int frame = 0; frame < 4; ++frame) {
		// Frames run left to right, then down: frame 2 starts at (0, 128).
		const int ox = (frame % 2) * 128;
		const int oy = (frame / 2) * 128;
		// The four frames sit at 0.15, 0.4, 0.65 and 0.9. Staying below 1 keeps the core's radius,
		// 0.35 * (1 - t), above zero.
		const float t = (static_cast<float>(frame) + 0.6f) / 4.0f;
		for (int py = 0; py < 128; ++py) {
			for (int px = 0; px < 128; ++px) {
				const float x = (static_cast<float>(px) + 0.5f - 64.0f) / 64.0f;
				const float y = (static_cast<float>(py) + 0.5f - 64.0f) / 64.0f;
				// The burst's core: a ragged ring that widens and thins out.
				const float r = std::sqrt(x * x + y * y);
				const float angle = std::atan2(y, x);
				// Whole multiples of the angle make the ragged outline close where atan2 jumps
				// from pi to -pi.
				const float ragged =
				    0.08f * std::sin(angle * 7.0f + static_cast<float>(frame)) + 0.05f * std::sin(angle * 13.0f);
				const float ringRadius = 0.15f + 0.45f * t + ragged;
				const float ringWidth = 0.22f * (1.0f - t) + 0.05f;
				float alpha = (1.0f - SmoothStep(0.0f, ringWidth, std::fabs(r - ringRadius))) * (1.0f - 0.75f * t);
				alpha = std::fmax(alpha, (1.0f - SmoothStep(0.0f, 0.35f * (1.0f - t), r)) * (1.0f - t) * 0.9f);
				// Droplets thrown outwards, shrinking as they fly.
				for (int d = 0; d < 14; ++d) {
					// The hashes leave out the frame, so a droplet keeps its direction and speed
					// and flies along one ray through the sequence.
					const float a = static_cast<float>(d) / 14.0f * 2.0f * kPi + HashUnit(1001u, d, 0) * 0.4f;
					const float speed = 0.55f + 0.4f * HashUnit(1002u, d, 0);
					const float dist = 0.1f + speed * (0.2f + 0.75f * t);
					const float dx = x - std::cos(a) * dist;
					const float dy = y - std::sin(a) * dist;
					const float size = (0.09f + 0.05f * HashUnit(1003u, d, 0)) * (1.1f - 0.7f * t);
					const float drop = 1.0f - SmoothStep(size * 0.5f, size, std::sqrt(dx * dx + dy * dy));
					// Taking the maximum instead of a sum keeps overlapping parts from exceeding
					// full opacity.
					alpha = std::fmax(alpha, drop * (1.0f - 0.6f * t));
				}
				// Everything fades out by r = 1, so no droplet is cut off at the frame's border or
				// touches the next frame.
				alpha *= 1.0f - SmoothStep(0.85f, 1.0f, r);
				CColorF c = water;
				const float highlight = Clamp01(1.0f - r) * 0.15f;
				c.r += highlight;
				c.g += highlight;
				c.a = alpha;
				PutPixel(image, ox + px, oy + py, c);
			}
		}
	}
	return image;
}

// The kind indexes all four colour tables unchecked and must be from 0 to 3.
CImage MakeSky(int kind) {
	CImage image;
	image.Resize(512, 256);
	const CColorF zenith[4] = {{0.04f, 0.06f, 0.18f, 1.0f},
	                           {0.22f, 0.42f, 0.78f, 1.0f},
	                           {0.28f, 0.46f, 0.80f, 1.0f},
	                           {0.10f, 0.36f, 0.42f, 1.0f}};
	const CColorF middle[4] = {{0.20f, 0.24f, 0.48f, 1.0f},
	                           {0.52f, 0.68f, 0.90f, 1.0f},
	                           {0.62f, 0.70f, 0.85f, 1.0f},
	                           {0.46f, 0.72f, 0.68f, 1.0f}};
	const CColorF horizon[4] = {{0.92f, 0.58f, 0.42f, 1.0f},
	                            {0.82f, 0.88f, 0.95f, 1.0f},
	                            {0.98f, 0.84f, 0.62f, 1.0f},
	                            {0.98f, 0.90f, 0.66f, 1.0f}};
	const CColorF cloudColor[4] = {{0.55f, 0.40f, 0.52f, 1.0f},
	                               {0.97f, 0.98f, 1.0f, 1.0f},
	                               {1.0f, 0.93f, 0.82f, 1.0f},
	                               {0.94f, 1.0f, 0.92f, 1.0f}};
	for (int py = 0; py < 256; ++py) {
		// Row 0 is the zenith; the horizon lies at 0.9 of the height (the dome reaches a little below it).
		const float h = static_cast<float>(py) / 255.0f / 0.9f;
		for (int px = 0; px < 512; ++px) {
			const float u = static_cast<float>(px) / 512.0f;
			// Both branches give the middle colour at h = 0.6, so no band shows. The last row has
			// h of about 1.11, where the horizon colour simply holds.
			CColorF c = h < 0.6f ? Mix(zenith[kind], middle[kind], SmoothStep(0.0f, 0.6f, h))
			                     : Mix(middle[kind], horizon[kind], SmoothStep(0.6f, 1.0f, h));
			// Clouds thicken towards the horizon, where they are seen edge on.
			const float cloud = TileFbm(1101u + static_cast<uint32_t>(kind), u * 8.0f, h * 3.0f, 8, 3, 5);
			// Cover is zero above h = 0.15, leaving the zenith clear, and dusk gets thinner clouds
			// than the other skies.
			const float cover =
			    SmoothStep(0.5f, 0.75f, cloud) * SmoothStep(0.15f, 0.75f, h) * (kind == 0 ? 0.45f : 0.7f);
			c = Mix(c, cloudColor[kind], cover);
			// The misty morning: a pale sun low in the east, haze around it.
			if (kind == 3) {
				// The sun's centre falls at about column 128, row 179. The two scales differ, so
				// its disc, ending at d = 0.05, reaches about 6 pixels sideways and 10 up and
				// down.
				const float du = WrapDistance(u, 0.25f, 1.0f) * 4.0f, dh = (h - 0.78f) * 1.1f;
				const float d = std::sqrt(du * du + dh * dh);
				c = Mix(c, {1.0f, 0.97f, 0.84f, 1.0f}, (1.0f - SmoothStep(0.02f, 0.05f, d)) * 0.9f);
				c = Mix(c, {0.99f, 0.93f, 0.74f, 1.0f}, (1.0f - SmoothStep(0.05f, 0.45f, d)) * 0.45f);
			}
			if (kind == 0 && h < 0.7f) {
				const float star = HashUnit(1201u, px, py);
				// About one pixel in 250 is a star, its strength growing with the excess over
				// 0.996 and fading towards the horizon and behind clouds. A hash of 0.998 at h =
				// 0.3 in clear sky gives 0.5 * 0.7 = 0.35.
				if (star > 0.996f)
					c = Mix(c, {1.0f, 1.0f, 0.95f, 1.0f}, (star - 0.996f) / 0.004f * (1.0f - h) * (1.0f - cover));
			}
			PutPixel(image, px, py, c);
		}
	}
	return image;
}

// Mesh materials refer to these surfaces by file name, such as "wood.png", so a name changed here
// must change there as well.
void GenerateMaterialTextures(const std::string& root) {
	WritePng(JoinPath(root, "Xfile/skydusk.png"), MakeSky(0));
	WritePng(JoinPath(root, "Xfile/skyday.png"), MakeSky(1));
	WritePng(JoinPath(root, "Xfile/skywarm.png"), MakeSky(2));
	WritePng(JoinPath(root, "Xfile/stone.png"), MakeStoneBlocks());
	WritePng(JoinPath(root, "Xfile/flagstone.png"), MakeFlagstones());
	WritePng(JoinPath(root, "Xfile/slate.png"), MakeSlate());
	WritePng(JoinPath(root, "Xfile/wood.png"), MakeWoodPlanks());
	WritePng(JoinPath(root, "Xfile/grass.png"), MakeGrass());
	WritePng(JoinPath(root, "Xfile/water.png"), MakeWaterSurface());
	WritePng(JoinPath(root, "Xfile/sandbrick.png"), MakeSandBricks());
	WritePng(JoinPath(root, "Xfile/sandtile.png"), MakeSandTiles());
	WritePng(JoinPath(root, "Xfile/mossstone.png"), MakeMossyStone());
	WritePng(JoinPath(root, "Xfile/skymist.png"), MakeSky(3));
	WritePng(JoinPath(root, "Xfile/marble.png"), MakeMarbleBlocks());
	WritePng(JoinPath(root, "Xfile/marbletile.png"), MakeMarbleTiles());
	WritePng(JoinPath(root, "Xfile/verdigris.png"), MakeVerdigris());
}

void GenerateTextures(const std::string& root) {
	CImage black;
	black.Resize(16, 16);
	// Only the alpha byte of each four-byte pixel is set; the black depends on Resize having
	// cleared the colour bytes.
	for (int i = 0; i < 16 * 16; ++i) black.m_Pixels[static_cast<size_t>(i) * 4 + 3] = 255;
	WritePng(JoinPath(root, "Texture/Black.png"), black);
	WritePng(JoinPath(root, "Texture/WaterEffect2.png"), MakeSplashFrames());
}
