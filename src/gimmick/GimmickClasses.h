#pragma once

#include <span>
#include <string>

#include "object/Object.h"

class CTextReader;

// The gimmick classes a stage file can name, in one explicit table each: the
// stage keywords ("CDoor{", ...) and the class names a parent's "SubGimmick{"
// header may hold ("CTreasureBox", "Lid", "CMoveObject"). A class that is not
// in the game yet stands in its table with no creator and creates nothing.

using CGimmickCreator = CGimmickBase* (*)();

struct SGimmickClass {
	const char* m_pName;
	CGimmickCreator m_pCreate;  // null: the name is known but creates nothing
};

// Compared in this order after "CObject{".
std::span<const SGimmickClass> StageClasses();
std::span<const SGimmickClass> SubGimmickClasses();

// The entry whose name equals the value; null when there is none.
const SGimmickClass* FindGimmickClass(std::span<const SGimmickClass> table, const std::string& name);

// To be called after the parent has read "SubGimmick{": reads the class-name value and the closing value.
// Creates the class when the name equals `accepted` and the table can create it; null otherwise (both
// values are consumed either way).
CGimmickBase* ReadSubGimmickHeader(CTextReader& reader, const std::string& accepted,
                                   std::span<const SGimmickClass> table = SubGimmickClasses());
// Loads a sub-gimmick from the parent's stage file with the parent's services into the given list (null: not
// appended). A sub-gimmick gets no camera and a link slot of its own that is dropped afterwards, so it neither
// subscribes to nor publishes into the stage's chain of flags, whatever its block says.
CObject* LoadSubGimmick(CGimmickBase* sub, const CServices& services, const CLoadContext& parent, CObjectList* list);

// Creates the object named by a class keyword ("CObject{", "CDoor{", ...) and lets it load its block; null
// when the keyword names no class in the game.
CObject* CreateStageObject(const CServices& services, CLoadContext& load, const std::string& keyword);
// Reads the "Gimmick{" ... "}end" list of the stage file into the list, in file order. The link slot starts
// as the stage's clear flag, so a subscriber with no publisher above it drives the clear.
void LoadStageObjects(const CServices& services, CObjectList* list, const std::string& path, int* clearFlag);
