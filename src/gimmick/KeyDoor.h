#pragma once

#include "gimmick/Door.h"

// A single-leaf door that a key must arm first. Once a key has raised its on flag, the player's touch (walking
// into it or standing on it) unlocks it: the unlock click, the open mesh, and the leaf swings 90 degrees about its
// hinge, 0.5 degrees a frame, with the opening sound. Lowering the flag on unlocking tells the key it was used.
class CKeyDoor : public CDoor {
public:
	enum ESound : size_t {
		SOUND_UNLOCK = 0,
		SOUND_OPENING = 1,
	};

	~CKeyDoor() override;
	void Update() override;
	// Draws the open mesh from the unlock on; it does not look at m_bVisible.
	void Draw(CDevice* device) override;

	CMeshData* m_pOpenMesh = nullptr;
	int m_bOpening = 0;  // 1 from the unlock on; never cleared

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
