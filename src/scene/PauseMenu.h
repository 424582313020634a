#pragma once

#include <cstddef>

#include "scene/MenuKeys.h"
#include "view/Services.h"

class CSprite;
class CTexture;
struct CFrameInput;

// The small menu over a paused game: Resume, Options, Back to title. Up/Down choose, Return or Space
// confirm, P or Pause (a pad's Start) resumes; the game scene acts on what was chosen.
class CPauseMenu {
public:
	enum EItem : int {
		ITEM_RESUME,
		ITEM_OPTIONS,
		ITEM_TITLE,
		ITEM_COUNT,
	};
	enum EChoice : int {
		CHOSE_NOTHING,
		CHOSE_RESUME,
		CHOSE_OPTIONS,
		CHOSE_TITLE,
	};

	explicit CPauseMenu(const CServices& services) : m_Services(services) {}

	// Opens on Resume; keys held now (the pause key) do not act on it.
	void Open();
	// Back from the options screen, on the item that opened it.
	void Return();
	// One frame with what the player did in it; what the player chose in it.
	EChoice Update(const CFrameInput& input);
	// Through a begun sprite, in pixels of the 640 x 480 frame.
	void Draw(CSprite* sprite) const;

	size_t GetSelected() const { return m_nSelected; }

private:
	CServices m_Services;
	CMenuKeys m_Keys;
	size_t m_nSelected = ITEM_RESUME;
	bool m_bPauseHeld = true;
	const CTexture* m_pMenuTex = nullptr;
};

// Whether the record holds a press of the pause key (P, Pause, a pad's Start).
bool WasPausePressed(const CFrameInput& input);
