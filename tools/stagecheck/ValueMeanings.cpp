/*
 * Answers in plain words what a value in a stage block means, and shows how a whole block is
 * written out. Both answers come from fixed tables of string literals, searched from the top by
 * the block's keyword and, for meanings, by the value's role as well. A meaning can belong to one
 * keyword or be shared by any, and the keyword's own wins. Nothing here changes while the program
 * runs, so the lookups can be called in any order and the pointers they return stay valid
 * throughout. What no row covers gives null.
 */
#include "ValueMeanings.h"

#include <cstring>

namespace {

// One row of the meanings table, found by exact text, brace included. A misspelt keyword or role
// raises no error: if the "position" row of "CDoor{" stopped matching, a door would quietly get
// the shared text and lose the note that its position is the middle between the hinges.
struct SMeaning {
	const char* m_pKeyword;  // the layout it belongs to; null: any layout with the role
	// Must not be null, since it is compared with a std::string. Case and spaces count, and "mesh"
	// does not match "collision mesh". StageMap.cpp asks blocks for their values by names of this
	// kind, such as "leaf offset" and "picture width", so a role renamed in one place has to be
	// renamed in the others.
	const char* m_pRole;
	// Written for a person to read; no code here takes it apart. Long texts are split into
	// adjacent literals, which the compiler joins with nothing between them, so the space between
	// two words has to stand inside one of the pieces. Some texts hold "²" or "±", which take two
	// bytes each in UTF-8: a byte count is then larger than the number of characters shown.
	const char* m_pText;
};

// A class's own meaning of a role goes before the meaning every class shares.
const SMeaning kMeanings[] = {
    // What every placed thing shares.
    {nullptr, "position", "units, world axes: where its origin stands"},
    {nullptr, "rotation",
     "degrees about its own x (pitch), y (yaw) and z (roll), applied roll, then pitch, then yaw; a yaw of 90 "
     "turns its +z to face +x (clockwise on the map)"},
    {nullptr, "scale", "factors along its own x, y and z (1,1,1: as the mesh is made)"},
    {nullptr, "sound", "a WAV file of the content root"},
    {nullptr, "publish",
     "1: its on flag is handed to the next switch, lever or key below it in the file, which raises it; 0: none"},
    {nullptr, "subscribe", "1: it raises the flag above it in the file (the stage-clear flag when none is); 0: none"},
    {nullptr, "mesh", "a mesh file of the content root, in its own axes (morrowgate-stagecheck --meshes)"},
    {nullptr, "collision mesh", "never drawn: what the player bumps into and the water strikes"},
    {nullptr, "display mesh", "drawn in place of the mesh, which then only collides"},
    {nullptr, "sub-gimmick class name", "the class the header makes"},
    {nullptr, "header end", "usually \"}\""},

    {"CObject{", "mesh", "what is drawn and collided with, placed by the three vectors after it"},
    {"CObject{", "visibility", "0 hides it (it still collides); any other number, or \"}\" at its place, shows it"},

    {"CBoard{", "picture", "the picture on the board (\"0\": none)"},
    {"CBoard{", "texture width", "pixels: the picture is read into a texture this wide, unscaled from its top left"},
    {"CBoard{", "texture height", "pixels, as the width"},
    {"CBoard{", "position", "units, world axes: the middle of the picture's bottom edge"},
    {"CBoard{", "rotation",
     "degrees, as for every placed thing: the picture faces its own -z, so 0,0,0 is read by a player looking "
     "+z"},
    {"CBoard{", "scale", "scales the collision mesh only; the picture's size is the two numbers after it"},
    {"CBoard{", "picture width", "units across the picture"},
    {"CBoard{", "picture height", "units up from the position"},

    {"CDoor{", "leaf offset",
     "units, world axes (not turned with the door): from the position to the first leaf's hinge; the second "
     "leaf's hinge is the position minus it. Leaves side by side along x need x,0,0 (1.7,0,0); a door turned "
     "90 degrees has them along z and needs 0,0,z (0,0,-1.7)"},
    {"CDoor{", "first leaf mesh", "hinged at its own origin; opening turns it +90 degrees of yaw"},
    {"CDoor{", "second leaf mesh", "hinged at its own origin; opening turns it -90 degrees of yaw"},
    {"CDoor{", "position", "units, world axes: the middle between the two hinges"},
    {"CDoor{", "rotation", "degrees, the yaw of both leaves while closed"},
    {"CDoor{", "sound", "loops while the leaves swing (300 frames); \"0\": silent"},

    {"CKeyDoor{", "leaf offset",
     "units, world axes (not turned with the door): from the position to the hinge, where the leaf turns"},
    {"CKeyDoor{", "closed mesh", "the leaf while locked, hinged at its own origin"},
    {"CKeyDoor{", "open mesh", "drawn in its place from the unlock on; it swings +90 degrees of yaw"},
    {"CKeyDoor{", "position", "units, world axes: the door's middle; the hinge is offset from it"},
    {"CKeyDoor{", "unlock sound", "plays once when the player with the key walks into it"},
    {"CKeyDoor{", "opening sound", "plays as the leaf swings"},

    {"CFire{", "flame picture", "a sheet of the flame's frames (Texture/CampFire.png)"},
    {"CFire{", "flame half-width",
     "units: a quarter of the flame's width (0.45: about 1.8 wide, give or take a quarter)"},
    {"CFire{", "flame height", "units: a quarter of the flame's height (0.55: about 2.2 tall, give or take a quarter)"},
    {"CFire{", "collision mesh", "never drawn: it bars the way and catches the water while the fire burns"},
    {"CFire{", "position", "units, world axes: the foot of the flame (moved up to 0.1 sideways at random)"},
    {"CFire{", "sound", "crackles while the player is within 50 units"},

    {"CTorch{", "flame mesh", "the flame's hit box: water striking it puts the torch out (twice)"},
    {"CTorch{", "body mesh", "the torch and its bracket, drawn"},
    {"CTorch{", "position", "units, world axes: the bracket's foot on the wall"},
    {"CTorch{", "rotation",
     "degrees: turn the body's own +x away from the wall; the flame burns at the end of that arm, 0.2 below it"},

    {"CLightObject{", "light type",
     "0: a directional light (a sun); 3: a sun whose daylight also fills the faces turned from it; 2: a flame's warm "
     "point light (a torch); any other: a point light (a lamp)"},
    {"CLightObject{", "direction", "world axes: the way the light shines (0.35,-1,0.45: down and a little north-east)"},
    {"CLightObject{", "on", "1: switched on when the stage starts; 0: off. The device lights eight at once"},
    {"CLightObject{", "attenuation 0",
     "the light at distance d is 1 / (a0 + a1 d + a2 d²): a0, the part that does not fall off (0.5)"},
    {"CLightObject{", "attenuation 1", "a1, the falling off by distance (0.06)"},
    {"CLightObject{", "attenuation 2", "a2, the falling off by the square of the distance (0.003)"},
    {"CLightObject{", "range", "units: nothing farther than this is lit"},
    {"CLightObject{", "position", "units, world axes: where the lamp shines from"},
    {"CLightObject{", "marker mesh", "never drawn (Xfile/LightMarker.x)"},

    {"CGoal{", "treasure box header",
     "SubGimmick{ CTreasureBox }: the chest the goal opens, read after the goal's values"},
    {"CGoal{", "zone mesh", "never drawn: walking into it reaches the goal"},
    {"CGoal{", "position", "units, world axes: at the clear the camera glides to 1.5 above it"},
    {"CGoal{", "rotation", "degrees: y is the camera's yaw once it has glided to the goal; x and z are not used"},
    {"CGoal{", "sound", "the fanfare (\"0\": none)"},
    {"CGoal{", "end of the goal's own values", "\"}\""},

    {"CTreasureBox{", "lid header", "SubGimmick{ Lid }: the lid, a turner read after the chest's values"},
    {"CTreasureBox{", "box mesh", "the chest, drawn"},
    {"CTreasureBox{", "collision mesh", "never drawn: what the player bumps into"},
    {"CTreasureBox{", "sound", "plays once when the lid has turned open (50 frames)"},
    {"CTreasureBox{", "publish", "as for any publisher; inside a goal it has no link slot and is ignored"},
    {"CTreasureBox{", "end of the box's own values", "\"}\""},
    {"CTreasureBox{", "end of the box", "\"}\", after the lid's values"},

    {"CKey{", "show position", "units, world axes: where the key lies"},
    {"CKey{", "show rotation", "degrees: how it lies (90,30,0 lays it flat)"},
    {"CKey{", "show scale", "factors, as it lies"},
    {"CKey{", "hold offset",
     "camera axes once taken (x right, y up, z ahead, units from the camera's target): where it floats"},
    {"CKey{", "hold scale", "factors, as it floats"},
    {"CKey{", "light offset", "camera axes: where its own light shines from, from where it floats"},
    {"CKey{", "key mesh", "the key, drawn"},
    {"CKey{", "zone mesh", "never drawn: walking into it takes the key"},
    {"CKey{", "zone position", "units, world axes: where the pick-up zone stands (normally the show position)"},
    {"CKey{", "zone rotation", "degrees, the zone's turn"},
    {"CKey{", "zone scale", "factors, the zone's size"},
    {"CKey{", "pick-up sound", "plays once when it is taken"},
    {"CKey{", "light attenuation 0", "its light at distance d is 1 / (a0 + a1 d + a2 d²): a0"},
    {"CKey{", "light attenuation 1", "a1"},
    {"CKey{", "light attenuation 2", "a2"},
    {"CKey{", "light range", "units: nothing farther is lit by it"},

    {"CSwitch{", "type", "0: a lever, 1: a floor button; any other makes a switch that never fires"},
    {"CSwitch{", "press direction",
     "world axes, one of ±x, ±y, ±z: the way the player moves to press it (0,-1,0: stood on; 0,0,1: walked "
     "into going north); 0,0,0: any touch"},
    {"CSwitch{", "moving part mesh", "the button's top or the lever's arm, drawn"},
    {"CSwitch{", "fixed part mesh", "the base, drawn"},
    {"CSwitch{", "collision mesh", "never drawn: what the player presses (a button's is made at twice its size)"},
    {"CSwitch{", "start angle", "degrees about the arm's own x before it is pulled"},
    {"CSwitch{", "end angle", "degrees about the arm's own x where it fires (1.5 degrees a frame)"},
    {"CSwitch{", "press depth",
     "units: the top stands twice this below the base's place before it is pressed and once this below "
     "after (a negative depth raises it: -0.03 stands 0.06 proud and sinks 0.03)"},
    {"CSwitch{", "sound", "the click when it fires"},

    {"CLeverSwitch{", "press direction",
     "world axes, one of ±x, ±y, ±z: the way the player walks into it (-1,0,0: going west); 0,0,0: any touch"},
    {"CLeverSwitch{", "arm mesh", "the arm, drawn, turning about its own x"},
    {"CLeverSwitch{", "base mesh", "the base on the wall, drawn"},
    {"CLeverSwitch{", "start angle", "degrees about the arm's own x before it is pulled (-40)"},
    {"CLeverSwitch{", "end angle", "degrees where it thuds and fires (40; 1.5 degrees a frame)"},
    {"CLeverSwitch{", "pull sound", "the creak as the arm starts to turn"},
    {"CLeverSwitch{", "fire sound", "the thud when it fires"},

    {"CMoveObject{", "state",
     "0: slides while on; 2: also tells a wheel driving it when it is at its end (with its sound); 3: its sound "
     "loops while a level lifts it; higher reads as 0"},
    {"CMoveObject{", "direction",
     "its own axes, turned and scaled with it: the way it slides (0,1,0 rises); whatever it says, a wheel "
     "lifts its gate along the gate's own y and a pool floats its raft up the world's y"},
    {"CMoveObject{", "speed", "units a frame while on (0.04: 2.4 units a second)"},
    {"CMoveObject{", "distance",
     "units along the direction, then it stops for good; lifted by a wheel, the highest it goes"},
    {"CMoveObject{", "mesh", "what is drawn and collided with"},
    {"CMoveObject{", "sound", "state 2: once at its end; state 3: looping while it is lifted; otherwise silent"},

    {"CRotObject{", "rotation step",
     "degrees a frame about its own x, y and z, about its origin (its hinge or axle); a chest's lid of 1.6,0,0 "
     "opens backwards"},
    {"CRotObject{", "frame limit", "frames it turns in all (0: for ever while on)"},
    {"CRotObject{", "mesh", "turns about its own origin"},

    {"CWaterSurface{", "floating object header",
     "SubGimmick{ CMoveObject }: a raft resting in the pool, read after the pool's values"},
    {"CWaterSurface{", "surface picture", "the water's face, drawn translucent and moving"},
    {"CWaterSurface{", "under-water picture", "tints the screen while the camera's eye is under the water"},
    {"CWaterSurface{", "extent",
     "units, world axes: x the pool's width, y the highest level above the position, z its depth north to "
     "south; the surface spans x and z around the position"},
    {"CWaterSurface{", "starting level", "units above the position; each frame of water hits lifts it 0.01"},
    {"CWaterSurface{", "unused vector", "read and not used (0,0,0)"},
    {"CWaterSurface{", "collision mesh", "never drawn: the pool's tray that the water strikes"},
    {"CWaterSurface{", "position", "units, world axes: the pool's middle at the height the level counts from"},
    {"CWaterSurface{", "splash sound", "when the player walks into the water"},
    {"CWaterSurface{", "pouring sound", "while water pours in, fading when the spray stops"},
    {"CWaterSurface{", "end of the pool's own values", "\"}\""},

    {"CWaterwheel{", "mover header", "SubGimmick{ CMoveObject }: the gate the wheel winds up"},
    {"CWaterwheel{", "working direction",
     "which way of turning winds the mover up: 1 (any positive number) or -1 (0 or any negative number)"},
    {"CWaterwheel{", "on", "1: water turns it; 0: it stands"},
    {"CWaterwheel{", "wheel mesh", "the wheel, drawn, turning about its own z axis"},
    {"CWaterwheel{", "collision mesh", "never drawn: what the water strikes"},
    {"CWaterwheel{", "position", "units, world axes: the axle's middle"},
    {"CWaterwheel{", "sound", "creaks while it turns fast (\"0\": none)"},
    {"CWaterwheel{", "mover",
     "Sub1{, then the mover's values: it is lifted a hundredth of a unit per degree the wheel turns its "
     "working way, up to its distance"},
};

// Ties a block keyword to a sample of that block. There is no shared row as there is for meanings,
// so a keyword without a row of its own has no example.
struct SExample {
	// Must not be null, unlike the keyword of a meaning: LayoutExample hands it to strcmp
	// unchecked.
	const char* m_pKeyword;
	// May run over several lines, with "\n" and an indent inside the text, so whoever prints it
	// must expect line breaks. It may also hold more than the bare block: the light's row shows
	// two blocks, one per kind of light, and the treasure box's row opens with a remark in
	// brackets that is not stage data. Where a sample is split between literals, the space or "\n"
	// at the join keeps two values from running into one.
	const char* m_pText;
};

const SExample kExamples[] = {
    {"CObject{", "CObject{ Xfile/S1Wall5.x 0,0,-2.5 0,0,0 1,1,1 }"},
    {"CBoard{", "CBoard{ Texture/S2BoardPull.png 512 256 Xfile/BoardHit.x 6.8,1,26 0,90,0 1,1,1 2 1 }"},
    {"CDoor{", "CDoor{ 0,0,-1.7 Xfile/DoorLeafR.x Xfile/DoorLeafL.x 2.5,0,20 0,90,0 1,1,1 Sound/DoorOpen.wav 1 }"},
    {"CFire{", "CFire{ Texture/CampFire.png 0.45 0.55 Xfile/FireHit.x 10,0,15 0,0,0 1,1,1 Sound/FireCrackle.wav }"},
    {"CGoal{",
     "CGoal{ SubGimmick{ CTreasureBox } Xfile/GoalZone.x 0,0,35.1 0,0,0 1,1,1 Sound/GoalFanfare.wav 1 }\n"
     "  SubGimmick{ Lid } Xfile/Chest.x Xfile/ChestHit.x 0,0.6,35.4 0,0,0 1,1,1 Sound/ChestOpen.wav 0 }\n"
     "  1.6,0,0 50 Xfile/ChestLid.x 0,1.35,35.95 0,0,0 1,1,1 0 }"},
    {"CKey{",
     "CKey{ -10,0.05,26 90,30,0 1,1,1 0.8,-0.5,-2.2 0.35,0.35,0.35 0,0.3,-0.6 Xfile/Key.x Xfile/KeyZone.x "
     "-10,0,26 0,0,0 1,1,1 Sound/KeyGet.wav 1 0 0.3 4 }"},
    {"CKeyDoor{",
     "CKeyDoor{ 1.1,0,0 Xfile/KeyDoor.x Xfile/KeyDoorOpen.x 0,0,22.5 0,0,0 1,1,1 Sound/DoorUnlock.wav "
     "Sound/DoorOpen.wav 1 }"},
    {"CLightObject{",
     "CLightObject{ 0 0.35,-1,0.45 1 Xfile/LightMarker.x 0 }\n"
     "CLightObject{ 1 0.5 0.06 0.003 25 1.5,2.8,-1.5 1 Xfile/LightMarker.x 0 }"},
    {"CMoveObject{", "CMoveObject{ 0 0,1,0 0.04 4.4 Xfile/SlideGate.x 5,0,32.5 0,0,0 1,1,1 Sound/MoverRumble.wav 1 }"},
    {"CRotObject{", "CRotObject{ 0,0.8,0 0 Xfile/Turnstile.x 4.6,-0.4,16.4 0,0,0 1,1,1 1 }"},
    {"CSwitch{",
     "CSwitch{ 1 0,-1,0 Xfile/ButtonTop.x Xfile/ButtonBase.x Xfile/ButtonHit.x -0.03 6.5,0,20 0,0,0 1,1,1 "
     "Sound/SwitchClick.wav }"},
    {"CLeverSwitch{",
     "CLeverSwitch{ -1,0,0 Xfile/LeverArm.x Xfile/LeverBase.x Xfile/LeverHit.x -40 40 3.2,0.7,27 0,-90,0 1,1,1 "
     "Sound/LeverPull.wav Sound/LeverThud.wav }"},
    {"CTorch{", "CTorch{ Xfile/TorchFlame.x Xfile/Torch.x -5,2.6,22 0,90,0 1,1,1 }"},
    {"CTreasureBox{",
     "(inside a goal, after its \"SubGimmick{ CTreasureBox }\")\n"
     "  SubGimmick{ Lid } Xfile/Chest.x Xfile/ChestHit.x 0,0.6,35.4 0,0,0 1,1,1 Sound/ChestOpen.wav 0 }\n"
     "  1.6,0,0 50 Xfile/ChestLid.x 0,1.35,35.95 0,0,0 1,1,1 0 }"},
    {"CWaterSurface{",
     "CWaterSurface{ SubGimmick{ CMoveObject } Texture/PoolWater.png Texture/UnderWater.png 4.2,1.2,4 0.02 "
     "0,0,0 0,0,0 Xfile/S2PoolTray.x 0.6,0.1,35 0,0,0 1,1,1 Sound/Splash.wav Sound/Pour.wav }\n"
     "  0 0,1,0 0 0 Xfile/Raft.x -0.3,0.29,35 0,0,0 1,1,1 Sound/Splash.wav 0"},
    {"CWaterwheel{",
     "CWaterwheel{ SubGimmick{ CMoveObject } 1 1 Xfile/Waterwheel.x Xfile/WaterwheelHit.x -4,2,20 0,0,0 1,1,1 "
     "Sound/WheelCreak.wav 0\n"
     "  Sub1{ 2 0,1,0 0 3.2 Xfile/WheelGate.x 5,0,22.5 0,0,0 1,1,1 Sound/Land.wav 0 }"},
};

}  // namespace

// Makes one pass over the table, returning at once on a row of the layout's own and falling back
// on a shared row only at the end. For "CBoard{" and "position" it first meets the shared row and
// keeps it, then reaches the board's row and returns "the middle of the picture's bottom edge".
// For "CObject{" and "position" no own row turns up, so the shared text is returned. For "CDoor{"
// and "direction" there is neither, and the result is null.
const char* ValueMeaning(const SBlockLayout& layout, const std::string& role) {
	// The fallback is held back, not returned when met: the shared rows stand at the top of the
	// table, so returning one straight away would hide the keyword's own row further down.
	const char* shared = nullptr;
	// The whole table may be walked, because rows of one role are scattered among the keywords.
	// The result does not depend on whether shared rows come before or after the others; order
	// matters only between two rows with the same keyword and role, where the first is used.
	for (const SMeaning& meaning : kMeanings) {
		// From here on the role matches, and only the keyword is left to decide.
		if (role != meaning.m_pRole) continue;
		// The null test has to come before the strcmp in the other branch, which cannot take a
		// null pointer. The first shared row found is kept, and a later one for the same role
		// would not replace it.
		if (!meaning.m_pKeyword) shared = shared ? shared : meaning.m_pText;
		else if (std::strcmp(meaning.m_pKeyword, layout.m_pKeyword) == 0) return meaning.m_pText;
	}
	// Null when neither kind of row matched, so a caller must test the result before printing it
	// or making a std::string of it.
	return shared;
}

// Looks for the layout's keyword alone and stops at the first match. The layout must have a
// keyword, since it is compared from the first row on. The text belongs to the table and is not to
// be freed.
const char* LayoutExample(const SBlockLayout& layout) {
	for (const SExample& example : kExamples) {
		// The whole keyword has to match, so "CKey{" does not pick up the row of "CKeyDoor{", nor
		// "CSwitch{" that of "CLeverSwitch{".
		if (std::strcmp(example.m_pKeyword, layout.m_pKeyword) == 0) return example.m_pText;
	}
	// A layout added without a row above ends here; the caller has to cope with having no example.
	return nullptr;
}
