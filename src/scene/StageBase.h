#pragma once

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
	CObjectList* GetObjects() const { return m_pObjects; }

	CCamera* m_pCamera = nullptr;
	CDevice* m_pDevice = nullptr;
	CObjectList* m_pObjects = nullptr;
	std::string m_Name;
	int* m_pClearFlag = nullptr;
};
