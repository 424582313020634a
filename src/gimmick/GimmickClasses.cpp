#include "gimmick/GimmickClasses.h"

#include <new>

#include "data/TextReader.h"
#include "gimmick/LightObject.h"

namespace {

template <class T>
CGimmickBase* Make() {
	return new (std::nothrow) T;
}

const SGimmickClass kStageClasses[] = {
	{"CBoard{", nullptr},
	{"CDoor{", nullptr},
	{"CFire{", nullptr},
	{"CGoal{", nullptr},
	{"CKey{", nullptr},
	{"CKeyDoor{", nullptr},
	{"CLightObject{", Make<CLightObject>},
	{"CMoveObject{", nullptr},
	{"CRotObject{", nullptr},
	{"CSwitch{", nullptr},
	{"CLeverSwitch{", nullptr},
	{"CTorch{", nullptr},
	{"CTreasureBox{", nullptr},
	{"CWaterSurface{", nullptr},
	{"CWaterwheel{", nullptr},
};

// The class-name values of sub-gimmick headers: a goal's chest, a chest's lid, the mover of a pool or a wheel.
const SGimmickClass kSubGimmickClasses[] = {
	{"CTreasureBox", nullptr},
	{"Lid", nullptr},
	{"CMoveObject", nullptr},
};

}  // namespace

std::span<const SGimmickClass> StageClasses() { return kStageClasses; }

std::span<const SGimmickClass> SubGimmickClasses() { return kSubGimmickClasses; }

const SGimmickClass* FindGimmickClass(std::span<const SGimmickClass> table, const std::string& name) {
	for (const SGimmickClass& entry : table) {
		if (name == entry.m_pName) return &entry;
	}
	return nullptr;
}

CGimmickBase* ReadSubGimmickHeader(const std::string& accepted, std::span<const SGimmickClass> table) {
	const std::string name = CTextReader::GetString();
	CTextReader::GetString();
	if (name != accepted) return nullptr;
	const SGimmickClass* entry = FindGimmickClass(table, name);
	if (!entry || !entry->m_pCreate) return nullptr;
	return entry->m_pCreate();
}

CObject* LoadSubGimmick(CGimmickBase* sub, CDevice* device, CObjectList* list) {
	if (!sub) return nullptr;
	int* pOwnSlot = nullptr;
	return sub->Load(device, list, pOwnSlot, nullptr);
}
