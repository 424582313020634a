#pragma once

// Small worlds for the player and game-scene tests: a content root of its own
// with a unit cube mesh, boxes placed from it, a probe object that records the
// hits it receives, and a sound port that records every call.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/TextReader.h"
#include "object/Object.h"
#include "platform/Input.h"
#include "resource/MeshManager.h"
#include "support/ContentRoot.h"
#include "support/RecordingSoundPort.h"
#include "support/TestServices.h"

namespace playerworld {

// A unit cube centred on its origin, faces wound clockwise seen from outside.
inline std::string CubeMeshText() {
	return "xof 0303txt 0032\n"
	       "Mesh {\n8;\n"
	       "-0.5;-0.5;-0.5;,\n-0.5;0.5;-0.5;,\n0.5;0.5;-0.5;,\n0.5;-0.5;-0.5;,\n"
	       "-0.5;-0.5;0.5;,\n-0.5;0.5;0.5;,\n0.5;0.5;0.5;,\n0.5;-0.5;0.5;;\n"
	       "12;\n"
	       "3;0,1,2;,3;0,2,3;,3;7,6,5;,3;7,5,4;,3;4,5,1;,3;4,1,0;,\n"
	       "3;3,2,6;,3;3,6,7;,3;1,5,6;,3;1,6,2;,3;4,0,3;,3;4,3,7;;\n"
	       "MeshMaterialList {\n1;\n12;\n0,0,0,0,0,0,0,0,0,0,0,0;\n"
	       "Material {\n0.3;0.5;1.0;1.0;;\n0.0;\n0.0;0.0;0.0;;\n0.1;0.1;0.2;;\n}\n}\n"
	       "}\n";
}

// The test's own content root with the unit cube in Xfile/.
class CContentRoot : public ::CTestContentRoot {
public:
	CContentRoot() { Write("Xfile/Cube.x", CubeMeshText()); }
};

// The test's services with the sound calls going to the port given.
inline CServices WithSound(const CTestServices& world, CSoundPort* sound) {
	CServices services = world.m_Services;
	services.m_pSound = sound;
	return services;
}

// Receives hits like any gimmick and keeps every one of them.
class CProbe : public CGimmickBase {
public:
	struct SHit {
		int m_nKind;
		CVector3 m_vPos;
		CVector3 m_vDir;
	};
	void ReceiveHit(int kind, CVector3 point, CVector3 direction) override {
		CGimmickBase::ReceiveHit(kind, point, direction);
		m_Hits.push_back({kind, point, direction});
	}
	float TouchRecoil() const override { return m_fRecoil; }
	std::vector<SHit> m_Hits;
	float m_fRecoil = 0.0f;  // how far it throws back the player who walks into it
};

// The objects the player's rays test, owned here as a stage owns its own, on meshes of the cache given.
class CStageObjects {
public:
	explicit CStageObjects(CMeshManager* meshes) : m_pMeshes(meshes) {}
	CStageObjects(const CStageObjects&) = delete;
	CStageObjects& operator=(const CStageObjects&) = delete;
	~CStageObjects() { DeleteObjects(&m_Objects); }
	CObjectList* GetObjects() { return &m_Objects; }
	CMeshManager* Meshes() const { return m_pMeshes; }

private:
	CMeshManager* m_pMeshes;
	CObjectList m_Objects;
};

// An axis-aligned box from `low` to `high`, made of the unit cube.
inline CProbe* AddBox(CStageObjects* stage, CVector3 low, CVector3 high) {
	CProbe* box = new CProbe();
	box->m_pMesh = stage->Meshes()->GetMesh("Xfile/Cube.x");
	const CVector3 centre = (low + high) * 0.5f;
	const CVector3 size = high - low;
	BuildWorldMatrix(&box->m_matWorld, centre, CVector3(), size);
	box->m_fBoundSize = 2.0f * MeshRadius(box->m_pMesh) * LargestComponent(size);
	AddToObjectList(stage->GetObjects(), box);
	return box;
}

using ::CRecordingSoundPort;

}  // namespace playerworld
