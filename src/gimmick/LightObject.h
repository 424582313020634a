#pragma once

#include "gimmick/LightSource.h"
#include "object/Object.h"

// A point or directional light placed in the stage: set once when loaded, switched off when destroyed.
// It draws nothing and does not collide. A sun may also fill the shade with daylight from all round, and a
// flame's light is warm.
// The light types of the block's first value; any other is a white point light (a lamp).
enum ELightObjectType {
	LIGHT_OBJECT_SUN = 0,
	LIGHT_OBJECT_FLAME = 2,
	LIGHT_OBJECT_SUN_WITH_FILL = 3,
};

class CLightObject : public CGimmickBase {
public:
	~CLightObject() override;
	void Draw(CDevice* device) override;

	CLightSource m_Light;

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
