#include "scene/TitleScene.h"

#include <cstdlib>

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
#include "view/Camera.h"
#include "view/SpriteManager.h"

namespace {

const char kTitleFile[] = "Data/Title.txt";
// The selected look of a menu item sits this far left of its unselected look in the logo picture.
constexpr int kItemLookShift = 150;
constexpr int kFadeStep = 3;
constexpr float kWaterSinkStep = 0.5f;

void ShiftRect(CRect* rect, int dx) {
	rect->left += dx;
	rect->right += dx;
}

void DrawPicture(CSprite* sprite, const CTexture* texture, const CRect& source, const CMatrix& transform) {
	const CVector3 centre(0.0f, 0.0f, 0.0f);
	sprite->SetTransform(transform);
	sprite->Draw(texture, &source, &centre, nullptr, 0xFFFFFFFF);
}

}  // namespace

CTitleScene::CTitleScene(const CServices& services) : CSceneBase(services) { Init(); }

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
	if (camera) {
		camera->m_vTarget = target;
		camera->m_fPitch = angles.x;
		camera->m_fYaw = angles.y;
		camera->m_fRoll = angles.z;
		camera->m_fDistance = distance;
	}

	m_rcTitle = reader.ReadRectAt(kTitleFile, "TitlePos{");
	m_rcStart = reader.ReadRectAt(kTitleFile, "StartPos{");
	m_rcExit = reader.ReadRectAt(kTitleFile, "ExitPos{");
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
	if (m_nState != STATE_FADE) HandleInput(input);
	if (m_pStage) m_pStage->Update();
	m_vWaterRot.x += 1.0f;
	m_vWaterRot.z += 1.0f;

	CSoundPort* sound = m_Services.m_pSound;
	switch (m_nState) {
		case STATE_START:
			m_fWaterOffset -= kWaterSinkStep;
			if (m_fWaterOffset < 0.0f) m_fWaterOffset = 0.0f;
			break;
		case STATE_EXIT:
			m_fWaterOffset += kWaterSinkStep;
			if (m_fWaterOffset > m_fWaterOffsetMax) m_fWaterOffset = m_fWaterOffsetMax;
			break;
		case STATE_FADE:
			m_nFadeAlpha += kFadeStep;
			if (m_nFadeAlpha > 255) {
				m_nFadeAlpha = 255;
				sound->ReleaseAll();
				return SCENE_GAME;
			}
			break;
		default:
			break;
	}

	if (m_nState == STATE_FADE) {
		sound->Stop(m_nBgmID);
		return SCENE_TITLE;
	}
	// Continuing play keeps the music going without rewinding it.
	const CVector3 target = m_Services.m_pCamera ? m_Services.m_pCamera->m_vTarget : CVector3();
	sound->SetVolume(m_nBgmID, 0);
	sound->Play(m_nBgmID, SOUND_CONTINUE_LOOP, target);
	return SCENE_TITLE;
}

void CTitleScene::SelectStart() {
	ShiftRect(&m_rcStart, -kItemLookShift);
	ShiftRect(&m_rcExit, kItemLookShift);
	m_nState = STATE_START;
}

void CTitleScene::SelectExit() {
	ShiftRect(&m_rcStart, kItemLookShift);
	ShiftRect(&m_rcExit, -kItemLookShift);
	m_nState = STATE_EXIT;
}

void CTitleScene::HandleInput(const CFrameInput& input) {
	if (!input.IsDown(KEY_UP) && !input.IsDown(KEY_W)) {
		m_bUpLatch = 0;
	} else if (!m_bUpLatch) {
		if (m_nState != STATE_START) SelectStart();
		m_bUpLatch = 1;
	}

	if (!input.IsDown(KEY_DOWN) && !input.IsDown(KEY_S)) {
		m_bDownLatch = 0;
	} else if (!m_bDownLatch) {
		if (m_nState != STATE_EXIT) SelectExit();
		m_bDownLatch = 1;
	}

	if (!input.IsDown(KEY_SPACE) && !input.IsDown(KEY_RETURN)) {
		m_bConfirmLatch = 0;
		return;
	}
	if (!m_bConfirmLatch && m_nState != STATE_FADE) {
		if (m_nState == STATE_START) {
			m_nState = STATE_FADE;
		} else if (m_Services.m_pWindow) {
			m_Services.m_pWindow->PostDestroy();
		}
	}
	m_bConfirmLatch = 1;
}

void CTitleScene::Draw(CDevice* device) {
	// Without a sprite the load failed: only the frame's own clear shows.
	if (!m_pSprite || !device) return;
	device->SetRenderState(RS_NORMALIZENORMALS, 1);
	m_pStage->Draw(device);
	// Depth only: the water ball is never hidden by the backdrop.
	device->Clear(CLEAR_ZBUFFER, 0xFF000000, 1.0f);

	CMatrix world;
	BuildWorldMatrix(&world, m_vWaterPos - CVector3(0.0f, m_fWaterOffset, 0.0f), m_vWaterRot, m_vWaterScale);
	device->SetTransform(TS_WORLD, world);
	DrawMesh(m_pWaterMesh, device);

	m_pSprite->Begin();
	// Without the picture a sprite would draw plain white boxes.
	if (m_pLogoTex) {
		DrawPicture(m_pSprite, m_pLogoTex, m_rcTitle, MatrixTranslation(50.0f, 50.0f, 0.0f));
		DrawPicture(m_pSprite, m_pLogoTex, m_rcStart, MatrixTranslation(400.0f, 300.0f, 0.0f));
		DrawPicture(m_pSprite, m_pLogoTex, m_rcExit, MatrixTranslation(400.0f, 400.0f, 0.0f));
		DrawPicture(m_pSprite, m_pLogoTex, m_rcVersion,
		            MatrixScaling(0.5f, 0.5f, 1.0f) * MatrixTranslation(10.0f, 440.0f, 0.0f));
	}
	if (m_nState == STATE_FADE) DrawScreenFade(m_Services.m_pWindow, m_pSprite, m_nFadeAlpha, m_pBlackTex);
	m_pSprite->End();
}
