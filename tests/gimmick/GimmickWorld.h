#pragma once

// Stages made by the gimmick tests: a content root with small meshes, a stage
// file written from the test's blocks and read through the stage's own
// factory, a recording device and a recording sound port in place of every
// gimmick's sound calls, and the stage's clear flag to watch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "object/TestWorld.h"
#include "support/RecordingSoundPort.h"
#include "view/Camera.h"

namespace gimmickworld {

using namespace testworld;

class CGimmickStage : public testing::Test {
protected:
	CGimmickStage() {
		m_Root.Write("Xfile/Box.x", CubeText(1.0f));
		m_Root.Write("Xfile/Square.x", SquareText(1.0f));
		SetGimmickSoundPort(&m_Sound);
	}
	~CGimmickStage() override {
		DeleteObjects(&m_Objects);
		SetGimmickSoundPort(nullptr);
	}

	// Writes "Data/Test.txt" as "Gimmick{ <blocks> }end" and loads it into a fresh object list.
	void Load(const std::string& blocks) {
		DeleteObjects(&m_Objects);
		m_Sound.m_Calls.clear();
		m_Root.Write("Data/Test.txt", "Gimmick{\n" + blocks + "\n}end\n");
		LoadStageObjects(&m_Device, &m_Objects, "Data/Test.txt", &m_nClearFlag, &m_Camera);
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
	int m_nClearFlag = 0;
	CObjectList m_Objects;
};

}  // namespace gimmickworld
