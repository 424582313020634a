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
#include "support/RecordingSoundPort.h"
#include "resource/MeshManager.h"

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

// A working directory with Data/ and Xfile/Cube.x; the previous one again after the test.
class CContentRoot {
public:
	CContentRoot() {
		const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
		std::string name = std::string(info->test_suite_name()) + "_" + info->name();
		for (char& c : name) {
			if (c == '/') c = '_';
		}
		m_Root = std::filesystem::temp_directory_path() / ("mg_player_" + std::to_string(getpid()) + "_" + name);
		std::filesystem::remove_all(m_Root);
		std::filesystem::create_directories(m_Root / "Data");
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(m_Root);
		Write("Xfile/Cube.x", CubeMeshText());
	}
	~CContentRoot() {
		CTextReader::Close();
		std::filesystem::current_path(m_Previous);
		std::error_code ignored;
		std::filesystem::remove_all(m_Root, ignored);
	}

	void Write(const std::string& relative, const std::string& text) const {
		const std::filesystem::path path = m_Root / relative;
		std::filesystem::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << text;
	}

private:
	std::filesystem::path m_Root;
	std::filesystem::path m_Previous;
};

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
	std::vector<SHit> m_Hits;
};

// The objects the player's rays test, owned here as a stage owns its own.
class CStageObjects {
public:
	CStageObjects() = default;
	CStageObjects(const CStageObjects&) = delete;
	CStageObjects& operator=(const CStageObjects&) = delete;
	~CStageObjects() { DeleteObjects(&m_Objects); }
	CObjectList* GetObjects() { return &m_Objects; }

private:
	CObjectList m_Objects;
};

// An axis-aligned box from `low` to `high`, made of the unit cube.
inline CProbe* AddBox(CStageObjects* stage, CVector3 low, CVector3 high) {
	CProbe* box = new CProbe();
	box->m_pMesh = GetMeshManager()->GetMesh(nullptr, "Xfile/Cube.x");
	const CVector3 centre = (low + high) * 0.5f;
	const CVector3 size = high - low;
	BuildWorldMatrix(&box->m_matWorld, centre, CVector3(), size);
	box->m_fBoundSize = 2.0f * GetMeshManager()->GetMeshRadius(box->m_pMesh, nullptr) * LargestComponent(size);
	AddToObjectList(stage->GetObjects(), box);
	return box;
}

using ::CRecordingSoundPort;

}  // namespace playerworld
