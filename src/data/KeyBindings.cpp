/*
 * Holds the keys bound to each action, with a first and a second slot and -1 for an empty one, and
 * answers queries in both directions. Bind and Add keep a key from serving two actions, so that
 * ActionOfKey can stop at its first match. An action's number indexes both kActions and m_Keys.
 * The text functions build on GetKey to show the current keys to the player.
 */
#include "data/KeyBindings.h"

#include "platform/Input.h"
#include "platform/KeyNames.h"

namespace {

struct SActionDefault {
	const char* m_pName;
	int m_nFirst;
	int m_nSecond;
};

// In the order of EAction.
constexpr SActionDefault kActions[ACTION_COUNT] = {
    {"forward", KEY_W, -1},     {"back", KEY_S, -1},           {"left", KEY_A, -1},    {"right", KEY_D, -1},
    {"jump", KEY_SPACE, -1},    {"shoot", KEY_Q, KEY_LBUTTON}, {"lookup", KEY_UP, -1}, {"lookdown", KEY_DOWN, -1},
    {"lookleft", KEY_LEFT, -1}, {"lookright", KEY_RIGHT, -1},
};

// Relies on the order of EAction: the walking actions, jump and shoot come before the look
// actions.
bool IsWalkOrAct(EAction action) { return action <= ACTION_SHOOT; }

}  // namespace

CKeyBindings::CKeyBindings() {
	for (int a = 0; a < ACTION_COUNT; ++a) m_Keys[a] = {kActions[a].m_nFirst, kActions[a].m_nSecond};
}

const char* CKeyBindings::ActionName(EAction action) {
	return action >= 0 && action < ACTION_COUNT ? kActions[action].m_pName : "";
}

int CKeyBindings::ActionFromName(const std::string& name) {
	for (int a = 0; a < ACTION_COUNT; ++a) {
		if (name == kActions[a].m_pName) return a;
	}
	return -1;
}

bool CKeyBindings::CanBind(int key) {
	// These three are refused whatever they are called; other keys need a name, so a bound key can
	// be written by name.
	if (key == KEY_ESCAPE || key == KEY_P || key == KEY_PAUSE) return false;
	return KeyName(key) != nullptr;
}

int CKeyBindings::DefaultKey(EAction action) {
	// Look actions answer -1 although kActions has keys for them, which is why the constructor
	// reads the table directly.
	return action >= 0 && action < ACTION_COUNT && IsWalkOrAct(action) ? kActions[action].m_nFirst : -1;
}

int CKeyBindings::GetKey(EAction action, int slot) const {
	if (action < 0 || action >= ACTION_COUNT || slot < 0 || slot >= kKeysPerAction) return -1;
	return m_Keys[action][slot];
}

int CKeyBindings::ActionOfKey(int key) const {
	// Empty slots hold -1, so without this test a search for -1 would name the first action with a
	// free slot.
	if (key < 0) return -1;
	for (int a = 0; a < ACTION_COUNT; ++a) {
		for (int key2 : m_Keys[a]) {
			if (key2 == key) return a;
		}
	}
	return -1;
}

bool CKeyBindings::IsDown(const CFrameInput& input, EAction action) const {
	if (action < 0 || action >= ACTION_COUNT) return false;
	for (int key : m_Keys[action]) {
		if (key >= 0 && input.IsKeyDown(key)) return true;
	}
	// The pad is asked by the default key, not the bound one: jump still asks for KEY_SPACE after
	// it is bound to another key.
	const int padKey = DefaultKey(action);
	return padKey >= 0 && input.IsPadDown(padKey);
}

bool CKeyBindings::Bind(EAction action, int key) {
	if (action < 0 || action >= ACTION_COUNT || !CanBind(key)) return false;
	std::array<int, kKeysPerAction>& own = m_Keys[action];
	if (own[0] == key) return true;
	const int previous = own[0];
	// The key is already this action's second one, so the two slots trade places and neither key
	// is lost.
	if (own[1] == key) {
		own[1] = previous;
		own[0] = key;
		return true;
	}
	for (int a = 0; a < ACTION_COUNT; ++a) {
		for (int& slot : m_Keys[a]) {
			// The other action receives the key given up here. From the defaults, binding forward
			// to KEY_S leaves back with KEY_W. If the first slot was empty, the other action's
			// slot becomes -1.
			if (a != action && slot == key) slot = previous;
		}
	}
	own[0] = key;
	return true;
}

void CKeyBindings::Clear(EAction action) {
	if (action >= 0 && action < ACTION_COUNT) m_Keys[action] = {-1, -1};
}

bool CKeyBindings::Add(EAction action, int key) {
	// Unlike Bind, this never takes a key from its holder: a key already bound, even to this same
	// action, is refused.
	if (action < 0 || action >= ACTION_COUNT || !CanBind(key) || ActionOfKey(key) >= 0) return false;
	for (int& slot : m_Keys[action]) {
		if (slot < 0) {
			slot = key;
			return true;
		}
	}
	return false;
}

std::string CKeyBindings::GetKeyName(EAction action) const {
	const char* name = KeyName(GetKey(action, 0));
	return name ? name : std::string();
}

std::string CKeyBindings::GetKeyLabel(EAction action) const { return KeyLabel(GetKey(action, 0)); }

std::string CKeyBindings::GetKeyLabels(EAction action, const std::string& joiner) const {
	std::string out;
	for (int slot = 0; slot < kKeysPerAction; ++slot) {
		const std::string label = KeyLabel(GetKey(action, slot));
		// Skipping empty labels keeps the joiner strictly between two labels, also when only the
		// second slot is filled.
		if (label.empty()) continue;
		out += (out.empty() ? "" : joiner) + label;
	}
	return out;
}

std::string CKeyBindings::FillKeyNames(const std::string& text) const {
	std::string out;
	size_t i = 0;
	while (i < text.size()) {
		const size_t open = text.find('{', i);
		if (open == std::string::npos) break;
		// The name runs from the first "{" to the next "}". In "{a{jump}" it is "a{jump", which no
		// action has, so the text is copied as it stands, braces included.
		const size_t close = text.find('}', open + 1);
		if (close == std::string::npos) break;
		out.append(text, i, open - i);
		const int action = ActionFromName(text.substr(open + 1, close - open - 1));
		if (action >= 0) out += GetKeyLabels(static_cast<EAction>(action));
		else out.append(text, open, close - open + 1);
		i = close + 1;
	}
	// Copies what follows the last complete pair of braces, including a "{" that is not closed.
	out.append(text, i, std::string::npos);
	return out;
}
