#pragma once

#include <span>
#include <string>

#include "data/BlockLayout.h"

// The game's one table of block layouts: for plain scenery and every gimmick class a stage file can name, its
// values in the order its loader reads them, with each value's shape and role. The loaders read their blocks
// through it (the stage's factory hands each loader its class's layout) and the designers' stage checker
// checks stage files by it, so the two cannot drift apart.

// Plain scenery first, then the gimmicks in the order of the game's table of stage classes.
std::span<const SBlockLayout> BlockLayouts();
// The layout of a stage keyword ("CObject{", "CDoor{", ...); null when there is none.
const SBlockLayout* FindLayout(const std::string& keyword);
// The layout a sub-gimmick header's class name makes ("CTreasureBox", "Lid", "CMoveObject"); null when none.
const SBlockLayout* FindSubLayout(const std::string& name);
// The stage keyword a mistyped one most likely meant ("CFier{" gives "CFire{"); empty when none is near.
std::string NearestStageKeyword(const std::string& keyword);
