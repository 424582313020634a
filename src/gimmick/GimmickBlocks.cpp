/*
 * Describes in constant tables which values each kind of stage block holds and in what order, and
 * finds a table by a block's keyword or by the name of a nested block. Each value pairs a shape
 * with a label; where a block has variants, a choice table leads to the values of the chosen one.
 * kLayouts joins keyword, sub-name, link role and value table, and the lookups search nothing
 * else. The order within a table has to agree with the code that loads the block, as it does for
 * CBoard, CDoor and CFire.
 */
#include "gimmick/GimmickBlocks.h"

#include <vector>

#include "data/Spelling.h"

namespace {

// Every placed thing has these three after its mesh or meshes.
#define MG_PLACE() \
	{SHAPE_VECTOR, "position", false, true}, {SHAPE_VECTOR, "rotation"}, { SHAPE_VECTOR, "scale" }

const SBlockValue kObject[] = {
    {SHAPE_MESH, "mesh"},
    MG_PLACE(),
    {SHAPE_OPTIONAL_MESH, "display mesh"},
    {SHAPE_VISIBILITY, "visibility"},
};

// Same order as the reads in CBoard::LoadBlock. The texture size is in pixels, while the picture's
// width and height at the end are the quad's size in the stage.
const SBlockValue kBoard[] = {
    {SHAPE_PICTURE, "picture", true},
    {SHAPE_INTEGER, "texture width"},
    {SHAPE_INTEGER, "texture height"},
    {SHAPE_MESH, "collision mesh"},
    MG_PLACE(),
    {SHAPE_NUMBER, "picture width"},
    {SHAPE_NUMBER, "picture height"},
};

// CDoor::ReadLeaves takes everything up to the scale; LoadBlock then reads the sound and the
// publish value.
const SBlockValue kDoor[] = {
    {SHAPE_VECTOR, "leaf offset"}, {SHAPE_MESH, "first leaf mesh"}, {SHAPE_MESH, "second leaf mesh"}, MG_PLACE(),
    {SHAPE_SOUND, "sound", true},  {SHAPE_PUBLISH, "publish"},
};

// Opens with the same shapes as kDoor, but the second mesh is the open one instead of a second
// leaf. Two sounds follow where a plain door has one.
const SBlockValue kKeyDoor[] = {
    {SHAPE_VECTOR, "leaf offset"}, {SHAPE_MESH, "closed mesh"},    {SHAPE_MESH, "open mesh"},  MG_PLACE(),
    {SHAPE_SOUND, "unlock sound"}, {SHAPE_SOUND, "opening sound"}, {SHAPE_PUBLISH, "publish"},
};

// The half-width and height are not final sizes: CFire::LoadBlock multiplies them by 2 and 4 and
// then by a random spread.
const SBlockValue kFire[] = {
    {SHAPE_PICTURE, "flame picture"},
    {SHAPE_NUMBER, "flame half-width"},
    {SHAPE_NUMBER, "flame height"},
    {SHAPE_MESH, "collision mesh"},
    MG_PLACE(),
    {SHAPE_SOUND, "sound"},
};

const SBlockValue kTorch[] = {
    {SHAPE_MESH, "flame mesh"},
    {SHAPE_MESH, "body mesh"},
    MG_PLACE(),
};

const SBlockValue kDirectionalLight[] = {
    {SHAPE_VECTOR, "direction"},
    {SHAPE_INTEGER, "on"},
};

const SBlockValue kPointLight[] = {
    {SHAPE_NUMBER, "attenuation 0"}, {SHAPE_NUMBER, "attenuation 1"},         {SHAPE_NUMBER, "attenuation 2"},
    {SHAPE_NUMBER, "range"},         {SHAPE_VECTOR, "position", false, true}, {SHAPE_INTEGER, "on"},
};

// Type 0 stands here twice, and the flag tells the last entry from the first. Types 0 and 3 share
// one value table, as do type 2 and the flagged entry, so a change to either table affects two
// kinds of light.
const SBlockChoice kLightTypes[] = {
    {0, false, "directional light", false, kDirectionalLight},
    {2, false, "flame's light", false, kPointLight},
    {3, false, "directional light with a fill", false, kDirectionalLight},
    {0, true, "point light", false, kPointLight},
};

// The values of the chosen type stand directly after the type, so the marker mesh is the third
// value after two or after six others.
const SBlockValue kLight[] = {
    {SHAPE_CHOICE, "light type", false, false, nullptr, kLightTypes},
    {SHAPE_CHOSEN, "light values"},
    {SHAPE_MESH, "marker mesh"},
    {SHAPE_PUBLISH, "publish"},
};

// The header's CTreasureBox is also a sub-name in kLayouts, which is how FindSubLayout leads from
// a goal to its chest. The chest in turn names a Lid, which leads to kRotObject, so a goal nests
// two levels deep.
const SBlockValue kGoal[] = {
    {SHAPE_HEADER, "treasure box header", false, false, "CTreasureBox"},
    {SHAPE_MESH, "zone mesh"},
    MG_PLACE(),
    {SHAPE_SOUND, "sound", true},
    {SHAPE_SUBSCRIBE, "subscribe"},
    {SHAPE_IGNORED, "end of the goal's own values"},
    {SHAPE_SUB_BLOCK, "treasure box"},
};

// Two placements with labels of their own, so MG_PLACE does not fit: it would repeat the label
// "position" and its flag, which only the show position carries here.
const SBlockValue kKey[] = {
    {SHAPE_VECTOR, "show position", false, true},
    {SHAPE_VECTOR, "show rotation"},
    {SHAPE_VECTOR, "show scale"},
    {SHAPE_VECTOR, "hold offset"},
    {SHAPE_VECTOR, "hold scale"},
    {SHAPE_VECTOR, "light offset"},
    {SHAPE_MESH, "key mesh"},
    {SHAPE_MESH, "zone mesh"},
    {SHAPE_VECTOR, "zone position"},
    {SHAPE_VECTOR, "zone rotation"},
    {SHAPE_VECTOR, "zone scale"},
    {SHAPE_SOUND, "pick-up sound"},
    {SHAPE_NUMBER, "light attenuation 0"},
    {SHAPE_NUMBER, "light attenuation 1"},
    {SHAPE_NUMBER, "light attenuation 2"},
    {SHAPE_NUMBER, "light range"},
};

// Serves a chest standing alone as well as one nested in a goal, so a change here alters both.
const SBlockValue kTreasureBox[] = {
    {SHAPE_HEADER, "lid header", false, false, "Lid"},
    {SHAPE_MESH, "box mesh"},
    {SHAPE_MESH, "collision mesh"},
    MG_PLACE(),
    {SHAPE_SOUND, "sound"},
    {SHAPE_PUBLISH, "publish"},
    {SHAPE_IGNORED, "end of the box's own values"},
    {SHAPE_SUB_BLOCK, "lid"},
    {SHAPE_IGNORED, "end of the box"},
};

const SBlockValue kLever[] = {
    {SHAPE_NUMBER, "start angle"},
    {SHAPE_NUMBER, "end angle"},
    MG_PLACE(),
};

const SBlockValue kButton[] = {
    {SHAPE_NUMBER, "press depth"},
    MG_PLACE(),
};

// The flagged last entry has an empty value table: such a switch has nothing between its collision
// mesh and its sound, not even a placement.
const SBlockChoice kSwitchTypes[] = {
    {0, false, "lever", false, kLever},
    {1, false, "button", false, kButton},
    {0, true, "switch that never moves or fires", true, {}},
};

// The type comes first but its values only after the direction and three meshes, so the choice has
// to be remembered until SHAPE_CHOSEN.
const SBlockValue kSwitch[] = {
    {SHAPE_CHOICE, "type", false, false, nullptr, kSwitchTypes},
    {SHAPE_VECTOR, "press direction"},
    {SHAPE_MESH, "moving part mesh"},
    {SHAPE_MESH, "fixed part mesh"},
    {SHAPE_MESH, "collision mesh"},
    {SHAPE_CHOSEN, "type values"},
    {SHAPE_SOUND, "sound"},
};

// Always a lever, so the angles stand in the block itself with no type before them.
const SBlockValue kLeverSwitch[] = {
    {SHAPE_VECTOR, "press direction"},
    {SHAPE_MESH, "arm mesh"},
    {SHAPE_MESH, "base mesh"},
    {SHAPE_MESH, "collision mesh"},
    {SHAPE_NUMBER, "start angle"},
    {SHAPE_NUMBER, "end angle"},
    MG_PLACE(),
    {SHAPE_SOUND, "pull sound"},
    {SHAPE_SOUND, "fire sound"},
};

// Also the layout of the pool's floating object and the wheel's mover, both of which name
// CMoveObject in their headers.
const SBlockValue kMoveObject[] = {
    {SHAPE_INTEGER, "state"},   {SHAPE_VECTOR, "direction"},
    {SHAPE_NUMBER, "speed"},    {SHAPE_NUMBER, "distance"},
    {SHAPE_MESH, "mesh"},       MG_PLACE(),
    {SHAPE_SOUND, "sound"},     {SHAPE_OPTIONAL_MESH, "display mesh"},
    {SHAPE_PUBLISH, "publish"},
};

// Found under the sub-name Lid as well, so the same values describe a chest's lid.
const SBlockValue kRotObject[] = {
    {SHAPE_VECTOR, "rotation step"}, {SHAPE_INTEGER, "frame limit"}, {SHAPE_MESH, "mesh"}, MG_PLACE(),
    {SHAPE_PUBLISH, "publish"},
};

const SBlockValue kWaterSurface[] = {
    {SHAPE_HEADER, "floating object header", false, false, "CMoveObject"},
    {SHAPE_PICTURE, "surface picture"},
    {SHAPE_PICTURE, "under-water picture"},
    {SHAPE_VECTOR, "extent"},
    {SHAPE_NUMBER, "starting level"},
    {SHAPE_VECTOR, "unused vector"},
    {SHAPE_VECTOR, "unused vector"},
    {SHAPE_MESH, "collision mesh"},
    MG_PLACE(),
    {SHAPE_SOUND, "splash sound"},
    {SHAPE_SOUND, "pouring sound"},
    {SHAPE_IGNORED, "end of the pool's own values"},
    {SHAPE_SUB_BLOCK, "floating object"},
};

// Names the same sub-block as the pool does, but through SHAPE_OPTIONAL_HEADER and
// SHAPE_SUB1_BLOCK instead of the plain header and sub-block shapes.
const SBlockValue kWaterwheel[] = {
    {SHAPE_OPTIONAL_HEADER, "mover header", false, false, "CMoveObject"},
    {SHAPE_INTEGER, "working direction"},
    {SHAPE_INTEGER, "on"},
    {SHAPE_MESH, "wheel mesh"},
    {SHAPE_MESH, "collision mesh"},
    MG_PLACE(),
    {SHAPE_SOUND, "sound", true},
    {SHAPE_PUBLISH, "publish"},
    {SHAPE_SUB1_BLOCK, "mover"},
};

#undef MG_PLACE

// Plain scenery first, then the gimmicks in the order of the game's own table of stage classes.
const SBlockLayout kLayouts[] = {
    {"CObject{", nullptr, "Object", LINK_NONE, kObject},
    {"CBoard{", nullptr, "Board", LINK_NONE, kBoard},
    {"CDoor{", nullptr, "Door", LINK_PUBLISHES, kDoor},
    {"CFire{", nullptr, "Fire", LINK_NONE, kFire},
    {"CGoal{", nullptr, "Goal", LINK_GOAL, kGoal},
    {"CKey{", nullptr, "Key", LINK_SUBSCRIBES, kKey},
    {"CKeyDoor{", nullptr, "Key door", LINK_PUBLISHES, kKeyDoor},
    {"CLightObject{", nullptr, "Light", LINK_PUBLISHES, kLight},
    {"CMoveObject{", "CMoveObject", "Mover", LINK_PUBLISHES, kMoveObject},
    {"CRotObject{", "Lid", "Turner", LINK_PUBLISHES, kRotObject},
    {"CSwitch{", nullptr, "Switch", LINK_SUBSCRIBES, kSwitch},
    {"CLeverSwitch{", nullptr, "Lever", LINK_SUBSCRIBES, kLeverSwitch},
    {"CTorch{", nullptr, "Torch", LINK_NONE, kTorch},
    {"CTreasureBox{", "CTreasureBox", "Chest", LINK_PUBLISHES, kTreasureBox},
    {"CWaterSurface{", nullptr, "Pool", LINK_NONE, kWaterSurface},
    {"CWaterwheel{", nullptr, "Wheel", LINK_PUBLISHES, kWaterwheel},
};

}  // namespace

// The span views a constant table with static storage, so it and the pointers returned below stay
// valid while the program runs.
std::span<const SBlockLayout> BlockLayouts() { return kLayouts; }

const SBlockLayout* FindLayout(const std::string& keyword) {
	for (const SBlockLayout& layout : kLayouts) {
		// The match is exact and includes the brace: "CDoor{" finds the door, "CDoor" finds
		// nothing.
		if (keyword == layout.m_pKeyword) return &layout;
	}
	return nullptr;
}

const SBlockLayout* FindSubLayout(const std::string& name) {
	for (const SBlockLayout& layout : kLayouts) {
		// Rows without a sub-name hold null, which must not reach the string comparison. "Lid"
		// gives the row of "CRotObject{".
		if (layout.m_pSubName && name == layout.m_pSubName) return &layout;
	}
	return nullptr;
}

std::string NearestStageKeyword(const std::string& keyword) {
	// Two edits at most: a letter wrong and its brace missing, or two letters swapped.
	constexpr size_t kMostEdits = 2;
	std::vector<std::string> keywords;
	// Gathered from kLayouts on each call, so a new row becomes a candidate without a change here.
	for (const SBlockLayout& layout : kLayouts) keywords.push_back(layout.m_pKeyword);
	return NearestWord(keyword, keywords, kMostEdits);
}
