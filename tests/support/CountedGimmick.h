#pragma once

#include "object/Object.h"

// A gimmick that counts its destructions and records what its Load was given; it publishes its flag
// into whatever link slot it gets. For tests of the object list and of how gimmicks are loaded.
class CCountedGimmick : public CGimmickBase {
public:
	explicit CCountedGimmick(int* deaths = nullptr) : m_pDeaths(deaths) {}
	~CCountedGimmick() override {
		if (m_pDeaths) ++*m_pDeaths;
	}
	int* m_pDeaths;
	int* m_pSlotGiven = reinterpret_cast<int*>(1);
	CCamera* m_pCameraGiven = reinterpret_cast<CCamera*>(1);

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override {
		(void)block;
		m_pSlotGiven = load.m_pLinkSlot;
		m_pCameraGiven = services.m_pCamera;
		load.m_pLinkSlot = &m_bOn;
		return this;
	}
};
