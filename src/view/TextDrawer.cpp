/*
 * Turns a metrics file into glyph tables and UTF-8 strings into textured rectangles. Loading fills
 * the faces and the page list; Layout then walks a string line by line and yields quads in the
 * text's own space, which Place2D turns into page rectangles and transforms for Draw and Queue,
 * and DrawInWorld into vertex fans. The pen moves in the face's native units, which are scaled by
 * the height asked for over the face's line height. Measure and Layout step through the text by
 * the same rules, and alignment relies on their agreeing.
 */
#include "view/TextDrawer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "data/BlockFile.h"
#include "platform/Console.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "resource/TextureManager.h"
#include "view/SpriteManager.h"

namespace {

// A metrics file naming another that names it back must not read forever.
constexpr int kMaxMoreDepth = 4;
constexpr size_t kMaxMetricsBytes = 16u << 20;
constexpr int kReplacement = 0xFFFD;

// Indexed by ETextFace, so the order here must follow the enum.
const char* const kFaceNames[TEXT_FACE_COUNT] = {"Plain", "Outlined"};

// The whole token must be a number: "12px" stops before its end and fails. Overflow is caught
// through errno, which is why it is cleared first, and the "inf" and "nan" that strtod accepts are
// turned away by isfinite.
bool ToNumber(const std::string& token, double* out) {
	if (token.empty()) return false;
	errno = 0;
	char* end = nullptr;
	*out = std::strtod(token.c_str(), &end);
	return errno == 0 && *end == '\0' && std::isfinite(*out);
}

// All the values of a block as numbers; false when one is not.
bool Numbers(const CBlock& block, size_t count, double* out) {
	if (block.m_Values.size() != count) return false;
	for (size_t i = 0; i < count; ++i) {
		if (!ToNumber(block.m_Values[i], &out[i])) return false;
	}
	return true;
}

float AlignShift(ETextAlign align, float width) {
	if (align == TEXT_ALIGN_CENTRE) return -width * 0.5f;
	if (align == TEXT_ALIGN_RIGHT) return -width;
	return 0.0f;
}

// The lines of a text, split at "\n".
std::vector<std::string> Lines(const std::string& text) {
	// Starting with one empty line makes an empty text one line, and a closing "\n" adds an empty
	// line after it.
	std::vector<std::string> lines(1);
	for (char c : text) {
		if (c == '\n') lines.emplace_back();
		else lines.back() += c;
	}
	return lines;
}

}  // namespace

// The caller keeps *pos inside the text. The lead byte tells how many bytes follow, and each of
// those adds six bits: E2 82 AC starts with 2, becomes 130 and then 8364, which is U+20AC. Since
// every path moves *pos forward, a loop over damaged text still ends.
int NextCodePoint(const std::string& text, size_t* pos) {
	const size_t i = *pos;
	const unsigned char c = static_cast<unsigned char>(text[i]);
	int follow = 0;
	int code = 0;
	if (c < 0x80) {
		*pos = i + 1;
		return c;
	}
	if ((c & 0xE0) == 0xC0) {
		follow = 1;
		code = c & 0x1F;
	} else if ((c & 0xF0) == 0xE0) {
		follow = 2;
		code = c & 0x0F;
	} else if ((c & 0xF8) == 0xF0) {
		follow = 3;
		code = c & 0x07;
	} else {
		*pos = i + 1;
		return kReplacement;
	}
	// The sum is the index of the sequence's last byte, so a sequence cut off by the end of the
	// text is caught before it is read.
	if (i + static_cast<size_t>(follow) >= text.size()) {
		*pos = i + 1;
		return kReplacement;
	}
	for (int k = 1; k <= follow; ++k) {
		const unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
		if ((next & 0xC0) != 0x80) {
			*pos = i + 1;
			return kReplacement;
		}
		code = (code << 6) | (next & 0x3F);
	}
	*pos = i + static_cast<size_t>(follow) + 1;
	return code;
}

bool CTextDrawer::Load(const std::string& metricsFile) { return LoadFile(metricsFile, 0); }

// Reads one file's blocks in order; G{ and K{ belong to the Face{ last seen. A face named again,
// here or in a further file, adds to the same tables, and a later glyph for the same code replaces
// the earlier one. Malformed glyph and kerning blocks are skipped without making the result false.
bool CTextDrawer::LoadFile(const std::string& metricsFile, int depth) {
	std::vector<uint8_t> bytes;
	if (depth > kMaxMoreDepth || !ReadWholeFile(metricsFile, &bytes, kMaxMetricsBytes)) {
		if (m_pConsole) m_pConsole->Note("%s: the glyph atlas cannot be read; no run-time text\n", metricsFile.c_str());
		return false;
	}
	const CBlockFile file = ReadBlocks(metricsFile, std::string(bytes.begin(), bytes.end()));
	// Pages are numbered within their own file.
	const int firstPage = static_cast<int>(m_Pages.size());
	std::vector<std::string> more;
	SFace* face = nullptr;
	bool ok = true;
	for (const CBlock& block : file.m_Blocks) {
		double v[9];
		if (block.m_Keyword == "Page{" && block.m_Values.size() >= 2) {
			const size_t index =
			    static_cast<size_t>(firstPage) + static_cast<size_t>(std::atoi(block.m_Values[0].c_str()));
			// Pages may come in any order; the gaps are filled with null, which Find turns away.
			if (m_Pages.size() <= index) m_Pages.resize(index + 1, nullptr);
			m_Pages[index] = m_pTextures->GetTexture(block.m_Values[1]);
			ok = ok && m_Pages[index];
		} else if (block.m_Keyword == "Face{") {
			// A face this game does not know, or a damaged one, keeps its glyphs out of every other face.
			face = nullptr;
			bool good = block.m_Values.size() == 6;
			// The name is the first value, so the five numbers land one place lower in v. All five
			// must parse, though the first and the fourth are not kept.
			for (size_t i = 1; good && i < 6; ++i) good = ToNumber(block.m_Values[i], &v[i - 1]);
			for (int f = 0; good && f < TEXT_FACE_COUNT; ++f) {
				if (block.m_Values[0] == kFaceNames[f]) face = &m_Faces[f];
			}
			if (face) {
				face->m_fLineHeight = static_cast<float>(v[1]);
				face->m_fAscent = static_cast<float>(v[2]);
				face->m_fCapHeight = static_cast<float>(v[4]);
			}
		} else if (block.m_Keyword == "G{" && face && Numbers(block, 9, v)) {
			SGlyph glyph;
			glyph.m_nPage = firstPage + static_cast<int>(v[1]);
			glyph.m_nX = static_cast<int>(v[2]);
			glyph.m_nY = static_cast<int>(v[3]);
			glyph.m_nWidth = static_cast<int>(v[4]);
			glyph.m_nHeight = static_cast<int>(v[5]);
			glyph.m_nLeft = static_cast<int>(v[6]);
			glyph.m_nTop = static_cast<int>(v[7]);
			glyph.m_fAdvance = static_cast<float>(v[8]);
			face->m_Glyphs[static_cast<int>(v[0])] = glyph;
		} else if (block.m_Keyword == "K{" && face && Numbers(block, 3, v)) {
			face->m_Kerning[{static_cast<int>(v[0]), static_cast<int>(v[1])}] = static_cast<float>(v[2]);
		} else if (block.m_Keyword == "More{" && block.m_Values.size() == 1) {
			// Further files wait until this one is finished, so that m_Pages already holds all its
			// pages: after pages 0 and 1 here, the next file's page 0 becomes page 2.
			more.push_back(block.m_Values[0]);
		}
	}
	if (!ok && m_pConsole) m_pConsole->Note("%s: a page of the glyph atlas cannot be read\n", metricsFile.c_str());
	// The call stands before "&& ok", so a failure so far does not keep the remaining files from
	// being read.
	for (const std::string& next : more) ok = LoadFile(next, depth + 1) && ok;
	return ok;
}

// The glyph for the code, else the one for "?", else null. Checking the page here lets Layout use
// it without a test of its own. A glyph whose page is missing gives null and does not fall back to
// "?".
const CTextDrawer::SGlyph* CTextDrawer::Find(const SFace& face, int codePoint) const {
	auto found = face.m_Glyphs.find(codePoint);
	if (found == face.m_Glyphs.end()) found = face.m_Glyphs.find('?');
	if (found == face.m_Glyphs.end()) return nullptr;
	const SGlyph& glyph = found->second;
	if (glyph.m_nPage < 0 || static_cast<size_t>(glyph.m_nPage) >= m_Pages.size() || !m_Pages[glyph.m_nPage])
		return nullptr;
	return &glyph;
}

// Looks for the very code, without the "?" fallback and without asking whether its page was read.
bool CTextDrawer::HasGlyph(ETextFace face, int codePoint) const { return m_Faces[face].m_Glyphs.count(codePoint) != 0; }

// Scales in proportion to the line height: with a native line of 40 and capitals of 28, height 20
// gives 14. HeightForCapitals is the inverse and turns 14 back into 20. Both give 0 for a face
// that was not read, which also avoids dividing by zero.
float CTextDrawer::CapHeight(ETextFace face, float height) const {
	const SFace& f = m_Faces[face];
	return f.m_fLineHeight > 0.0f ? f.m_fCapHeight * height / f.m_fLineHeight : 0.0f;
}

float CTextDrawer::HeightForCapitals(ETextFace face, float capHeight) const {
	const SFace& f = m_Faces[face];
	return f.m_fCapHeight > 0.0f ? capHeight * f.m_fLineHeight / f.m_fCapHeight : 0.0f;
}

// Adds up advances and kerning in native units and scales each line's sum. With advances 10 and
// 12, kerning -1 and a native line height of 20, height 40 gives 21 * 2 = 42.
float CTextDrawer::Measure(const std::string& text, ETextFace face, float height) const {
	const SFace& f = m_Faces[face];
	if (f.m_fLineHeight <= 0.0f) return 0.0f;
	const float scale = height / f.m_fLineHeight;
	float widest = 0.0f;
	for (const std::string& line : Lines(text)) {
		float pen = 0.0f;
		int previous = -1;
		for (size_t pos = 0; pos < line.size();) {
			const int code = NextCodePoint(line, &pos);
			const SGlyph* glyph = Find(f, code);
			if (!glyph) continue;
			// Kerning goes by the codes in the text, even where "?" is drawn in their place. The
			// -1 at the start of a line stands for no previous character.
			auto kern = f.m_Kerning.find({previous, code});
			if (kern != f.m_Kerning.end()) pen += kern->second;
			pen += glyph->m_fAdvance;
			previous = code;
		}
		widest = std::fmax(widest, pen * scale);
	}
	return widest;
}

std::vector<CTextQuad> CTextDrawer::Layout(const std::string& text, ETextFace face, float height,
                                           ETextAlign align) const {
	std::vector<CTextQuad> quads;
	const SFace& f = m_Faces[face];
	if (f.m_fLineHeight <= 0.0f) return quads;
	const float scale = height / f.m_fLineHeight;
	float top = 0.0f;
	for (const std::string& line : Lines(text)) {
		// Each line is aligned by its own width. Measure gives that width already scaled, while
		// the pen runs in native units, so the shift is divided back: 42 wide, centred, at scale 2
		// starts the pen at -10.5.
		float pen = AlignShift(align, Measure(line, face, height)) / scale;
		const float baseline = f.m_fAscent;
		int previous = -1;
		for (size_t pos = 0; pos < line.size();) {
			const int code = NextCodePoint(line, &pos);
			const SGlyph* glyph = Find(f, code);
			if (!glyph) continue;
			auto kern = f.m_Kerning.find({previous, code});
			if (kern != f.m_Kerning.end()) pen += kern->second;
			previous = code;
			const CTexture* page = m_Pages[glyph->m_nPage];
			const float pageWidth = static_cast<float>(page->GetWidth());
			const float pageHeight = static_cast<float>(page->GetHeight());
			// A glyph without a box, as a space may be, yields no quad but still moves the pen
			// below. Later code divides by the box's size and counts on it being positive.
			if (glyph->m_nWidth > 0 && glyph->m_nHeight > 0 && pageWidth > 0.0f && pageHeight > 0.0f) {
				CTextQuad quad;
				quad.m_fLeft = (pen + static_cast<float>(glyph->m_nLeft)) * scale;
				// The glyph's top is counted from the baseline with y down, so it is negative
				// above it: ascent 16 and top -12 at scale 2 put the box 8 below the line's top.
				quad.m_fTop = top + (baseline + static_cast<float>(glyph->m_nTop)) * scale;
				quad.m_fRight = quad.m_fLeft + static_cast<float>(glyph->m_nWidth) * scale;
				quad.m_fBottom = quad.m_fTop + static_cast<float>(glyph->m_nHeight) * scale;
				// Page pixels become fractions of the page: x 64 and width 32 on a page 256 wide
				// give 0.25 to 0.375.
				quad.m_fU0 = static_cast<float>(glyph->m_nX) / pageWidth;
				quad.m_fV0 = static_cast<float>(glyph->m_nY) / pageHeight;
				quad.m_fU1 = static_cast<float>(glyph->m_nX + glyph->m_nWidth) / pageWidth;
				quad.m_fV1 = static_cast<float>(glyph->m_nY + glyph->m_nHeight) / pageHeight;
				quad.m_pPage = page;
				quads.push_back(quad);
			}
			pen += glyph->m_fAdvance;
		}
		// Unlike the pen, top is already in the caller's units, so it grows by the height and not
		// by the native line height.
		top += height;
	}
	return quads;
}

namespace {

// Where a glyph's corner lands in the frame: on a whole pixel when the text is drawn at its own size, so
// that each texel meets one pixel.
float Place(float value, bool snap) { return snap ? std::floor(value + 0.5f) : value; }

}  // namespace

// Shared by Draw and Queue, so that text lands in the same place by either way.
std::vector<CTextDrawer::SPlacedGlyph> CTextDrawer::Place2D(const std::string& text, ETextFace face, float x, float y,
                                                            float height, ETextAlign align) const {
	const bool snap = std::fabs(height - m_Faces[face].m_fLineHeight) < 1e-3f;
	// The text's own point first, so that it draws the same wherever between two pixels it is put.
	x = Place(x, snap);
	y = Place(y, snap);
	std::vector<SPlacedGlyph> placed;
	for (const CTextQuad& quad : Layout(text, face, height, align)) {
		// Both edges are snapped and the size is taken between them, so that it is whole as well:
		// edges at 10.4 and 18.4 become 10 and 18, a width of 8.
		const float left = Place(x + quad.m_fLeft, snap), top = Place(y + quad.m_fTop, snap);
		const float width = Place(x + quad.m_fRight, snap) - left, tall = Place(y + quad.m_fBottom, snap) - top;
		// Back from fractions to page pixels; rounding to the nearest, rather than cutting off,
		// absorbs the float error of the division in Layout.
		const CRect source = {static_cast<int>(std::lround(quad.m_fU0 * quad.m_pPage->GetWidth())),
		                      static_cast<int>(std::lround(quad.m_fV0 * quad.m_pPage->GetHeight())),
		                      static_cast<int>(std::lround(quad.m_fU1 * quad.m_pPage->GetWidth())),
		                      static_cast<int>(std::lround(quad.m_fV1 * quad.m_pPage->GetHeight()))};
		const float sx = width / static_cast<float>(source.right - source.left);
		const float sy = tall / static_cast<float>(source.bottom - source.top);
		// Scaling comes first in the product, so the position is not scaled along with the glyph.
		placed.push_back({quad.m_pPage, source, MatrixScaling(sx, sy, 1.0f) * MatrixTranslation(left, top, 0.0f)});
	}
	return placed;
}

// The sprite's transform is put back afterwards; its Begin and End are left to the caller.
void CTextDrawer::Draw(CSprite* sprite, const std::string& text, ETextFace face, float x, float y, float height,
                       uint32_t argb, ETextAlign align) const {
	if (!sprite) return;
	const CMatrix kept = sprite->GetTransform();
	for (const SPlacedGlyph& glyph : Place2D(text, face, x, y, height, align)) {
		sprite->SetTransform(glyph.m_Transform);
		sprite->Draw(glyph.m_pPage, &glyph.m_Source, nullptr, nullptr, argb);
	}
	sprite->SetTransform(kept);
}

// Each glyph becomes one picture, so the text appears when DrawSprites runs, over the sprites and
// over pictures queued earlier. The string is not needed after the call, but the pages must last
// until then.
void CTextDrawer::Queue(CSpriteManager* sprites, const std::string& text, ETextFace face, float x, float y,
                        float height, uint32_t argb, ETextAlign align) const {
	if (!sprites) return;
	for (const SPlacedGlyph& glyph : Place2D(text, face, x, y, height, align))
		sprites->AddPicture(glyph.m_pPage, glyph.m_Transform, glyph.m_Source, argb);
}

void CTextDrawer::DrawInWorld(CDevice* device, const std::string& text, ETextFace face, const CMatrix& world,
                              float height, uint32_t argb, ETextAlign align) const {
	if (!device) return;
	const std::vector<CTextQuad> quads = Layout(text, face, height, align);
	if (quads.empty()) return;
	// The states are read back rather than assumed, because this may run inside a billboard's
	// m_DrawOver: the quads still to come need lighting, depth writes and culling as that pass set
	// them.
	const uint32_t lighting = device->GetRenderState(RS_LIGHTING);
	const uint32_t depthWrite = device->GetRenderState(RS_ZWRITEENABLE);
	const uint32_t cull = device->GetRenderState(RS_CULLMODE);
	const CMatrix keptWorld = device->GetTransform(TS_WORLD);
	// Kept as well because a billboard without a texture draws with whichever one is set.
	const CTexture* keptTexture = device->GetTexture();
	device->SetRenderState(RS_LIGHTING, 0);
	device->SetRenderState(RS_ZWRITEENABLE, 0);
	device->SetRenderState(RS_CULLMODE, CULL_NONE);
	device->SetTransform(TS_WORLD, world);
	for (const CTextQuad& quad : quads) {
		// Fan order as a board's quad: top left, top right, bottom right, bottom left; y up in the world.
		const float xs[4] = {quad.m_fLeft, quad.m_fRight, quad.m_fRight, quad.m_fLeft};
		// Text space has y down and the world y up, so the signs turn: a box from 8 to 24 below
		// the text's top stands at -8 to -24.
		const float ys[4] = {-quad.m_fTop, -quad.m_fTop, -quad.m_fBottom, -quad.m_fBottom};
		const float us[4] = {quad.m_fU0, quad.m_fU1, quad.m_fU1, quad.m_fU0};
		const float vs[4] = {quad.m_fV0, quad.m_fV0, quad.m_fV1, quad.m_fV1};
		CVertex corners[4];
		for (int i = 0; i < 4; ++i) {
			corners[i].x = xs[i];
			corners[i].y = ys[i];
			corners[i].z = 0.0f;
			corners[i].color = argb;
			corners[i].u = us[i];
			corners[i].v = vs[i];
		}
		device->SetTexture(0, quad.m_pPage);
		device->DrawQuadFan(corners);
	}
	device->SetTexture(0, keptTexture);
	device->SetTransform(TS_WORLD, keptWorld);
	device->SetRenderState(RS_CULLMODE, cull);
	device->SetRenderState(RS_ZWRITEENABLE, depthWrite);
	device->SetRenderState(RS_LIGHTING, lighting);
}
