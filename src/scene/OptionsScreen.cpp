/*
 * Runs the options screen as two pages of rows, one for settings and one for key bindings. Each
 * row carries its own closures for showing, changing and applying its value, so Update, Change and
 * Draw need not know which setting they handle. Open has to come first: it resets the cursor and
 * makes keys still held from before count as used. A change reaches the live settings at once, but
 * they are saved only when the settings page is left.
 */
#include "scene/OptionsScreen.h"

#include <algorithm>

#include "data/SettingsFile.h"
#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Sprite.h"
#include "platform/Window.h"
#include "resource/SoundPort.h"
#include "resource/TextureManager.h"
#include "view/Camera.h"
#include "view/TextDrawer.h"

namespace {

const char* const kMenuPicture = "Texture/Menu.png";
// What a change of volume plays, so the player hears the new level.
const char* const kSampleSound = "Sound/SwitchClick.wav";

// The pieces of the menu atlas.
const CRect kPanelLook = {0, 0, 480, 440};
const CRect kSettingsHeading = {500, 0, 800, 64};
const CRect kKeysHeading = {500, 70, 800, 134};
const CRect kMarkerLook = {500, 220, 532, 260};

// Where the panel and its rows stand on the screen.
constexpr float kPanelLeft = 80.0f;
constexpr float kPanelTop = 20.0f;
constexpr float kHeadingLeft = 170.0f;
constexpr float kHeadingTop = 24.0f;
constexpr float kFirstRowTop = 108.0f;
constexpr float kRowHeight = 27.0f;
constexpr float kLabelLeft = 140.0f;
// Values are fitted into 200 pixels around this centre, so they span 332 to 532, and 532 is also
// where the bar ends (108 + 424).
constexpr float kValueCentre = 432.0f;
constexpr float kValueWidth = 200.0f;
constexpr float kBarLeft = 108.0f;
constexpr float kBarWidth = 424.0f;
constexpr float kHintTop = 428.0f;
constexpr uint32_t kLabelColour = 0xFFD8ECFF;
constexpr uint32_t kChosenColour = 0xFFFFFFFF;
constexpr uint32_t kValueColour = 0xFF9FE4FF;
constexpr uint32_t kBarColour = 0x3058CCFF;
constexpr uint32_t kHintColour = 0xFFB8D0E8;

const char* const kAtNextStart = "Takes effect at the next start";

// The labels are fetched from the settings at each call, so a new binding shows at the next Draw
// without rebuilding the row. Left and Right do nothing here, because Change lets only ROW_SETTING
// rows through.
COptionRow KeyRow(const std::string& label, EAction action) {
	COptionRow row;
	row.m_nKind = COptionRow::ROW_KEY;
	row.m_Label = label;
	row.m_nAction = action;
	row.m_Value = [action](const CSettings& settings) { return settings.m_Keys.GetKeyLabels(action, ", "); };
	row.m_Hint = "Return: press the new key";
	return row;
}

// Without m_Value the row shows its label alone; what it does follows from its kind in Confirm.
COptionRow PageRow(COptionRow::EKind kind, const std::string& label) {
	COptionRow row;
	row.m_nKind = kind;
	row.m_Label = label;
	return row;
}

COptionRow WithHint(COptionRow row, const std::string& hint) {
	row.m_Hint = hint;
	return row;
}

// Takes the row by value and hands it back, so the call can wrap a row factory inside the
// constructor's list.
COptionRow WithApply(COptionRow row, std::function<void(const CSettings&, const CServices&)> apply) {
	row.m_Apply = std::move(apply);
	return row;
}

// All three levels are passed on together, so the same function serves whichever volume row
// changed.
void ApplyVolumes(const CSettings& settings, const CServices& services) {
	if (services.m_pSound)
		services.m_pSound->SetPlayerVolumes(settings.m_nVolume, settings.m_nMusic, settings.m_nEffects);
}

// The device draws in the new mode from the next frame on.
void ApplyPicture(const CSettings& settings, const CServices& services) {
	if (services.m_pDevice) services.m_pDevice->SetPictureMode(settings.m_nPicture);
}

// Always and Never go into or out of full screen now; asking leaves the window as it is until the next start.
void ApplyFullScreen(const CSettings& settings, const CServices& services) {
	if (!services.m_pWindow || settings.m_nFullScreen == FULLSCREEN_ASK) return;
	services.m_pWindow->SetFullscreen(settings.m_nFullScreen == FULLSCREEN_YES);
}

void DrawPiece(CSprite* sprite, const CTexture* texture, const CRect& look, float x, float y) {
	const CVector3 corner;
	sprite->SetTransform(MatrixTranslation(x, y, 0.0f));
	sprite->Draw(texture, &look, &corner, nullptr, 0xFFFFFFFF);
}

}  // namespace

COptionRow NumberRow(const std::string& label, int CSettings::*field, int min, int max, int step,
                     const std::string& unit, COptionRow::ESample sample) {
	COptionRow row;
	row.m_nKind = COptionRow::ROW_SETTING;
	row.m_Label = label;
	row.m_nSample = sample;
	// The captures are copies, since the closure outlives this function's parameters.
	row.m_Value = [field, unit](const CSettings& settings) { return std::to_string(settings.*field) + unit; };
	// With a step of 10 and a maximum of 100, a value of 95 goes right to 100 and then left to 90:
	// clamping can move it off its former grid.
	row.m_Change = [field, min, max, step](CSettings* settings, int direction) {
		settings->*field = std::clamp(settings->*field + direction * step, min, max);
	};
	return row;
}

// Both pages are built once and hold no values, only ways to read and change the settings they are
// given. The picture and the sample sound wait until Open.
COptionsScreen::COptionsScreen(const CServices& services) : m_Services(services) {
	using S = CSettings;
	// The rows in the order the screen shows them; a new setting is one more line here.
	m_Settings = {
	    WithApply(NumberRow("Volume", &S::m_nVolume, S::kVolumeMin, S::kVolumeMax, S::kVolumeStep, "",
	                        COptionRow::SAMPLE_EFFECT),
	              ApplyVolumes),
	    WithApply(NumberRow("Music", &S::m_nMusic, S::kVolumeMin, S::kVolumeMax, S::kVolumeStep, ""), ApplyVolumes),
	    WithApply(NumberRow("Effects", &S::m_nEffects, S::kVolumeMin, S::kVolumeMax, S::kVolumeStep, "",
	                        COptionRow::SAMPLE_EFFECT),
	              ApplyVolumes),
	    NumberRow("Mouse speed", &S::m_nMouseSpeed, S::kSpeedMin, S::kSpeedMax, S::kSpeedStep, " %"),
	    NumberRow("Pad look speed", &S::m_nPadLookSpeed, S::kSpeedMin, S::kSpeedMax, S::kSpeedStep, " %"),
	    ChoiceRow<bool>("Invert look", &S::m_bInvertLook, {{false, "Off"}, {true, "On"}}),
	    WithApply(ChoiceRow<EFullscreenAnswer>(
	                  "Full screen", &S::m_nFullScreen,
	                  {{FULLSCREEN_ASK, "Ask at start"}, {FULLSCREEN_YES, "Always"}, {FULLSCREEN_NO, "Never"}}),
	              ApplyFullScreen),
	    WithApply(
	        ChoiceRow<EPictureSetting>("Picture", &S::m_nPicture,
	                                   {{PICTURE_AUTO, "Auto"}, {PICTURE_FAST, "Fast"}, {PICTURE_SHARP, "Sharp"}}),
	        ApplyPicture),
	    // The language of the game's own messages (the question at start, the error boxes).
	    WithHint(ChoiceRow<ELanguageSetting>(
	                 "Language", &S::m_nLanguage,
	                 {{LANGUAGE_AUTO, "System"}, {LANGUAGE_EN, "English"}, {LANGUAGE_JA, "Japanese"}}),
	             kAtNextStart),
	    PageRow(COptionRow::ROW_KEYS, "Keys"),
	    PageRow(COptionRow::ROW_BACK, "Back"),
	};
	m_KeyRows = {
	    KeyRow("Walk forward", ACTION_FORWARD),
	    KeyRow("Walk back", ACTION_BACK),
	    KeyRow("Walk left", ACTION_LEFT),
	    KeyRow("Walk right", ACTION_RIGHT),
	    KeyRow("Jump", ACTION_JUMP),
	    KeyRow("Shoot water", ACTION_SHOOT),
	    KeyRow("Look up", ACTION_LOOK_UP),
	    KeyRow("Look down", ACTION_LOOK_DOWN),
	    KeyRow("Look left", ACTION_LOOK_LEFT),
	    KeyRow("Look right", ACTION_LOOK_RIGHT),
	    PageRow(COptionRow::ROW_BACK, "Back"),
	};
}

// Without a settings service the screen works on its own copy, which is never saved. Edit must
// choose by the same test, or Change would apply other values than those it changed.
const CSettings& COptionsScreen::GetSettings() const {
	return m_Services.m_pSettings ? m_Services.m_pSettings->Get() : m_Own;
}

CSettings* COptionsScreen::Edit() { return m_Services.m_pSettings ? &m_Services.m_pSettings->Edit() : &m_Own; }

void COptionsScreen::Open() {
	m_bOpen = true;
	m_nPage = PAGE_SETTINGS;
	m_nRow = 0;
	m_bWaitingForKey = false;
	m_Keys.HoldAll();
	if (!m_pMenuTex && m_Services.m_pTextures) m_pMenuTex = m_Services.m_pTextures->GetTexture(kMenuPicture);
	// An ID of -1 means there is no sample yet, so a sound already loaded is kept when the screen
	// opens again.
	if (m_nSampleID == -1 && m_Services.m_pSound) m_nSampleID = m_Services.m_pSound->LoadSound(kSampleSound);
}

// False means the screen is closed, already in the frame that closed it; the game scene then
// returns to its pause menu.
bool COptionsScreen::Update(const CFrameInput& input) {
	if (!m_bOpen) return false;
	// The menu keys are not read while a binding is awaited, so the press meant for it cannot also
	// move the cursor.
	if (m_bWaitingForKey) {
		ReadKey(input);
		return true;
	}
	const std::vector<COptionRow>& rows = GetRows();
	const uint32_t pressed = m_Keys.Read(input);
	// The cursor stops at both ends. Each page has eleven rows, so on row 10 the test 11 < 11
	// fails and Down does nothing.
	if ((pressed & MENU_UP) && m_nRow > 0) --m_nRow;
	if ((pressed & MENU_DOWN) && m_nRow + 1 < rows.size()) ++m_nRow;
	// Picked after the cursor has moved: Down and Right in one frame change the row just reached.
	const COptionRow& row = rows[m_nRow];
	if (pressed & MENU_LEFT) Change(row, -1);
	if (pressed & MENU_RIGHT) Change(row, 1);
	// Confirm wins over Back, so a single frame cannot open the key page and leave it again.
	if (pressed & MENU_CONFIRM) Confirm(row);
	else if (pressed & MENU_BACK) Leave();
	return m_bOpen;
}

void COptionsScreen::Change(const COptionRow& row, int step) {
	if (row.m_nKind != COptionRow::ROW_SETTING || !row.m_Change) return;
	row.m_Change(Edit(), step);
	// Applied before the sample plays, so that the click is heard at the new level.
	if (row.m_Apply) row.m_Apply(GetSettings(), m_Services);
	if (row.m_nSample == COptionRow::SAMPLE_EFFECT && m_Services.m_pSound) {
		const CVector3 at = m_Services.m_pCamera ? m_Services.m_pCamera->m_vTarget : CVector3();
		m_Services.m_pSound->Play(m_nSampleID, SOUND_ONCE, at);
	}
}

void COptionsScreen::Confirm(const COptionRow& row) {
	switch (row.m_nKind) {
		case COptionRow::ROW_SETTING:
			// Same as pressing Right, so a number at its maximum stays there.
			Change(row, 1);
			break;
		case COptionRow::ROW_KEYS:
			m_nPage = PAGE_KEYS;
			m_nRow = 0;
			break;
		case COptionRow::ROW_KEY:
			m_bWaitingForKey = true;
			break;
		case COptionRow::ROW_BACK:
			Leave();
			break;
	}
}

// Goes up one level: from the keys to the settings, and from the settings out of the screen. New
// bindings are therefore saved only after the second step.
void COptionsScreen::Leave() {
	if (m_nPage == PAGE_KEYS) {
		m_nPage = PAGE_SETTINGS;
		// Back on the row that opened the keys.
		for (size_t i = 0; i < m_Settings.size(); ++i) {
			// Found by kind rather than by a fixed index, so settings can be added above the Keys
			// row.
			if (m_Settings[i].m_nKind == COptionRow::ROW_KEYS) m_nRow = i;
		}
		return;
	}
	m_bOpen = false;
	if (m_Services.m_pSettings) m_Services.m_pSettings->Save();
}

void COptionsScreen::ReadKey(const CFrameInput& input) {
	// Tested before the loop, so Escape cancels and is never bound here.
	if (input.WasKeyPressed(KEY_ESCAPE)) {
		m_bWaitingForKey = false;
		// Escape is also the Back key; if it were not marked as held, the next Update could leave
		// the page too.
		m_Keys.HoldAll();
		return;
	}
	// When several keys go down in one frame, the lowest code that may be bound wins. A key that
	// CanBind refuses is passed over and the wait goes on.
	for (int key = 0; key < kKeyCount; ++key) {
		if (!input.WasKeyPressed(key) || !CKeyBindings::CanBind(key)) continue;
		// These m_Keys are the bindings in the settings, while the screen's own m_Keys tracks held
		// menu keys. The cursor cannot move during the wait, so m_nRow is still the row that was
		// confirmed.
		Edit()->m_Keys.Bind(GetRows()[m_nRow].m_nAction, key);
		m_bWaitingForKey = false;
		// The key just bound may be a menu key too: it does not act on the menu as well.
		m_Keys.HoldAll();
		return;
	}
}

// Draws from back to front, between the caller's Begin and End. Without the atlas the bar and the
// lettering still appear; without a text drawer nothing follows the bar and its marker.
void COptionsScreen::Draw(CSprite* sprite) const {
	if (!m_bOpen || !sprite) return;
	if (m_pMenuTex) {
		DrawPiece(sprite, m_pMenuTex, kPanelLook, kPanelLeft, kPanelTop);
		DrawPiece(sprite, m_pMenuTex, m_nPage == PAGE_SETTINGS ? kSettingsHeading : kKeysHeading, kHeadingLeft,
		          kHeadingTop);
	}
	const std::vector<COptionRow>& rows = GetRows();
	// Row 3 gives 108 + 27 * 3 = 189. The bar is 26 pixels high, one less than a row.
	const float barTop = kFirstRowTop + kRowHeight * static_cast<float>(m_nRow);
	const CRect bar = {0, 0, static_cast<int>(kBarWidth), static_cast<int>(kRowHeight) - 1};
	const CVector3 corner;
	sprite->SetTransform(MatrixTranslation(kBarLeft, barTop, 0.0f));
	sprite->Draw(nullptr, &bar, &corner, nullptr, kBarColour);
	if (m_pMenuTex) DrawPiece(sprite, m_pMenuTex, kMarkerLook, kBarLeft + 2.0f, barTop - 6.0f);

	const CTextDrawer* text = m_Services.m_pText;
	if (!text) return;
	const float height = text->NativeHeight(TEXT_OUTLINED);
	const CSettings& settings = GetSettings();
	for (size_t i = 0; i < rows.size(); ++i) {
		const COptionRow& row = rows[i];
		const bool chosen = i == m_nRow;
		// Centres the lettering in its row: a height of 19 leaves 8 pixels, so it starts 4 below
		// the row's top.
		const float top = kFirstRowTop + kRowHeight * static_cast<float>(i) + (kRowHeight - height) * 0.5f;
		text->Draw(sprite, row.m_Label, TEXT_OUTLINED, kLabelLeft, top, height, chosen ? kChosenColour : kLabelColour);
		if (!row.m_Value) continue;
		std::string value = row.m_Value(settings);
		if (chosen && m_bWaitingForKey) value = "...";
		else if (chosen && row.m_nKind == COptionRow::ROW_SETTING) value = "\u25C0 " + value + " \u25B6";
		// A long list of keys is lettered smaller rather than running off the panel.
		const float width = text->Measure(value, TEXT_OUTLINED, height);
		// A value 250 wide at height 20 is drawn at 20 * 200 / 250 = 16, and starts 2 pixels lower
		// to stay centred on its label's line.
		const float fitted = width > kValueWidth ? height * kValueWidth / width : height;
		text->Draw(sprite, value, TEXT_OUTLINED, kValueCentre, top + (height - fitted) * 0.5f, fitted, kValueColour,
		           TEXT_ALIGN_CENTRE);
	}
	std::string hint = rows[m_nRow].m_Hint;
	if (m_bWaitingForKey) hint = "Press the new key (Escape keeps the old one)";
	if (!hint.empty())
		text->Draw(sprite, hint, TEXT_OUTLINED, 320.0f, kHintTop - height * 0.5f, height * 0.8f, kHintColour,
		           TEXT_ALIGN_CENTRE);
}
