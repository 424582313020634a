#pragma once

#include <span>

// How a class's block in a stage file is laid out: its values in the order its loader reads them, each with a
// shape (what the token must look like) and a role (what it means to the designer). The game's table of
// layouts (gimmick/GimmickBlocks.h) is read both by the loaders, through a block reader that holds them to it,
// and by the designers' stage checker.

enum EValueShape {
	SHAPE_VECTOR,           // one token x,y,z
	SHAPE_NUMBER,           // a decimal number
	SHAPE_INTEGER,          // a whole number
	SHAPE_MESH,             // a mesh file in the content root
	SHAPE_PICTURE,          // a picture file in the content root
	SHAPE_SOUND,            // a sound file in the content root
	SHAPE_PUBLISH,          // integer: nonzero publishes the gimmick's on flag through the link slot
	SHAPE_SUBSCRIBE,        // integer: nonzero takes the flag in the link slot as the one to raise
	SHAPE_IGNORED,          // read and dropped (usually a closing "}")
	SHAPE_HEADER,           // "SubGimmick{" class-name end; anything else there is dropped
	SHAPE_OPTIONAL_HEADER,  // as SHAPE_HEADER, but anything else is already the next value
	SHAPE_SUB_BLOCK,        // the values of the sub-gimmick the header made (nothing when none)
	SHAPE_SUB1_BLOCK,       // "Sub1{", then the values of the sub-gimmick the header made
	SHAPE_OPTIONAL_MESH,    // a mesh when the token contains ".x"; otherwise the token is the next value
	SHAPE_VISIBILITY,       // "}" ends the block; otherwise an integer, 0 hides the object
	SHAPE_CHOICE,           // integer choosing which values stand at the SHAPE_CHOSEN place
	SHAPE_CHOSEN,           // the values chosen by the block's SHAPE_CHOICE
};

struct SBlockValue;

// One set of values a SHAPE_CHOICE can choose.
struct SBlockChoice {
	int m_nValue;         // the integer that chooses it
	bool m_bOther;        // chosen by any integer no other entry names
	const char* m_pName;  // what it makes ("lever", "point light")
	bool m_bUseless;      // the block then makes a gimmick that does nothing
	std::span<const SBlockValue> m_Values;
};

struct SBlockValue {
	EValueShape m_nShape;
	const char* m_pRole;
	bool m_bNoneAllowed = false;        // file shapes: "0" names no file
	bool m_bPlace = false;              // vector: where the thing stands on the map
	const char* m_pAccepted = nullptr;  // headers: the one class name the parent takes
	std::span<const SBlockChoice> m_Choices = {};
};

// What a class does with the stage's chain of flags.
enum ELinkUse {
	LINK_NONE,        // takes no part in the chain of flags
	LINK_PUBLISHES,   // may publish its on flag (its SHAPE_PUBLISH value)
	LINK_SUBSCRIBES,  // always takes the flag in the link slot
	LINK_GOAL,        // takes the flag when its SHAPE_SUBSCRIBE value is nonzero: the stage-clear flag, normally
};

struct SBlockLayout {
	const char* m_pKeyword;    // "CDoor{"
	const char* m_pSubName;    // the name a parent's header gives it ("Lid"), or null
	const char* m_pShortName;  // for the map and the links table ("Door")
	ELinkUse m_nLink;
	std::span<const SBlockValue> m_Values;
};
