#include "scene/GameScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "data/Progress.h"
#include "data/TextReader.h"
#include "platform/Console.h"
#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Sprite.h"
#include "platform/Window.h"
#include "player/Player.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"
#include "resource/TextureManager.h"
#include "scene/StageBase.h"
#include "scene/StageOrder.h"
#include "view/Camera.h"
#include "view/SpriteManager.h"
#include "view/TextDrawer.h"

namespace {

const char* const kGameFile = "Data/Game.txt";
constexpr int kFadeStep = 3;
constexpr int kOpaque = 255;
constexpr float kGlideSteps = 100.0f;
constexpr float kGlideDone = 0.01f;
constexpr float kClearPitch = 30.0f;
constexpr float kTurnStep = 1.0f;
constexpr float kGoalLift = 1.5f;
// The goal block opens with its sub-gimmick header (three tokens) and its mesh name.
constexpr int kGoalTokensBeforePosition = 4;
// A stage file is small; a scan that runs this long has met a reader that never ends.
constexpr int kTokenScanLimit = 1 << 20;
// The music steps aside for the player's water: 4 dB down while the fire key is held, so the spray is
// heard clearly over it without the music seeming to stop.
constexpr int kMusicUnderSpray = -400;
// On the clear picture the music plays on low, under the fanfare and the wait for a key.
constexpr int kMusicOnClear = -1200;
// Hundredths of a decibel a frame: down in a tenth of a second, back up over a third, so that short
// bursts of spray do not make the music pump.
constexpr int kMusicDuckStep = 40;
constexpr int kMusicReturnStep = 12;
// Fading out to the next stage, the music goes down with the picture: this far at full black.
constexpr int kMusicFadedOut = -3000;
// How far the picture darkens behind the pause menu: the stage stays in sight.
constexpr int kPausedDim = 150;
// The designer's line (live reload's findings) in pixels of the 640 x 480 frame, pale yellow, in lines of
// the frame's width.
constexpr float kFrameHeight = 480.0f;
constexpr float kDesignerLineMargin = 8.0f;
constexpr float kDesignerLineWidth = 640.0f - 2.0f * kDesignerLineMargin;
constexpr uint32_t kDesignerLineColour = 0xFFFFF0A0;

std::string LowerExtension(const std::string& file) {
	const size_t dot = file.rfind('.');
	if (dot == std::string::npos || file.find('/', dot) != std::string::npos) return std::string();
	std::string extension = file.substr(dot + 1);
	for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return extension;
}

}  // namespace

CGameScene::CGameScene(const CServices& services, int firstStage)
    : CSceneBase(services), m_PauseMenu(services), m_Options(services) {
	m_nLastStage = ReadLastStage(services.m_pConsole);
	m_nStageNo = std::clamp(firstStage, 1, m_nLastStage);
	m_bStageClear = m_bToTitle = m_bProceed = 0;
	m_pSprite = nullptr;
	m_pStage = nullptr;
	m_bCameraMoving = 1;
	m_pPlayer = new CPlayer(services);
	Init();
}

CGameScene::~CGameScene() {
	delete m_pPlayer;
	delete m_pStage;
	delete m_pSprite;
	m_Services.m_pSound->ReleaseAll();
}

int CGameScene::Init() {
	if (!LoadStage()) return 0;
	// The stage is reached once it starts: Continue on the title enters it from now on.
	if (CProgressFile* progress = m_Services.m_pProgress) progress->Reach(m_nStageNo);
	LoadMusic();
	if (!m_pSprite) m_pSprite = new CSprite(m_Services.m_pDevice);
	m_pBlackTex = m_Services.m_pTextures->GetTexture("Texture/Black.png");
	m_nState = STATE_FADE_IN;
	m_nFadeAlpha = kOpaque;
	m_pLogoTex = m_Services.m_pTextures->GetTextureEx("Texture/ResultLogo03.png", 512, 512, 0);
	CTextReader reader(m_Services.m_pConsole);
	ReadClearPicture(reader);
	return 1;
}

int CGameScene::LoadStage() {
	CCamera* camera = m_Services.m_pCamera;
	CConsole* console = m_Services.m_pConsole;
	if (!m_pStage) m_pStage = new StageBase();
	m_pStage->m_pClearFlag = &m_bStageClear;
	if (camera) camera->Reset();

	const std::string name = StageName(m_nStageNo);
	if (!m_pStage->Init(m_Services, name)) {
		console->Printf("%s", console->Message(MESSAGE_STAGE_ERROR));
		return 0;
	}
	console->Note("%s: stage %d of %d, %zu objects\n", StageFile(m_nStageNo).c_str(), m_nStageNo, m_nLastStage,
	              m_pStage->GetObjects()->size());
	CTextReader reader(console);
	ReadGoal(reader, StageFile(m_nStageNo).c_str());

	m_pPlayer->Load();
	m_pPlayer->m_pObjects = m_pStage->GetObjects();
	m_pPlayer->m_vCamAngle = m_pPlayer->m_vAim;
	m_pPlayer->m_pCamera = camera;
	m_pPlayer->UpdateCamera();
	return 1;
}

std::string CGameScene::MusicFile() const {
	CTextReader reader(m_Services.m_pConsole);
	reader.Find(kGameFile, "BGM{");
	std::string music = reader.GetString();
	reader.Close();
	return music;
}

void CGameScene::LoadMusic() {
	CSoundPort* sound = m_Services.m_pSound;
	const std::string music = MusicFile();
	// The next stage loads the music again; the stopped copy of the last one is given back.
	sound->ReleaseSound(m_nBgmID);
	m_nBgmID = sound->LoadSound(music);
	sound->MarkMusic(m_nBgmID);
	m_nMusicVolume = 0;
	if (m_nBgmID == -1) {
		m_Services.m_pConsole->Printf("SoundLoadMiss\n");
	} else {
		sound->Play(m_nBgmID, SOUND_LOOP, CVector3());
		sound->Stop(m_nBgmID);
	}
}

bool CGameScene::ReloadStage(const std::vector<std::string>& changed) {
	// The clear is under way: the next stage reads its files anew anyway.
	if (m_nState == STATE_CLEAR) return false;
	CConsole* console = m_Services.m_pConsole;
	CPlayer& player = *m_pPlayer;
	const CVector3 pos = player.m_vPos, aim = player.m_vAim, camAngle = player.m_vCamAngle;
	const float velY = player.m_fVelY;
	const int onGround = player.m_bOnGround;
	const CPoint cursor = player.m_ptCursor;
	const int state = m_nState, alpha = m_nFadeAlpha;

	// The old stage goes as when a stage ends, before what it used is read again.
	player.StopShotSounds();
	DeleteObjects(m_pStage->GetObjects());
	const std::string music = MusicFile();
	bool gameFile = false, musicFile = false;
	for (const std::string& file : changed) {
		const std::string extension = LowerExtension(file);
		if (extension == "x") m_Services.m_pMeshes->Reload(file);
		else if (extension == "wav") m_Services.m_pSound->ForgetFile(file);
		else if (extension != "txt") m_Services.m_pTextures->Reload(file);
		gameFile = gameFile || file == kGameFile;
		musicFile = musicFile || file == music;
	}
	if (gameFile) m_nLastStage = std::max(ReadLastStage(console), m_nStageNo);
	if (!LoadStage()) return true;
	if (gameFile || musicFile) LoadMusic();
	if (gameFile) {
		CTextReader reader(console);
		ReadClearPicture(reader);
	}
	m_nState = state;
	m_nFadeAlpha = alpha;
	player.m_ptCursor = cursor;
	if (player.IsPlaceFree(pos)) {
		player.m_vPos = pos;
		player.m_vAim = aim;
		player.m_vCamAngle = camAngle;
		player.m_fVelY = velY;
		player.m_bOnGround = onGround;
		player.UpdateWorldMatrix();
		player.UpdateCamera();
	} else {
		console->Note("%s: where the player stood is taken by the stage as it now is: back at the start\n",
		              StageFile(m_nStageNo).c_str());
	}
	return true;
}

void CGameScene::ReadGoal(CTextReader& reader, const char* stageFile) {
	m_vGoalTarget = CVector3();
	m_vGoalAngle = CVector3();
	reader.Find(stageFile, "Gimmick{");
	bool found = false;
	for (int i = 0; i < kTokenScanLimit && reader.IsOpen(); ++i) {
		if (reader.GetString() == "CGoal{") {
			found = true;
			break;
		}
	}
	if (found) {
		for (int i = 0; i < kGoalTokensBeforePosition; ++i) reader.GetString();
		m_vGoalTarget = reader.ReadVector();
		m_vGoalAngle = reader.ReadVector();
	}
	reader.Close();
}

void CGameScene::ReadClearPicture(CTextReader& reader) {
	m_rcStageClear = reader.ReadRectAt(kGameFile, "StageClear{");
	m_rcGameClear = reader.ReadRectAt(kGameFile, "GameClear{");
	reader.Find(kGameFile, "ClearPos{");
	m_ptClearPos.x = reader.ReadInt();
	m_ptClearPos.y = reader.ReadInt();
	reader.Close();
}

void CGameScene::HandleInput(const CFrameInput& input) {
	if (m_nState != STATE_CLEAR || m_bCameraMoving) return;
	if (input.IsDown(KEY_SPACE) || input.IsDown(KEY_RETURN)) m_bProceed = 1;
}

int CGameScene::Update(const CFrameInput& input) {
	if (m_nPause == PAUSE_NONE && m_nState == STATE_PLAY && WasPausePressed(input)) {
		m_nPause = PAUSE_MENU;
		m_PauseMenu.Open();
		return SCENE_GAME;
	}
	if (m_nPause != PAUSE_NONE) {
		StepPause(input);
		return m_bToTitle ? SCENE_TITLE : SCENE_GAME;
	}
	HandleInput(input);
	if (m_nState == STATE_FADE_IN) StepFadeIn();
	else if (m_nState == STATE_PLAY) StepPlay(input);
	else if (m_nState == STATE_CLEAR) StepClear();
	MixMusic();
	if (m_pStage) m_pStage->Update();
	return m_bToTitle ? SCENE_TITLE : SCENE_GAME;
}

void CGameScene::StepPause(const CFrameInput& input) {
	if (m_nPause == PAUSE_OPTIONS) {
		if (m_Options.Update(input)) return;
		m_nPause = PAUSE_MENU;
		m_PauseMenu.Return();
		return;
	}
	switch (m_PauseMenu.Update(input)) {
		case CPauseMenu::CHOSE_RESUME:
			m_nPause = PAUSE_NONE;
			break;
		case CPauseMenu::CHOSE_OPTIONS:
			m_nPause = PAUSE_OPTIONS;
			m_Options.Open();
			break;
		case CPauseMenu::CHOSE_TITLE:
			m_bToTitle = 1;
			break;
		default:
			break;
	}
}

void CGameScene::StepFadeIn() {
	m_nFadeAlpha -= kFadeStep;
	if (m_nFadeAlpha >= 0) return;
	m_nFadeAlpha = 0;
	m_nState = STATE_PLAY;

	CWindow* window = m_Services.m_pWindow;
	if (window) {
		const CRect r = window->GetClientRect();
		CPoint centre;
		centre.x = r.right / 2;
		centre.y = r.bottom / 2;
		// The look starts from the middle of the window.
		m_pPlayer->m_ptCursor = centre;
	}
}

void CGameScene::StepPlay(const CFrameInput& input) {
	m_pPlayer->Update(input);
	const CVector3 pos = m_pPlayer->m_vPos;
	if (CObjectList* objects = m_pStage->GetObjects()) {
		for (CObject* object : *objects) {
			if (object) object->UpdateWithPlayer(pos);
		}
	}
	m_Services.m_pSound->Play(m_nBgmID, SOUND_CONTINUE_LOOP, pos);
	if (m_bStageClear) StartClear();
}

void CGameScene::StartClear() {
	m_pPlayer->StopShotSounds();
	m_vGoalTarget.y += kGoalLift;
	m_nState = STATE_CLEAR;
	m_bStageClear = 0;
	CCamera* camera = m_Services.m_pCamera;
	m_vMoveTarget = camera ? camera->m_vTarget : CVector3();
	m_vMoveDir = m_vGoalTarget - m_vMoveTarget;
	m_fMoveStep = Vec3Length(m_vMoveDir) / kGlideSteps;
	m_vMoveDir = Vec3Normalize(m_vMoveDir);
	if (camera) {
		m_fMovePitch = camera->m_fPitch;
		m_fMoveYaw = camera->m_fYaw;
		m_fMoveRoll = camera->m_fRoll;
	}
	m_vGoalAngle.x = kClearPitch;
}

void CGameScene::MixMusic() {
	int target = 0;
	if (m_nState == STATE_PLAY && m_pPlayer->IsSpraying()) target = kMusicUnderSpray;
	if (m_nState == STATE_CLEAR) target = kMusicOnClear + kMusicFadedOut * m_nFadeAlpha / kOpaque;
	const int before = m_nMusicVolume;
	if (m_nMusicVolume > target) m_nMusicVolume = std::max(target, m_nMusicVolume - kMusicDuckStep);
	else m_nMusicVolume = std::min(target, m_nMusicVolume + kMusicReturnStep);
	if (m_nMusicVolume != before) m_Services.m_pSound->SetVolume(m_nBgmID, m_nMusicVolume);
}

void CGameScene::StepClear() {
	CCamera* camera = m_Services.m_pCamera;
	m_bCameraMoving = 0;

	const float remaining = Vec3Length(m_vGoalTarget - m_vMoveTarget);
	if (remaining > kGlideDone) {
		// The last step lands on the goal, so rounding never leaves the glide short or past it.
		if (remaining <= m_fMoveStep * 1.001f) m_vMoveTarget = m_vGoalTarget;
		else m_vMoveTarget += m_vMoveDir * m_fMoveStep;
		m_bCameraMoving = 1;
	}

	const float goalYaw = m_vGoalAngle.y;
	if (m_fMoveYaw != goalYaw) {
		if (m_fMoveYaw < 0.0f) m_fMoveYaw += 360.0f;
		else if (m_fMoveYaw > 360.0f) m_fMoveYaw -= 360.0f;
		// Folded until it lies in [-180, 180], so a goal yaw of any size is reached the short way.
		float d = m_fMoveYaw - goalYaw;
		while (d > 180.0f) d -= 360.0f;
		while (d < -180.0f) d += 360.0f;
		if (d > 0.0f) {
			m_fMoveYaw -= kTurnStep;
			if (d < kTurnStep) m_fMoveYaw = goalYaw;
		} else {
			m_fMoveYaw += kTurnStep;
			if (d > -kTurnStep) m_fMoveYaw = goalYaw;
		}
		m_bCameraMoving = 1;
	}

	if (m_fMovePitch != kClearPitch) {
		if (m_fMovePitch < kClearPitch) m_fMovePitch = std::fmin(m_fMovePitch + kTurnStep, kClearPitch);
		else m_fMovePitch = std::fmax(m_fMovePitch - kTurnStep, kClearPitch);
		m_bCameraMoving = 1;
	}

	if (m_bCameraMoving && camera) {
		camera->m_vTarget = m_vMoveTarget;
		camera->m_fPitch = m_fMovePitch;
		camera->m_fYaw = m_fMoveYaw;
		camera->m_fRoll = m_fMoveRoll;
	}

	if (!m_bProceed) return;
	m_nFadeAlpha += kFadeStep;
	if (m_nFadeAlpha <= kOpaque) return;
	++m_nStageNo;
	m_nFadeAlpha = kOpaque;
	if (m_nStageNo <= m_nLastStage) {
		Init();
		m_pPlayer->m_vCamAngle = m_pPlayer->m_vAim;
		m_pPlayer->m_pCamera = camera;
		m_pPlayer->UpdateCamera();
		m_nState = STATE_FADE_IN;
	} else {
		m_bToTitle = 1;
		// The whole game won keeps the last stage as reached (written again here if its start could not be).
		if (CProgressFile* progress = m_Services.m_pProgress) progress->Reach(m_nLastStage);
		m_Services.m_pConsole->Printf("GameClear\n");
	}
	m_bCameraMoving = 1;
	m_bProceed = 0;
}

void CGameScene::DrawDesignerLine() {
	const CTextDrawer* text = m_Services.m_pText;
	if (m_DesignerLine.empty() || !text) return;
	// At the bottom of the frame, below what the player looks at: broken between words into lines that fit
	// the frame at the face's own size, and narrowed only when a line is more than that.
	float height = text->NativeHeight(TEXT_OUTLINED);
	std::string lettering, line;
	int lines = 0;
	size_t at = 0;
	while (at < m_DesignerLine.size()) {
		size_t end = m_DesignerLine.find(' ', at);
		if (end == std::string::npos) end = m_DesignerLine.size();
		const std::string word = m_DesignerLine.substr(at, end - at);
		at = end + 1;
		if (!line.empty() && text->Measure(line + " " + word, TEXT_OUTLINED, height) > kDesignerLineWidth) {
			lettering += line + "\n";
			++lines;
			line = word;
		} else {
			line += (line.empty() ? "" : " ") + word;
		}
	}
	lettering += line;
	++lines;
	const float width = text->Measure(lettering, TEXT_OUTLINED, height);
	if (width > kDesignerLineWidth) height *= kDesignerLineWidth / width;
	m_pSprite->Begin();
	text->Draw(m_pSprite, lettering, TEXT_OUTLINED, kDesignerLineMargin,
	           kFrameHeight - kDesignerLineMargin - static_cast<float>(lines) * height, height, kDesignerLineColour);
	m_pSprite->End();
}

void CGameScene::Draw(CDevice* device) {
	if (device) device->SetRenderState(RS_NORMALIZENORMALS, 1);
	// The water character and its drops are translucent: they are drawn over
	// the stage so that what stands behind them shows through.
	if (m_pStage) m_pStage->Draw(device);
	if (m_nState != STATE_CLEAR) m_pPlayer->Draw(device);
	CSpriteManager* sprites = m_Services.m_pSprites;
	sprites->DrawBillboards();
	sprites->DrawOverlayMeshes();
	sprites->DrawSprites();

	if (!m_pSprite) return;
	if (m_nPause != PAUSE_NONE) {
		m_pSprite->Begin();
		DrawScreenFade(m_Services.m_pWindow, m_pSprite, kPausedDim, m_pBlackTex);
		if (m_nPause == PAUSE_OPTIONS) m_Options.Draw(m_pSprite);
		else m_PauseMenu.Draw(m_pSprite);
		m_pSprite->End();
		return;
	}
	if (m_nState == STATE_PLAY) DrawDesignerLine();
	if (m_nState == STATE_FADE_IN) {
		m_pSprite->Begin();
		DrawScreenFade(m_Services.m_pWindow, m_pSprite, m_nFadeAlpha, m_pBlackTex);
		m_pSprite->End();
		return;
	}
	if (m_nState != STATE_CLEAR || m_bCameraMoving) return;
	m_pSprite->Begin();
	m_pSprite->SetTransform(
	    MatrixTranslation(static_cast<float>(m_ptClearPos.x), static_cast<float>(m_ptClearPos.y), 0.0f));
	const CRect source = m_nStageNo == m_nLastStage ? m_rcGameClear : m_rcStageClear;
	const CVector3 centre;
	m_pSprite->Draw(m_pLogoTex, &source, &centre, nullptr, 0xFFFFFFFF);
	DrawScreenFade(m_Services.m_pWindow, m_pSprite, m_nFadeAlpha, m_pBlackTex);
	m_pSprite->End();
}
