/*
 * Runs a three-item menu and draws it over the paused game. Open or Return comes first, so that
 * keys already down are held back; after that each Update turns one frame of input into at most
 * one choice, and Draw shows the selection it left. The pause key is tracked apart from the menu
 * keys, in m_bPauseHeld.
 */
#include "scene/PauseMenu.h"

#include "platform/Input.h"
#include "platform/Sprite.h"
#include "resource/TextureManager.h"
#include "view/TextDrawer.h"

namespace {

const char* const kMenuPicture = "Texture/Menu.png";
// Indexed by EItem, so the order must follow that enum.
const char* const kItemLabels[CPauseMenu::ITEM_COUNT] = {"Resume", "Options", "Back to title"};

// The pieces of the menu atlas, and where they stand on the screen.
const CRect kPanelLook = {500, 280, 780, 500};
const CRect kHeadingLook = {500, 140, 800, 204};
const CRect kMarkerLook = {500, 220, 532, 260};
constexpr float kPanelLeft = 180.0f;
constexpr float kPanelTop = 130.0f;
constexpr float kHeadingLeft = 170.0f;
constexpr float kHeadingTop = 134.0f;
constexpr float kFirstItemTop = 218.0f;
constexpr float kItemHeight = 36.0f;
constexpr float kMarkerLeft = 222.0f;
constexpr uint32_t kItemColour = 0xFFD8ECFF;
constexpr uint32_t kChosenColour = 0xFFFFFFFF;

void DrawPiece(CSprite* sprite, const CTexture* texture, const CRect& look, float x, float y) {
	const CVector3 corner;
	sprite->SetTransform(MatrixTranslation(x, y, 0.0f));
	sprite->Draw(texture, &look, &corner, nullptr, 0xFFFFFFFF);
}

}  // namespace

bool WasPausePressed(const CFrameInput& input) { return input.WasPressed(KEY_P) || input.WasPressed(KEY_PAUSE); }

void CPauseMenu::Open() {
	m_nSelected = ITEM_RESUME;
	m_Keys.HoldAll();
	// Taken as down: otherwise the press that paused would look new to the first Update and resume
	// at once.
	m_bPauseHeld = true;
	// Kept after the first opening; while it is still null, the next opening asks again.
	if (!m_pMenuTex && m_Services.m_pTextures) m_pMenuTex = m_Services.m_pTextures->GetTexture(kMenuPicture);
}

void CPauseMenu::Return() { m_Keys.HoldAll(); }

CPauseMenu::EChoice CPauseMenu::Update(const CFrameInput& input) {
	const uint32_t pressed = m_Keys.Read(input);
	// The press that paused is over once the key is up; the next one resumes.
	const bool pauseDown = input.IsDown(KEY_P) || input.IsDown(KEY_PAUSE);
	const bool pausePressed = pauseDown && !m_bPauseHeld;
	// Stored before any return, so the next frame compares with this one whatever was chosen.
	m_bPauseHeld = pauseDown;
	if (pausePressed) return CHOSE_RESUME;
	// The selection stops at both ends instead of wrapping, and it moves before the confirm test:
	// Down and Return in one frame confirm the lower item.
	if ((pressed & MENU_UP) && m_nSelected > 0) --m_nSelected;
	if ((pressed & MENU_DOWN) && m_nSelected + 1 < ITEM_COUNT) ++m_nSelected;
	if (!(pressed & MENU_CONFIRM)) return CHOSE_NOTHING;
	switch (m_nSelected) {
		case ITEM_OPTIONS:
			return CHOSE_OPTIONS;
		case ITEM_TITLE:
			return CHOSE_TITLE;
		default:
			return CHOSE_RESUME;
	}
}

void CPauseMenu::Draw(CSprite* sprite) const {
	if (!sprite) return;
	if (m_pMenuTex) {
		DrawPiece(sprite, m_pMenuTex, kPanelLook, kPanelLeft, kPanelTop);
		DrawPiece(sprite, m_pMenuTex, kHeadingLook, kHeadingLeft, kHeadingTop);
		// With Options chosen (1) the marker's top is 218 + 36 - 4 = 250, slightly above the
		// label's 254.
		DrawPiece(sprite, m_pMenuTex, kMarkerLook, kMarkerLeft,
		          kFirstItemTop + kItemHeight * static_cast<float>(m_nSelected) - 4.0f);
	}
	const CTextDrawer* text = m_Services.m_pText;
	if (!text) return;
	const float height = text->NativeHeight(TEXT_OUTLINED);
	for (size_t i = 0; i < ITEM_COUNT; ++i) {
		const float top = kFirstItemTop + kItemHeight * static_cast<float>(i);
		text->Draw(sprite, kItemLabels[i], TEXT_OUTLINED, 320.0f, top, height,
		           i == m_nSelected ? kChosenColour : kItemColour, TEXT_ALIGN_CENTRE);
	}
}
