#include "scene/StageBase.h"

#include "gimmick/GimmickClasses.h"
#include "view/Camera.h"

StageBase::StageBase() : m_pObjects(std::make_unique<CObjectList>()) {}

StageBase::~StageBase() = default;

int StageBase::Init(CDevice* device, std::string name) {
	m_pDevice = device;
	m_Name = std::move(name);
	DeleteObjects(m_pObjects.get());
	LoadGimmicks(device);
	return 1;
}

int StageBase::Update() {
	for (CObject* object : *m_pObjects) object->Update();
	return 1;
}

void StageBase::Draw(CDevice* device) {
	for (CObject* object : *m_pObjects) object->Draw(device);
}

void StageBase::Reload() {
	DeleteObjects(m_pObjects.get());
	LoadGimmicks(m_pDevice);
}

void StageBase::LoadGimmicks(CDevice* device) {
	if (m_pCamera) m_pCamera->Reset();
	LoadStageObjects(device, m_pObjects.get(), "Data/" + m_Name + ".txt", m_pClearFlag, m_pCamera);
}
