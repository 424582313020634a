#pragma once

#include <span>
#include <string>
#include <vector>

#include "object/Object.h"

class CBlockReader;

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

// Reads the block's sub-gimmick header ("SubGimmick{" class-name end, or another value, which is dropped).
// Creates the class when the header names `accepted` and the table can create it; null otherwise.
CGimmickBase* ReadSubGimmickHeader(CBlockReader& block, const std::string& accepted,
                                   std::span<const SGimmickClass> table = SubGimmickClasses());
// Loads a sub-gimmick, made by a header naming `name`, from the parent's stage file with the parent's services
// into the given list (null: not appended), as the layout of that name lays its block out. A sub-gimmick gets
// no camera and a link slot of its own that is dropped afterwards, so it neither subscribes to nor publishes
// into the stage's chain of flags, whatever its block says.
CObject* LoadSubGimmick(CGimmickBase* sub, const std::string& name, const CServices& services,
                        const CLoadContext& parent, CObjectList* list);

// Creates the object named by a class keyword ("CObject{", "CDoor{", ...) and lets it load its block as the
// keyword's layout lays it out; null when the keyword names no class in the game.
CObject* CreateStageObject(const CServices& services, CLoadContext& load, const std::string& keyword);
// Reads the "Gimmick{" ... "}end" list of the stage file into the list, in file order. The link slot starts
// as the stage's clear flag, so a subscriber with no publisher above it drives the clear.
// Reads that drift from the table of layouts are told into `drift` when it is given.
void LoadStageObjects(const CServices& services, CObjectList* list, const std::string& path, int* clearFlag,
                      std::vector<std::string>* drift = nullptr);
