#pragma once

#include "object/Object.h"

// A wheel the player turns by shooting water at it: a hit pushes it one way or the other by the side of the
// axle it strikes and the way the water travels. The turn made in its working direction drives a linked
// mover (a hundredth of a degree per unit of height, up to the mover's limit), and while that turn is
// positive the wheel swings back when nobody pushes it. When the mover reports its end the wheel stops for
// good. Turning fast enough, it creaks.
class CWaterwheel : public CGimmickBase {
public:
	~CWaterwheel() override;
	void Update() override;
	void Draw(CDevice* device) override;
	// One turning step; answers the new accumulated turn.
	float Turn();

	CMeshData* m_pWheelMesh = nullptr;  // drawn; m_pMesh collides
	float m_fTurned = 0.0f;             // degrees turned in the working direction; the other way lowers it
	float m_fSpeed = 0.0f;              // degrees per update about the wheel's own z axis, either sense
	int m_nDir = 0;                     // working direction, +1 or -1
	CVector3 m_vRot;
	CVector3 m_vScale;
	CVector3 m_vPos;

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;

private:
	void AttachMover(const CServices& services, const CLoadContext& load);
	int SoundID() const { return m_pSoundID.empty() ? -1 : m_pSoundID[0]; }
};
