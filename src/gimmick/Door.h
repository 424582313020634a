#pragma once

#include <string>

#include "object/Object.h"

// A double door standing in a wall: two leaves hinged at their outer edges. When another gimmick (a switch or a
// lever) raises its on flag, both leaves swing 90 degrees in opposite senses, 0.3 degrees a frame, with the
// opening sound looping until they stand open; then they stay open for good.
class CDoor : public CGimmickBase {
public:
	~CDoor() override;
	void Update() override;

	CVector3 m_vPos;
	CVector3 m_vRot;
	CVector3 m_vScale;
	CVector3 m_vLeafOffset;            // from m_vPos to the first leaf's hinge; the second's is its mirror
	CObject* m_pSecondLeaf = nullptr;  // owned by the stage's list, like every object
	float m_fOpenAngle = 0.0f;

protected:
	// Null, reading nothing, without an object list: the second leaf needs a list to live in.
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;

	// The first values of every door block: the leaf offset, the first leaf's mesh, one more mesh name (returned
	// as written), then position, rotation and scale. Places the first leaf closed and sizes its bound.
	std::string ReadLeaves(const CServices& services, CBlockReader& block);
	// The first leaf (side +1, hinge at m_vPos + m_vLeafOffset) or the second (side -1, at m_vPos - m_vLeafOffset)
	// turned by the angle about its hinge, in its own sense.
	CMatrix LeafMatrix(float side, float angle) const;
	// The identifier of the door's sound at the index; -1 for a door that never loaded.
	int SoundAt(size_t index) const { return index < m_pSoundID.size() ? m_pSoundID[index] : -1; }
};
