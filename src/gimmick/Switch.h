#pragma once

#include <cstddef>

#include "object/Object.h"
#include "object/Placement.h"

// A switch the player presses by touching it from its press direction: a floor button is stood on, a wall
// switch is walked into. A lever (type 0) then tilts its arm 1.5 degrees a frame to its end angle, a
// button (type 1) sinks its top at once and lights it up; either then raises the flag of the nearest
// publisher above it in the stage file (the stage's clear flag when there is none) and clicks. Water never presses a switch, and
// each switch fires its flag once.
class CSwitch : public CGimmickBase {
public:
	~CSwitch() override;
	void Update() override;
	void Draw(CDevice* device) override;

	int m_nSwitchType = 0;  // 0 lever, 1 button; others turn on but never move or fire
	int* m_pTarget = nullptr;
	CMeshData* m_pMovingMesh = nullptr;
	CMeshData* m_pBaseMesh = nullptr;
	CVector3 m_vPressDir;  // (0, 0, 0) accepts a touch from anywhere
	CMatrix m_matMoving;
	CMatrix m_matBase;
	float m_fAngle = 0.0f;
	float m_fEndAngle = 0.0f;
	float m_fPressDepth = 0.0f;  // written negative: the top stands twice its size up and sinks to once

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
	// 1 when a touch from the press direction turns the switch on in this call.
	int CheckPress();
	void PlaceLever(const CPlacement& place);
	// One frame of a pressed lever: a step of the arm, or the firing once it is at its end.
	void StepLever(size_t fireSound);
	void Fire(size_t fireSound);
	CVector3 GetPosition() const;

private:
	void PlaceButton(const CPlacement& place);
	void StepButton();
};
