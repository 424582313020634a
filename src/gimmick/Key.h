#pragma once

#include <memory>

#include "gimmick/LightSource.h"
#include "object/Object.h"

class CCamera;

// A key lying in the labyrinth. Walking into its pick-up zone takes it: it raises the flag it was linked to
// (normally a key door's), plays its pick-up sound and from then on floats in front of the camera, turned
// 45 degrees and lit by a light of its own, until that flag drops back to 0 (the door used it); then it is gone.
class CKey : public CGimmickBase {
public:
	enum EKeyState : int {
		KEY_LYING = 0,
		KEY_TAKEN = 1,  // floating in front of the camera
		KEY_USED = 2,   // gone
	};

	~CKey() override;
	void Update() override;
	void Draw(CDevice* device) override;

	CCamera* m_pCamera = nullptr;
	CSpriteManager* m_pSprites = nullptr;
	float m_fStartDistance = 0.0f;  // the camera's distance when the stage loaded
	int* m_pTarget = nullptr;       // the flag taking the key raises; null: nothing to open
	CMatrix m_matShow;              // the key as it lies; m_matWorld places the zone, then the held key
	CVector3 m_vHoldOffset;         // along the camera's right, up and forward axes from its target
	CVector3 m_vHoldScale;
	CVector3 m_vLightOffset;  // from the held key, along the same axes
	int m_nState = KEY_LYING;
	std::unique_ptr<CLightSource> m_pLight;

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;

private:
	void Take();
	void Hold();
	void LightUp(const CVector3& position);
};
