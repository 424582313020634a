#pragma once

#include "object/Object.h"

class CRotObject;

// A chest with a hinged lid, normally standing on the goal. When its on flag is raised (by the goal, or by a
// switch below it in the stage file) it turns its lid open over 50 frames, then plays its sound once and stays
// open. Touching it or shooting it does nothing.
class CTreasureBox : public CGimmickBase {
public:
	// Frames the lid turns before the chest counts as open.
	static constexpr int kLidOpenFrames = 50;

	~CTreasureBox() override;
	void Update() override;
	void Draw(CDevice* device) override;

	CRotObject* m_pLid = nullptr;     // in the stage's list, which owns it; null: a chest without a lid
	CMeshData* m_pBoxMesh = nullptr;  // drawn; m_pMesh is the collision box and never drawn
	int m_nOpenFrame = 0;             // frames since the lid finished; 0 while it turns

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
