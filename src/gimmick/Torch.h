#pragma once

#include "object/Object.h"

// A torch on a wall bracket whose flame turns about the vertical to face the camera and flickers through the frames
// of its flame sheet; the light around it is the stage's own (a light object beside it). Water puts it out: the
// first drop makes the flame collapse to a low flicker, the second puts the torch out for good.
class CTorch : public CGimmickBase {
public:
	CTorch();
	void Update() override;
	// Draws the body, and the flame while the torch burns; it does not look at m_bVisible.
	void Draw(CDevice* device) override;

	// The height the flame is drawn and hit at, as a part of its full height.
	float FlameHeight() const;

	CCamera* m_pCamera = nullptr;
	int m_nAnimFrame = 0;   // 0 to 79: five frames on each of the sheet's 16 cells
	CMatrix m_matFlameTex;  // moves the flame mesh's texture coordinates onto the current cell
	int m_nFlameLife = 1;   // 1 burning, 0 collapsed after the first drop
	CMeshData* m_pBodyMesh = nullptr;
	CMatrix m_matBody;

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
