#include "scene/StageBase.h"

#include <new>

#include "view/Camera.h"
#include "data/TextReader.h"
#include "gimmick/GimmickClasses.h"

namespace {

const char kListEnd[] = "}end";

}  // namespace

StageBase::StageBase() : m_pObjects(new CObjectList) {}

StageBase::~StageBase() {
	DeleteObjects(m_pObjects);
	delete m_pObjects;
}

int StageBase::Init(CDevice* device, std::string name) {
	m_pDevice = device;
	m_Name = std::move(name);
	DeleteObjects(m_pObjects);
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
	DeleteObjects(m_pObjects);
	LoadGimmicks(m_pDevice);
}

void StageBase::LoadGimmicks(CDevice* device) {
	const std::string path = "Data/" + m_Name + ".txt";
	if (m_pCamera) m_pCamera->Reset();

	CTextReader::Find(path, "Gimmick{");
	int* pLinkSlot = m_pClearFlag;
	std::string token;
	for (;;) {
		if (token == kListEnd) break;
		token = CTextReader::GetString();
		while (!token.empty() && token.find('{') == std::string::npos) {
			if (token == kListEnd) break;
			token = CTextReader::GetString();
		}
		if (token == kListEnd) break;
		// The reader closes itself at the end of the file: a list without "}end" (or no file at all) ends here.
		if (token.empty() && !CTextReader::IsOpen()) break;
		CreateStageObject(device, m_pObjects, pLinkSlot, token, m_pCamera);
	}
	CTextReader::Close();
}

CObject* CreateStageObject(CDevice* device, CObjectList* list, int*& linkSlot, std::string keyword, CCamera* camera) {
	if (keyword == "CObject{") {
		CObject* object = new (std::nothrow) CObject;
		if (!object) return nullptr;
		int* pNoSlot = nullptr;
		return object->Load(device, list, pNoSlot, nullptr);
	}
	const SGimmickClass* stageClass = FindGimmickClass(StageClasses(), keyword);
	if (!stageClass || !stageClass->m_pCreate) return nullptr;
	CGimmickBase* gimmick = stageClass->m_pCreate();
	if (!gimmick) return nullptr;
	return gimmick->Load(device, list, linkSlot, camera);
}
