#pragma once

#include "gimmick/LightSource.h"
#include "object/Object.h"

// A point or directional light placed in the stage: set once when loaded, switched off when destroyed.
// It draws nothing and does not collide.
class CLightObject : public CGimmickBase {
public:
	~CLightObject() override;
	void Draw(CDevice* device) override;

	CLightSource m_Light;

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
