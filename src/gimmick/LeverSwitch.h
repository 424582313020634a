#pragma once

#include "gimmick/Switch.h"

// A lever on a wall: walked into from its press direction it creaks as the arm starts to turn, and thuds
// when the arm reaches its end angle and raises its flag.
class CLeverSwitch : public CSwitch {
public:
	void Update() override;

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
