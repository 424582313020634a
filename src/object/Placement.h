#pragma once

#include "base/Math.h"

class CBlockReader;
class CObject;
struct CMeshData;

// Where a placed thing stands as its block says: position, rotation (degrees: x pitch, y yaw, z roll) and
// scale, the three vectors every placed block has after its mesh or meshes.
struct CPlacement {
	CVector3 m_vPos;
	CVector3 m_vRot;
	CVector3 m_vScale{1.0f, 1.0f, 1.0f};
};

// The position, rotation and scale values, in that order.
CPlacement ReadPlacement(CBlockReader& block);
// Scale, then rotation, then translation.
CMatrix PlacementMatrix(const CPlacement& place);
// Twice the mesh's radius times the largest scale component: the ray query's bound.
float BoundSizeFor(const CMeshData* mesh, CVector3 scale);
// Places the object: its world matrix from the placement, its ray bound from its main mesh (so m_pMesh is
// loaded first) and the placement's scale.
void PlaceObject(CObject* object, const CPlacement& place);
// The translation row of a world matrix: where the object stands.
CVector3 PositionOf(const CMatrix& world);
