#pragma once

#include <array>
#include <string>

struct CFrameInput;

// What the player does with the keys they can choose.
enum EAction : int {
	ACTION_FORWARD,
	ACTION_BACK,
	ACTION_LEFT,
	ACTION_RIGHT,
	ACTION_JUMP,
	ACTION_SHOOT,
	ACTION_LOOK_UP,
	ACTION_LOOK_DOWN,
	ACTION_LOOK_LEFT,
	ACTION_LOOK_RIGHT,
	ACTION_COUNT
};

// Which keys do what: up to two keys an action, none shared by two actions. The defaults are the game's
// own keys (W A S D, Space, Q or the left mouse button, the arrows). A gamepad plays with its own fixed
// layout whatever the keys are (its controls stand for the default keys, see PadInput.h). Escape, P and
// Pause keep their meanings (back, pause) and are never bound.
class CKeyBindings {
public:
	static constexpr int kKeysPerAction = 2;

	// The defaults.
	CKeyBindings();

	// The action's name in the settings file and in board texts ("forward", "shoot", "lookup").
	static const char* ActionName(EAction action);
	// The action of a name, or -1.
	static int ActionFromName(const std::string& name);
	// Whether a key may be bound to an action at all.
	static bool CanBind(int key);
	// The default first key of an action: the one a pad's control stands for (-1 for the looks, which a
	// pad does with its stick).
	static int DefaultKey(EAction action);

	// The key in a slot (0 first, 1 second), or -1 when the slot is empty.
	int GetKey(EAction action, int slot) const;
	// The action a key is bound to, or -1.
	int ActionOfKey(int key) const;
	// Whether the action is held: one of its keys on the keyboard or the mouse, or the pad's control for it.
	bool IsDown(const CFrameInput& input, EAction action) const;

	// The key becomes the action's first key. A key bound to another action swaps: that action takes the
	// first key this one had; the action's own second key swaps into the first place the same way.
	// False (nothing changes) for a key that cannot be bound.
	bool Bind(EAction action, int key);
	// Empties an action's slots (a reader fills them with Add).
	void Clear(EAction action);
	// Adds a key to the first empty slot of an action; false when the key cannot be bound, is bound
	// already, or the action's slots are full.
	bool Add(EAction action, int key);

	// The lookup the boards and the options screen use: the written name of the action's first key ("Q",
	// "LButton"; empty when none), what a player reads for it ("Q", "Left mouse button"), and every key of
	// the action as a player reads them, joined ("Q or Left mouse button").
	std::string GetKeyName(EAction action) const;
	std::string GetKeyLabel(EAction action) const;
	std::string GetKeyLabels(EAction action, const std::string& joiner = " or ") const;
	// Text with a placeholder per action, "{shoot} shoots water", read with every key of the action in
	// its place ("Q or Left mouse button shoots water"); unknown placeholders stay as written.
	std::string FillKeyNames(const std::string& text) const;

	bool operator==(const CKeyBindings& other) const { return m_Keys == other.m_Keys; }
	bool operator!=(const CKeyBindings& other) const { return !(*this == other); }

private:
	std::array<std::array<int, kKeysPerAction>, ACTION_COUNT> m_Keys;
};
