/*
 * Fills one object list from a stage's data file and passes updates and draws to the objects in
 * list order; Init and Reload both empty the list before LoadGimmicks refills it.
 */
#include "scene/StageBase.h"

#include "gimmick/GimmickClasses.h"
#include "view/Camera.h"

StageBase::StageBase() : m_pObjects(std::make_unique<CObjectList>()) {}

StageBase::~StageBase() = default;

int StageBase::Init(const CServices& services, std::string name) {
	m_Services = services;
	m_Name = std::move(name);
	DeleteObjects(m_pObjects.get());
	LoadGimmicks();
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
	LoadGimmicks();
}

void StageBase::LoadGimmicks() {
	// Reset comes before the load, so a caller's own camera placement must follow it.
	if (m_Services.m_pCamera) m_Services.m_pCamera->Reset();
	LoadStageObjects(m_Services, m_pObjects.get(), "Data/" + m_Name + ".txt", m_pClearFlag);
}
