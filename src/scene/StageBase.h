#pragma once

#include <memory>
#include <string>

#include "object/Object.h"

class CDevice;

// The set of world objects one scene shows and updates, read from the
// "Gimmick{" ... "}end" list of "Data/" + name + ".txt".
class StageBase {
public:
	StageBase();
	virtual ~StageBase();
	// Loads the stage with the services, which it keeps for a reload.
	virtual int Init(const CServices& services, std::string name);
	int Update();
	void Draw(CDevice* device);
	void Reload();

	void LoadGimmicks();
	// The same list for the stage's whole life: a reload refills it.
	CObjectList* GetObjects() const { return m_pObjects.get(); }

	CServices m_Services;
	// Owns the objects; they go with the stage, first to last.
	std::unique_ptr<CObjectList> m_pObjects;
	std::string m_Name;
	int* m_pClearFlag = nullptr;
};
