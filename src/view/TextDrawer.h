#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Math.h"
#include "base/Rect.h"

class CConsole;
class CDevice;
class CSprite;
class CSpriteManager;
class CTexture;
class CTextureManager;

// The faces of the glyph atlas: plain white ink for any size and colour (a board's lettering, headings),
// and ink with a dark outline and shadow, for values drawn over the game's pictures at its own size.
enum ETextFace { TEXT_PLAIN, TEXT_OUTLINED, TEXT_FACE_COUNT };

// Where a line stands against the point it is drawn at.
enum ETextAlign {
	TEXT_ALIGN_LEFT,
	TEXT_ALIGN_CENTRE,
	TEXT_ALIGN_RIGHT,
};

// One glyph of laid-out text: its rectangle in the text's own space (x to the right and y down from the
// top of the first line, in the units of the line height asked for) and in its page.
struct CTextQuad {
	float m_fLeft = 0.0f, m_fTop = 0.0f, m_fRight = 0.0f, m_fBottom = 0.0f;
	float m_fU0 = 0.0f, m_fV0 = 0.0f, m_fU1 = 0.0f, m_fV1 = 0.0f;
	const CTexture* m_pPage = nullptr;
};

// Text the game letters at run time: UTF-8 strings from the glyph atlas the content generator makes
// (Texture/Font.txt and its pages), drawn in 2D in pixels of the 640 x 480 frame, or on a quad in the
// world such as a board's face. Lines break at "\n"; a character the atlas lacks is drawn as "?".
// Without its atlas the drawer draws nothing and measures every text 0 wide.
class CTextDrawer {
public:
	// The pages come from the texture cache; the console takes one line when the atlas cannot be read.
	CTextDrawer(CTextureManager* textures, CConsole* console) : m_pTextures(textures), m_pConsole(console) {}

	// Reads a metrics file and the files it names with More{ }; false when it or one of its pages
	// cannot be read (what was read still serves).
	bool Load(const std::string& metricsFile = "Texture/Font.txt");
	bool IsLoaded() const { return !m_Faces[TEXT_PLAIN].m_Glyphs.empty(); }

	// The glyphs of the text at a line height, aligned on x = 0.
	std::vector<CTextQuad> Layout(const std::string& text, ETextFace face, float height,
	                              ETextAlign align = TEXT_ALIGN_LEFT) const;
	// The width of the text's widest line at a line height.
	float Measure(const std::string& text, ETextFace face, float height) const;
	// How tall a capital letter stands at a line height, and the line height that gives a capital height.
	float CapHeight(ETextFace face, float height) const;
	float HeightForCapitals(ETextFace face, float capHeight) const;
	bool HasGlyph(ETextFace face, int codePoint) const;

	// In 2D, through the sprite, in pixels of the frame: (x, y) is the top of the first line at the
	// alignment's point. At the face's own line height every glyph lands on whole pixels.
	void Draw(CSprite* sprite, const std::string& text, ETextFace face, float x, float y, float height, uint32_t argb,
	          ETextAlign align = TEXT_ALIGN_LEFT) const;
	// The same, queued with the sprite manager's pictures over the play and drawn with them.
	void Queue(CSpriteManager* sprites, const std::string& text, ETextFace face, float x, float y, float height,
	           uint32_t argb, ETextAlign align = TEXT_ALIGN_LEFT) const;
	// In the world, on the x/y plane of the matrix (x to the right, y up, read from its -z side as a board
	// is): the top of the first line on y = 0, the height in world units. Drawn unlit, tested against the
	// depth but not written to it; the device's states are as they were afterwards.
	void DrawInWorld(CDevice* device, const std::string& text, ETextFace face, const CMatrix& world, float height,
	                 uint32_t argb, ETextAlign align = TEXT_ALIGN_LEFT) const;

	// The face's own line height in pixels: the size its glyphs were drawn at.
	float NativeHeight(ETextFace face) const { return m_Faces[face].m_fLineHeight; }

private:
	struct SGlyph {
		int m_nPage = 0;
		int m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
		int m_nLeft = 0, m_nTop = 0;  // the box's corner from the pen on the baseline, y down
		float m_fAdvance = 0.0f;
	};
	struct SFace {
		float m_fLineHeight = 0.0f;
		float m_fAscent = 0.0f;
		float m_fCapHeight = 0.0f;
		std::unordered_map<int, SGlyph> m_Glyphs;
		std::map<std::pair<int, int>, float> m_Kerning;
	};
	// A glyph of a 2D text as Draw and Queue put it: its page, the rectangle of the page and where it lands.
	struct SPlacedGlyph {
		const CTexture* m_pPage;
		CRect m_Source;
		CMatrix m_Transform;
	};
	std::vector<SPlacedGlyph> Place2D(const std::string& text, ETextFace face, float x, float y, float height,
	                                  ETextAlign align) const;
	bool LoadFile(const std::string& metricsFile, int depth);
	const SGlyph* Find(const SFace& face, int codePoint) const;

	CTextureManager* m_pTextures;
	CConsole* m_pConsole;
	SFace m_Faces[TEXT_FACE_COUNT];
	std::vector<const CTexture*> m_Pages;
};

// The next code point of UTF-8 text from *pos, which moves past it; a broken sequence gives U+FFFD and
// moves past one byte.
int NextCodePoint(const std::string& text, size_t* pos);
