#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/KeyBindings.h"
#include "data/Settings.h"
#include "scene/MenuKeys.h"
#include "view/Services.h"

class CSprite;
class CTexture;
struct CFrameInput;

// One row of the options screen: its label and, for a setting, how its value reads and how Left and
// Right change it (-1 or +1, within the setting's range).
struct COptionRow {
	enum EKind {
		ROW_SETTING,  // Left/Right change the value; Return takes the next value
		ROW_KEYS,     // Return opens the page of the keys
		ROW_KEY,      // Return waits for the key to bind to the row's action
		ROW_BACK,     // Return leaves the page
	};
	// What the player hears when the row's value changes.
	enum ESample {
		SAMPLE_NONE,
		SAMPLE_EFFECT,  // a short effect at the new volume
	};

	EKind m_nKind = ROW_BACK;
	std::string m_Label;
	std::function<std::string(const CSettings&)> m_Value;
	std::function<void(CSettings*, int)> m_Change;
	ESample m_nSample = SAMPLE_NONE;
	// A line under the panel while the row is chosen (empty: none).
	std::string m_Hint;
	// Puts the row's new value into effect at once (none: the game reads it where it uses it).
	std::function<void(const CSettings&, const CServices&)> m_Apply;
	EAction m_nAction = ACTION_FORWARD;  // of a key row
};

// A number from min to max in steps, shown with a unit ("80", "150 %").
COptionRow NumberRow(const std::string& label, int CSettings::*field, int min, int max, int step,
                     const std::string& unit, COptionRow::ESample sample = COptionRow::SAMPLE_NONE);
// One of a few choices, in the order Right steps through them, each with the word shown for it.
template <typename T>
COptionRow ChoiceRow(const std::string& label, T CSettings::*field, std::vector<std::pair<T, std::string>> choices) {
	COptionRow row;
	row.m_nKind = COptionRow::ROW_SETTING;
	row.m_Label = label;
	row.m_Value = [field, choices](const CSettings& settings) {
		for (const auto& choice : choices) {
			if (choice.first == settings.*field) return choice.second;
		}
		return std::string();
	};
	row.m_Change = [field, choices](CSettings* settings, int step) {
		const int count = static_cast<int>(choices.size());
		int at = 0;
		for (int i = 0; i < count; ++i) {
			if (choices[static_cast<size_t>(i)].first == settings->*field) at = i;
		}
		settings->*field = choices[static_cast<size_t>(((at + step) % count + count) % count)].first;
	};
	return row;
}

// The options screen, opened from the title and from the pause menu: the player's settings as rows, the
// keys on a page of their own. Left/Right change a row at once (volumes are heard, speeds are felt);
// Escape, or Back on the first page, leaves and saves the settings file when something changed. Drawn
// over whatever the scene shows, on the panel of the menu atlas, the rows lettered from the glyph atlas.
class COptionsScreen {
public:
	enum EPage {
		PAGE_SETTINGS,
		PAGE_KEYS,
	};

	explicit COptionsScreen(const CServices& services);

	// Opens on the first row of the first page; keys held now do not act on it.
	void Open();
	// One frame with what the player did in it; false once the player has left the screen.
	bool Update(const CFrameInput& input);
	// Through a begun sprite, in pixels of the 640 x 480 frame.
	void Draw(CSprite* sprite) const;

	EPage GetPage() const { return m_nPage; }
	size_t GetRow() const { return m_nRow; }
	bool IsWaitingForKey() const { return m_bWaitingForKey; }
	const std::vector<COptionRow>& GetRows() const { return m_nPage == PAGE_SETTINGS ? m_Settings : m_KeyRows; }
	// What the screen edits: the services' settings, or its own copy when there are none.
	const CSettings& GetSettings() const;

private:
	CSettings* Edit();
	void Change(const COptionRow& row, int step);
	void Confirm(const COptionRow& row);
	void Leave();
	void ReadKey(const CFrameInput& input);

	CServices m_Services;
	std::vector<COptionRow> m_Settings;
	std::vector<COptionRow> m_KeyRows;
	CSettings m_Own;
	CMenuKeys m_Keys;
	EPage m_nPage = PAGE_SETTINGS;
	size_t m_nRow = 0;
	bool m_bOpen = false;
	bool m_bWaitingForKey = false;
	int m_nSampleID = -1;
	const CTexture* m_pMenuTex = nullptr;
};
