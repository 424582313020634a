#pragma once

#include <memory>
#include <string>

#include "object/Object.h"

class CCamera;
class CDevice;

// The set of world objects one scene shows and updates, read from the
// "Gimmick{" ... "}end" list of "Data/" + name + ".txt".
class StageBase {
public:
	StageBase();
	virtual ~StageBase();
	virtual int Init(CDevice* device, std::string name);
	virtual int Update();
	virtual void Draw(CDevice* device);
	virtual void Reload();

	void LoadGimmicks(CDevice* device);
	// The same list for the stage's whole life: a reload refills it.
	CObjectList* GetObjects() const { return m_pObjects.get(); }

	CCamera* m_pCamera = nullptr;
	CDevice* m_pDevice = nullptr;
	// Owns the objects; they go with the stage, first to last.
	std::unique_ptr<CObjectList> m_pObjects;
	std::string m_Name;
	int* m_pClearFlag = nullptr;
};
