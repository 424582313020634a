/*
 * Reads the three vectors of a placed block and turns them into world matrices and the bound size
 * of an object.
 */
#include "object/Placement.h"

#include "data/BlockReader.h"
#include "object/Object.h"
#include "resource/MeshManager.h"

CPlacement ReadPlacement(CBlockReader& block) {
	CPlacement place;
	// Each call takes the next vector of the block, so the order of these three reads matters.
	place.m_vPos = block.Vector();
	place.m_vRot = block.Vector();
	place.m_vScale = block.Vector();
	return place;
}

CMatrix PlacementMatrix(const CPlacement& place) {
	CMatrix world;
	BuildWorldMatrix(&world, place.m_vPos, place.m_vRot, place.m_vScale);
	return world;
}

// A mesh of radius 3 scaled by (1, 2, 1) gets 2 * 3 * 2 = 12.
float BoundSizeFor(const CMeshData* mesh, CVector3 scale) { return 2.0f * MeshRadius(mesh) * LargestComponent(scale); }

void PlaceObject(CObject* object, const CPlacement& place) {
	object->m_fBoundSize = BoundSizeFor(object->m_pMesh, place.m_vScale);
	BuildWorldMatrix(&object->m_matWorld, place.m_vPos, place.m_vRot, place.m_vScale);
}

CVector3 PositionOf(const CMatrix& world) { return CVector3(world.m[3][0], world.m[3][1], world.m[3][2]); }
