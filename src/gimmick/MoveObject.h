#pragma once

#include "object/Object.h"

// A platform or gate that slides along a straight line in its own space: it moves while its on flag is raised
// (a switch's flag it subscribes to through a parent, or its own when published), a step a frame until the
// distance is covered, and never goes back. A parent can instead place it by a level it feeds it (a waterwheel)
// or steer and query it through Drive; in state 2 it reports the end of its slide once, with its sound.
// Its sound is heard when it starts moving and when it comes to rest, so a gate that a switch, a lever or
// a wheel moves somewhere else is noticed; in state 3 it loops instead while a level places it.
class CMoveObject : public CGimmickBase {
public:
	// The state values of the block (0 to 3) and the finished state.
	enum EMoveState : int {
		MOVE_FINISHED = -1,    // the end was reported; the slide itself still works
		MOVE_FREE = 0,         // slides while on
		MOVE_STARTED = 1,      // as 0, falls back to 0 at the next update
		MOVE_REPORTS_END = 2,  // as 0, and the first Drive after the slide overshot its end answers -1
		MOVE_LEVEL_SOUND = 3,  // as 0, and its sound loops while a level places it between bottom and top
	};
	// Drive mode that marks the mover as started; any other mode only asks for the state.
	static constexpr int DRIVE_START = -1;

	~CMoveObject() override;
	void Update() override;
	// Returns the state after the step; -1 tells the parent that the slide has ended.
	int Drive(int mode, float amount) override;

	CMatrix m_matStart;  // the world matrix as loaded: where the level placement starts
	int m_nMoveState = MOVE_FREE;
	CVector3 m_vSlideDir;      // unit direction in the object's own space; zero: it never slides
	float m_fSpeed = 0.0f;     // distance per frame
	float m_fDistance = 0.0f;  // length of the slide, and the top of the level placement
	float m_fTravelled = 0.0f;
	const float* m_pLevel = nullptr;  // set by a parent, not owned; null: no level placement
	bool m_bMoving = false;           // moved in one of the last frames: its start has sounded, its stop has not
	int m_nStillFrames = 0;           // frames without a move since it last moved
	float m_fLastHeight = 0.0f;       // where the level placed it last frame

protected:
	// Sounds the start and the end of a movement; `moved`: the object moved in this frame.
	void SoundMovement(bool moved);
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
