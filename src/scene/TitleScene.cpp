/*
 * Runs the title as a small state machine over a live backdrop. Init loads the scene from the
 * title data file and starts the music. Update hands input to the menu or the options screen
 * unless a fade is running, and answers the scene to run next. Confirm moves m_nState, on which
 * Update and Draw branch; it also sets m_nGameStage before the fade, so GameStage is ready when
 * Update answers SCENE_GAME.
 */
#include "scene/TitleScene.h"

#include <algorithm>
#include <cstdlib>

#include "data/Progress.h"
#include "data/TextReader.h"
#include "object/Object.h"
#include "platform/Console.h"
#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"
#include "resource/TextureManager.h"
#include "scene/StageBase.h"
#include "scene/StageOrder.h"
#include "view/Camera.h"
#include "view/SpriteManager.h"

namespace {

const char kTitleFile[] = "Data/Title.txt";
constexpr int kFadeStep = 3;
constexpr float kWaterSinkStep = 0.5f;
// The menu stands in a column at the right, its last item at the bottom, each item one row above the next.
constexpr int kMenuLeft = 400;
constexpr int kMenuBottom = 400;
constexpr int kMenuRow = 60;

// The menu's items from the top, each with the block of Data/Title.txt that names its look.
struct SItemBlock {
	CTitleScene::EItem m_nItem;
	const char* m_pKeyword;
};
constexpr SItemBlock kItemBlocks[] = {
    {CTitleScene::ITEM_START, "StartPos{"},
    {CTitleScene::ITEM_OPTIONS, "OptionsPos{"},
    {CTitleScene::ITEM_EXIT, "ExitPos{"},
};

void DrawPicture(CSprite* sprite, const CTexture* texture, const CRect& source, const CMatrix& transform) {
	const CVector3 centre(0.0f, 0.0f, 0.0f);
	sprite->SetTransform(transform);
	sprite->Draw(texture, &source, &centre, nullptr, 0xFFFFFFFF);
}

}  // namespace

// Virtual calls made during construction stop at this class, so a derived CreateStage is used only
// by a later Init.
CTitleScene::CTitleScene(const CServices& services) : CSceneBase(services), m_Options(services) { Init(); }

// The sound port is called here, so it must outlive the scene.
CTitleScene::~CTitleScene() {
	delete m_pStage;
	delete m_pSprite;
	m_Services.m_pSound->ReleaseAll();
}

StageBase* CTitleScene::CreateStage() { return new StageBase; }

int CTitleScene::Init() {
	CCamera* camera = m_Services.m_pCamera;
	CConsole* console = m_Services.m_pConsole;
	delete m_pStage;
	delete m_pSprite;
	// Nulled before the stage loads: if that fails, Draw finds no sprite and shows nothing.
	m_pSprite = nullptr;
	m_pStage = CreateStage();
	if (m_pStage->Init(m_Services, "Title") == 0) {
		console->Write(console->Message(MESSAGE_STAGE_ERROR));
		return 0;
	}

	CTextReader reader(console);
	reader.Find(kTitleFile, "Camera{");
	const CVector3 target = reader.ReadVector();
	const CVector3 angles = reader.ReadVector();
	const float distance = reader.ReadFloat();
	reader.Close();
	// Must follow the stage's Init, which resets the camera while loading; set earlier, these
	// values would be lost.
	if (camera) {
		camera->m_vTarget = target;
		camera->m_fPitch = angles.x;
		camera->m_fYaw = angles.y;
		camera->m_fRoll = angles.z;
		camera->m_fDistance = distance;
	}

	m_rcTitle = reader.ReadRectAt(kTitleFile, "TitlePos{");
	m_Items.clear();
	for (const SItemBlock& block : kItemBlocks)
		m_Items.push_back({block.m_nItem, reader.ReadRectAt(kTitleFile, block.m_pKeyword)});
	m_nSelected = 0;
	for (size_t i = 0; i < m_Items.size(); ++i) {
		if (m_Items[i].m_nItem == ITEM_START) m_nSelected = i;
	}
	// Where the player came past the first stage, Continue stands above Start with the cursor on it.
	m_nContinueStage = ContinueStage(m_Services.m_pProgress, ReadLastStage(console));
	m_nGameStage = 1;
	if (m_nContinueStage > 0) {
		const auto start =
		    std::find_if(m_Items.begin(), m_Items.end(), [](const SItem& item) { return item.m_nItem == ITEM_START; });
		// The insertion point becomes the cursor's index. Start is first in kItemBlocks, so
		// Continue lands at 0 and Start moves to 1.
		const auto at = m_Items.insert(start, {ITEM_CONTINUE, reader.ReadRectAt(kTitleFile, "ContinuePos{")});
		m_nSelected = static_cast<size_t>(at - m_Items.begin());
	}
	m_rcVersion = reader.ReadRectAt(kTitleFile, "VerPos{");

	m_pSprite = new CSprite(m_Services.m_pDevice);

	m_pBlackTex = m_Services.m_pTextures->GetTexture("Texture/Black.png");
	m_pLogoTex = m_Services.m_pTextures->GetTexture("Texture/TitleLogo.png");
	m_pWaterMesh = m_Services.m_pMeshes->GetMesh("Xfile/Water2.x");

	reader.Find(kTitleFile, "WaterBall{");
	m_vWaterPos = reader.ReadVector();
	m_vWaterRot = reader.ReadVector();
	m_vWaterScale = reader.ReadVector();
	m_fWaterOffsetMax = reader.ReadFloat();
	reader.Close();

	reader.Find(kTitleFile, "BGM{");
	const std::string music = reader.GetString();
	reader.Close();
	CSoundPort* sound = m_Services.m_pSound;
	m_nBgmID = sound->LoadSound(music);
	sound->MarkMusic(m_nBgmID);
	// Missing music does not fail the scene: the answer is still 1, and only the listener and
	// playback are skipped.
	if (m_nBgmID == -1) {
		console->Write("SoundLoadMiss\n");
		return 1;
	}
	if (sound->IsInitialised()) sound->SetListener(target, CVector3(0, 0, 1), CVector3(0, 1, 0));
	sound->SetVolume(m_nBgmID, 0);
	sound->Play(m_nBgmID, SOUND_LOOP, camera ? camera->m_vTarget : target);
	return 1;
}

int CTitleScene::Update(const CFrameInput& input) {
	// Input is ignored during the fade, so the chosen stage can no longer change.
	if (m_nState != STATE_FADE) HandleInput(input);
	if (m_pStage) m_pStage->Update();
	m_vWaterRot.x += 1.0f;
	m_vWaterRot.z += 1.0f;

	CSoundPort* sound = m_Services.m_pSound;
	// HandleInput may have begun the fade just above, so its first step falls in the frame of the
	// confirm.
	if (m_nState == STATE_FADE) {
		m_nFadeAlpha += kFadeStep;
		// From 0, 85 steps of 3 reach exactly 255, which does not pass the test; the 86th gives
		// 258, is clamped and ends the scene.
		if (m_nFadeAlpha > 255) {
			m_nFadeAlpha = 255;
			sound->ReleaseAll();
			return SCENE_GAME;
		}
		sound->Stop(m_nBgmID);
		return SCENE_TITLE;
	}
	// The ball sinks while Exit is chosen and rises back otherwise.
	if (GetSelected() == ITEM_EXIT && m_nState == STATE_MENU)
		m_fWaterOffset = std::min(m_fWaterOffset + kWaterSinkStep, m_fWaterOffsetMax);
	else m_fWaterOffset = std::max(m_fWaterOffset - kWaterSinkStep, 0.0f);

	// Continuing play keeps the music going without rewinding it.
	const CVector3 target = m_Services.m_pCamera ? m_Services.m_pCamera->m_vTarget : CVector3();
	sound->SetVolume(m_nBgmID, 0);
	sound->Play(m_nBgmID, SOUND_CONTINUE_LOOP, target);
	return SCENE_TITLE;
}

// Counts upward from the last item: three items stand at y 280, 340 and 400. With Continue added
// the new top one is at 220 and the others keep their places.
CPoint CTitleScene::ItemPosition(size_t index) const {
	CPoint at;
	at.x = kMenuLeft;
	at.y = kMenuBottom - static_cast<int>(m_Items.size() - 1 - index) * kMenuRow;
	return at;
}

CRect CTitleScene::ItemLook(size_t index) const {
	CRect look = m_Items[index].m_rcLook;
	if (index == m_nSelected) return look;
	// Taken before either edge moves. A look from 0 to 200 becomes 200 to 400 when its item is not
	// selected.
	const int width = look.right - look.left;
	look.left += width;
	look.right += width;
	return look;
}

void CTitleScene::HandleInput(const CFrameInput& input) {
	if (m_nState == STATE_OPTIONS) {
		// True means the options screen is still open, so the menu sees none of this frame's
		// input.
		if (m_Options.Update(input)) return;
		m_nState = STATE_MENU;
		// The key that left the options screen does not act on the menu too.
		m_Keys.HoldAll();
		// The result is dropped on purpose: nothing pressed in this frame reaches the menu.
		m_Keys.Read(input);
		return;
	}
	const uint32_t pressed = m_Keys.Read(input);
	// No wrapping at the ends. Moves come before the confirm, which therefore acts on the item
	// just reached.
	if ((pressed & MENU_UP) && m_nSelected > 0) --m_nSelected;
	if ((pressed & MENU_DOWN) && m_nSelected + 1 < m_Items.size()) ++m_nSelected;
	if (pressed & MENU_CONFIRM) Confirm();
}

void CTitleScene::Confirm() {
	switch (GetSelected()) {
		case ITEM_CONTINUE:
			m_nState = STATE_FADE;
			m_nGameStage = m_nContinueStage;
			break;
		case ITEM_START:
			m_nState = STATE_FADE;
			m_nGameStage = 1;
			break;
		case ITEM_OPTIONS:
			m_nState = STATE_OPTIONS;
			m_Options.Open();
			break;
		case ITEM_EXIT:
			// Exit only asks the window to close; m_nState stays as it is, so the title keeps
			// running until that happens.
			if (m_Services.m_pWindow) m_Services.m_pWindow->PostDestroy();
			break;
	}
}

void CTitleScene::Draw(CDevice* device) {
	// Without a sprite the load failed: only the frame's own clear shows.
	if (!m_pSprite || !device) return;
	// Lighting expects normals of unit length, and the water ball is drawn with a scaled world
	// matrix.
	device->SetRenderState(RS_NORMALIZENORMALS, 1);
	// The stage needs no test of its own: Init makes the sprite only after the stage has loaded.
	m_pStage->Draw(device);
	// Depth only: the water ball is never hidden by the backdrop.
	device->Clear(CLEAR_ZBUFFER, 0xFF000000, 1.0f);

	CMatrix world;
	// The offset is subtracted from the height, so a growing offset lowers the ball.
	BuildWorldMatrix(&world, m_vWaterPos - CVector3(0.0f, m_fWaterOffset, 0.0f), m_vWaterRot, m_vWaterScale);
	device->SetTransform(TS_WORLD, world);
	DrawMesh(m_pWaterMesh, device);

	m_pSprite->Begin();
	if (m_nState == STATE_OPTIONS) {
		m_Options.Draw(m_pSprite);
	} else if (m_pLogoTex) {
		// Without the picture a sprite would draw plain white boxes.
		DrawPicture(m_pSprite, m_pLogoTex, m_rcTitle, MatrixTranslation(50.0f, 50.0f, 0.0f));
		for (size_t i = 0; i < m_Items.size(); ++i) {
			const CPoint at = ItemPosition(i);
			DrawPicture(m_pSprite, m_pLogoTex, ItemLook(i),
			            MatrixTranslation(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f));
		}
		// Scaled first, then moved: the picture is half size, but its place stays at (10, 440).
		DrawPicture(m_pSprite, m_pLogoTex, m_rcVersion,
		            MatrixScaling(0.5f, 0.5f, 1.0f) * MatrixTranslation(10.0f, 440.0f, 0.0f));
	}
	// Drawn last in the batch, so the black covers the logo and the menu as well.
	if (m_nState == STATE_FADE) DrawScreenFade(m_Services.m_pWindow, m_pSprite, m_nFadeAlpha, m_pBlackTex);
	m_pSprite->End();
}
