#pragma once

#include "object/Object.h"

// The end of a stage: an invisible zone, normally with the stage's treasure chest standing on it. The first
// time the player walks into it, it opens the chest, raises the flag it is linked to (normally the stage's
// clear flag, which starts the clear) and plays its fanfare; later touches and water do nothing.
class CGoal : public CGimmickBase {
public:
	~CGoal() override;
	void Update() override;

	int m_nTouchCount = 0;     // 0 until the first touch
	int* m_pTarget = nullptr;  // the flag the goal raises; null: it raises none

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
