/*
 * Turns the class keywords of a stage file into loaded objects. LoadStageObjects walks the list
 * token by token and hands each keyword to CreateStageObject, which finds its creator in a table,
 * makes the object and lets it load its block from the same reader. One load context serves the
 * whole list, so a link slot changed by one block is what later blocks see, and file order
 * matters. A parent calls ReadSubGimmickHeader first, and LoadSubGimmick once the reader has come
 * to the part's own block.
 */
#include "gimmick/GimmickClasses.h"

#include <new>

#include "data/BlockReader.h"
#include "data/TextReader.h"
#include "gimmick/Board.h"
#include "gimmick/Door.h"
#include "gimmick/Fire.h"
#include "gimmick/GimmickBlocks.h"
#include "gimmick/Goal.h"
#include "gimmick/Key.h"
#include "gimmick/KeyDoor.h"
#include "gimmick/LeverSwitch.h"
#include "gimmick/LightObject.h"
#include "gimmick/MoveObject.h"
#include "gimmick/RotObject.h"
#include "gimmick/Switch.h"
#include "gimmick/Torch.h"
#include "gimmick/TreasureBox.h"
#include "gimmick/WaterSurface.h"
#include "gimmick/Waterwheel.h"
#include "platform/Console.h"

namespace {

template <class T>
CGimmickBase* Make() {
	return new (std::nothrow) T;
}

// The brace belongs to each name because tokens are compared whole. "CDoor" alone therefore
// matches nothing here, and IsStageClass has to be asked with the brace put back.
const SGimmickClass kStageClasses[] = {
    {"CBoard{", Make<CBoard>},
    {"CDoor{", Make<CDoor>},
    {"CFire{", Make<CFire>},
    {"CGoal{", Make<CGoal>},
    {"CKey{", Make<CKey>},
    {"CKeyDoor{", Make<CKeyDoor>},
    {"CLightObject{", Make<CLightObject>},
    {"CMoveObject{", Make<CMoveObject>},
    {"CRotObject{", Make<CRotObject>},
    {"CSwitch{", Make<CSwitch>},
    {"CLeverSwitch{", Make<CLeverSwitch>},
    {"CTorch{", Make<CTorch>},
    {"CTreasureBox{", Make<CTreasureBox>},
    {"CWaterSurface{", Make<CWaterSurface>},
    {"CWaterwheel{", Make<CWaterwheel>},
};

// The class-name values of sub-gimmick headers: a goal's chest, a chest's lid, the mover of a pool or a wheel.
const SGimmickClass kSubGimmickClasses[] = {
    {"CTreasureBox", Make<CTreasureBox>},
    {"Lid", Make<CRotObject>},
    {"CMoveObject", Make<CMoveObject>},
};

const char kListEnd[] = "}end";

}  // namespace

std::span<const SGimmickClass> StageClasses() { return kStageClasses; }

std::span<const SGimmickClass> SubGimmickClasses() { return kSubGimmickClasses; }

const SGimmickClass* FindGimmickClass(std::span<const SGimmickClass> table, const std::string& name) {
	for (const SGimmickClass& entry : table) {
		if (name == entry.m_pName) return &entry;
	}
	return nullptr;
}

// The header is consumed even when it is refused, so the parent reads on from the same place
// either way. A goal accepts "CTreasureBox" alone: "Lid" is in the table but still gives it null.
CGimmickBase* ReadSubGimmickHeader(CBlockReader& block, const std::string& accepted,
                                   std::span<const SGimmickClass> table) {
	const std::string name = block.Header();
	if (name != accepted) return nullptr;
	const SGimmickClass* entry = FindGimmickClass(table, name);
	if (!entry || !entry->m_pCreate) return nullptr;
	return entry->m_pCreate();
}

namespace {

// What a sub-gimmick or plain scenery is given: the services without the camera.
CServices WithoutCamera(const CServices& services) {
	CServices without = services;
	without.m_pCamera = nullptr;
	return without;
}

}  // namespace

CObject* LoadSubGimmick(CGimmickBase* sub, const std::string& name, const CServices& services,
                        const CLoadContext& parent, CObjectList* list) {
	if (!sub) return nullptr;
	// The reader is shared, so loading goes on where the parent stopped. The context is a local
	// one, so a slot set by the sub-gimmick ends with this call and the parent's keeps its value.
	CLoadContext own{parent.m_pReader, list, nullptr, FindSubLayout(name), parent.m_pDrift};
	return sub->Load(WithoutCamera(services), own);
}

CObject* CreateStageObject(const CServices& services, CLoadContext& load, const std::string& keyword) {
	if (keyword == "CObject{") {
		CObject* object = new (std::nothrow) CObject;
		if (!object) return nullptr;
		// A context of its own keeps the stage's link slot untouched, so a publisher above the
		// scenery still reaches a subscriber below it.
		CLoadContext noSlot{load.m_pReader, load.m_pList, nullptr, FindLayout(keyword), load.m_pDrift};
		return object->Load(WithoutCamera(services), noSlot);
	}
	const SGimmickClass* stageClass = FindGimmickClass(StageClasses(), keyword);
	if (!stageClass || !stageClass->m_pCreate) return nullptr;
	CGimmickBase* gimmick = stageClass->m_pCreate();
	if (!gimmick) return nullptr;
	// The shared context may still hold the layout of the block before, so it is set anew for each
	// class.
	load.m_pLayout = FindLayout(keyword);
	return gimmick->Load(services, load);
}

namespace {

bool IsStageClass(const std::string& keyword) {
	// A name with no creator still counts as known and gets no unknown-class line.
	return keyword == "CObject{" || FindGimmickClass(StageClasses(), keyword) != nullptr;
}

// The designer's line for a keyword between blocks that makes nothing.
void NoteUnmadeBlock(CConsole* console, const CTextReader& reader, const std::string& keyword, bool afterName) {
	const std::string file = reader.FileName();
	const int line = reader.Line();
	if (keyword == "{") {
		// A class name written apart from its brace was told with the name.
		if (!afterName) console->Note("%s:%d: a lone \"{\" makes nothing\n", file.c_str(), line);
		return;
	}
	const std::string nearest = NearestStageKeyword(keyword);
	console->Note("%s:%d: unknown class \"%s\": nothing is made%s%s%s\n", file.c_str(), line, keyword.c_str(),
	              nearest.empty() ? "" : " (did you mean \"", nearest.c_str(), nearest.empty() ? "" : "\"?)");
}

}  // namespace

void LoadStageObjects(const CServices& services, CObjectList* list, const std::string& path, int* clearFlag,
                      std::vector<std::string>* drift) {
	CConsole* console = services.m_pConsole;
	CTextReader reader(console);
	reader.Find(path, "Gimmick{");
	CLoadContext load{&reader, list, clearFlag, nullptr, drift};
	std::string token;
	for (;;) {
		if (token == kListEnd) break;
		token = reader.GetString();
		bool afterName = false;  // the token before was a class name without its brace
		// Also passes over the values left by a block that made nothing, up to the next token with
		// a brace. For "CDoor {" the word "CDoor" sets afterName and is told here, then "{" ends
		// the loop and NoteUnmadeBlock stays silent.
		while (!token.empty() && token.find('{') == std::string::npos) {
			if (token == kListEnd) break;
			afterName = IsStageClass(token + "{");
			if (afterName && console) {
				console->Note("%s:%d: \"%s\" stands apart from its brace: no %s is made (write \"%s{\")\n",
				              reader.FileName().c_str(), reader.Line(), token.c_str(), token.c_str(), token.c_str());
			}
			token = reader.GetString();
		}
		if (token == kListEnd) break;
		// The reader closes itself at the end of the file: a list without "}end" (or no file at all) ends here.
		if (token.empty() && !reader.IsOpen()) break;
		// An empty token from a reader still open gets no line; CreateStageObject finds no class
		// for it and the loop reads on.
		if (!token.empty() && !IsStageClass(token) && console) NoteUnmadeBlock(console, reader, token, afterName);
		CreateStageObject(services, load, token);
	}
	reader.Close();
}
