#pragma once

#include "object/Object.h"

// Something that turns about its own origin, which is its hinge or axle: a fan, a turnstile, a chest's lid.
// While its on flag is raised it turns a fixed step a frame, for a limited number of frames if the block gives
// a limit; lowering the flag pauses it, raising it again resumes it.
class CRotObject : public CGimmickBase {
public:
	void Update() override;

	CVector3 m_vRotStep;   // degrees a frame about its own axes: x pitch, y yaw, z roll
	int m_nRotFrame = 0;   // frames turned so far
	int m_nRotFrames = 0;  // frames it may turn; 0: without limit

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
