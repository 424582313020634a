/*
 * Steps a flame through the cells of its sheet and turns it to the camera; callers keep the frame
 * number, so nothing is stored here.
 */
#include "gimmick/Flame.h"

#include "base/Random.h"
#include "view/Camera.h"
#include "view/SpriteManager.h"

int StartFlameFrame(CRandom* random) { return random->Next() % kFlameFrames; }

int NextFlameFrame(int frame) { return (frame + 1) % kFlameFrames; }

void FlameCellCorner(int frame, float* u, float* v) {
	// Frame 27 is in cell 5, so column 1 and row 1, and the corner is (0.25, 0.25).
	const int cell = frame / kFlameFramesPerCell;
	const int column = cell % kFlameSheetCells, row = cell / kFlameSheetCells;
	*u = static_cast<float>(column) * kFlameCellSpan;
	*v = static_cast<float>(row) * kFlameCellSpan;
}

CMatrix FlameFacing(const CCamera* camera, const CVector3& position) {
	if (!camera) return MatrixTranslation(position.x, position.y, position.z);
	// The camera's yaw alone, placed at its target: what a billboard facing it would face, levelled.
	const CVector3& target = camera->m_vTarget;
	const CMatrix facing = MatrixRotationYawPitchRoll(camera->m_fYaw * kDegToRad, 0.0f, 0.0f) *
	                       MatrixTranslation(target.x, target.y, target.z);
	CMatrix world;
	// The inverse turns the camera's placement into a view matrix.
	MakeBillboardMatrix(&world, position, MatrixInverse(facing));
	return world;
}
