#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gimmick/HintPanel.h"
#include "object/Object.h"
#include "view/SpriteManager.h"

class CCamera;
class CSettingsFile;
class CTextDrawer;
class CTexture;

// A picture standing in the stage, read from its -z side: a hint or a sign. An invisible mesh makes it
// solid; it takes no notice of touches or water, has no sound and drives nothing. While the player stands
// within reach in front of it and faces it, its picture also shows flat at the top of the screen, fading in
// and out, so that it can be read without walking up to it.
// A board that names keys carries its line in a text file beside its picture (the picture's name with .txt),
// with a placeholder per action ("Spray it: {shoot}"): the line is lettered on the picture's bare lettering
// place, and on the panel, at run time, with the keys the player has bound.
class CBoard : public CGimmickBase {
public:
	// The lettering's place on the picture and its largest capitals, in pixels of a 512 x 256 picture (the
	// hint boards' layout: right of the icon's square), and at most this many rows.
	static constexpr float kLetteringLeft = 240.0f, kLetteringRight = 490.0f;
	static constexpr float kLetteringTop = 30.0f, kLetteringBottom = 226.0f;
	static constexpr float kLargestCapitals = 35.0f;
	static constexpr size_t kMostRows = 4;
	static constexpr uint32_t kInk = 0xFF3A2412;  // the boards' dark brown

	// A line laid out on the picture, in its pixels (as kLetteringLeft): each row's text and the top of its
	// first line, and the line height.
	struct SPoint {
		float x = 0.0f, y = 0.0f;
	};
	struct SLettering {
		std::vector<std::string> m_Rows;
		std::vector<SPoint> m_Tops;
		float m_fLineHeight = 0.0f;
	};

	// Within this many units of the picture's middle, along the floor.
	static constexpr float kReach = 3.5f;
	// Standing in front of the picture: the way to the player leans at least this much (the cosine) to the
	// side the picture is read from, so that a board seen edge-on or from behind shows nothing.
	static constexpr float kFrontCosine = 0.35f;
	// Facing it: the picture's middle lies within this angle (the cosine, 50 degrees) of the way the
	// camera looks, along the floor.
	static constexpr float kFacingCosine = 0.64f;

	void Update() override;
	void UpdateWithPlayer(CVector3 playerPos) override;
	void Draw(CDevice* device) override;

	// The picture's middle, and the way it is read from (a unit vector along the floor).
	CVector3 PictureCentre() const;
	CVector3 FacingDirection() const;
	// The key line with the keys the player has bound in its placeholders; empty for a board without one.
	std::string KeyLine() const;
	// A line broken into rows at spaces, in the largest size (up to kLargestCapitals) that fits the lettering's
	// place, centred in it from top to bottom; no rows without a text drawer or a line.
	SLettering Lay(const std::string& line) const;
	// The lettering on the picture in the world, just in front of it.
	void DrawLettering(CDevice* device, const SLettering& lettering, uint32_t argb) const;

	CSpriteManager* m_pSprites = nullptr;
	CCamera* m_pCamera = nullptr;  // the way it looks is the way the player faces; null: no panel
	std::unique_ptr<CBillboard> m_pQuad;
	const CTexture* m_pBoardTex = nullptr;
	std::string m_PictureName;  // as the block names it; empty for none
	CMatrix m_matQuad;          // the board's place and turn, without its scale
	float m_fPictureHeight = 0.0f;
	float m_fPictureWidth = 0.0f;
	SPoint m_PictureSize;  // in its pixels, as the block gives it
	CHintPanel m_Panel;
	std::string m_KeyLine;  // as the text file beside the picture gives it; empty for none
	const CTextDrawer* m_pText = nullptr;
	const CSettingsFile* m_pSettings = nullptr;
	uint32_t m_nInk = kInk;

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
