#pragma once

// Stages made by the gimmick tests: a content root with small meshes, a stage
// file written from the test's blocks and read through the stage's own
// factory, services of the test's own with a recording device and a recording
// sound port for every gimmick's sound calls, and the stage's clear flag to
// watch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TextReader.h"
#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "object/TestWorld.h"
#include "support/RecordingSoundPort.h"
#include "support/TestServices.h"
#include "view/Camera.h"

namespace gimmickworld {

using namespace testworld;

class CGimmickStage : public testing::Test {
protected:
	CGimmickStage() {
		m_Root.Write("Xfile/Box.x", CubeText(1.0f));
		m_Root.Write("Xfile/Square.x", SquareText(1.0f));
		m_Services = m_World.m_Services;
		m_Services.m_pDevice = &m_Device;
		m_Services.m_pCamera = &m_Camera;
		m_Services.m_pSound = &m_Sound;
	}
	~CGimmickStage() override { DeleteObjects(&m_Objects); }

	// Writes "Data/Test.txt" as "Gimmick{ <blocks> }end" and loads it into a fresh object list.
	void Load(const std::string& blocks) {
		DeleteObjects(&m_Objects);
		m_Sound.m_Calls.clear();
		m_Root.Write("Data/Test.txt", "Gimmick{\n" + blocks + "\n}end\n");
		LoadStageObjects(m_Services, &m_Objects, "Data/Test.txt", &m_nClearFlag);
	}
	// The n-th object of the class in list order; null when there is none.
	template <class T>
	T* Find(int n = 0) const {
		for (CObject* object : m_Objects) {
			T* found = dynamic_cast<T*>(object);
			if (found && n-- == 0) return found;
		}
		return nullptr;
	}
	// One frame as the game scene runs it while playing: the pass with the player's position, then every
	// object's update.
	void Frame(CVector3 player = CVector3(0.0f, -1000.0f, 0.0f)) {
		for (CObject* object : m_Objects) object->UpdateWithPlayer(player);
		for (CObject* object : m_Objects) object->Update();
	}
	void Frames(int count, CVector3 player = CVector3(0.0f, -1000.0f, 0.0f)) {
		for (int i = 0; i < count; ++i) Frame(player);
	}
	void Draw() {
		for (CObject* object : m_Objects) object->Draw(&m_Device);
	}

	CContentRoot m_Root;
	CCamera m_Camera;
	CTestDevice m_Device;
	CRecordingSoundPort m_Sound;
	CTestServices m_World;
	CServices m_Services;
	// For a block opened on its own (OpenBlock).
	CTextReader m_Reader{&m_World.m_Console};
	int m_nClearFlag = 0;
	CObjectList m_Objects;
};

}  // namespace gimmickworld
