#include "gimmick/WaterSurface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/BlockReader.h"
#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "platform/Console.h"
#include "platform/Device.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"
#include "resource/TextureManager.h"
#include "view/Camera.h"

namespace {

// The class a pool's header may name: the float resting in it.
const char kFloatClass[] = "CMoveObject";
// The pictures are made for these sizes: the plane's water and the tint seen from under it.
constexpr uint32_t kSurfaceTexSize = 512;
constexpr uint32_t kOverlayTexSize = 32;
// One frame of water hits raises the level this much; the float climbs as fast.
constexpr float kLevelStep = 0.01f;
// The plane swells this much (1/20) above and below the level over 360 frames...
constexpr float kWaveDivisor = 20.0f;
// ...except that a pool shallower than that never shows its plane below its level.
constexpr float kShallowLevel = 0.05f;
// The texture sways sideways and back over some seventeen minutes and creeps along a ten-thousandth a frame.
constexpr float kSwayPeriodFrames = 10000.0f;
constexpr float kScrollStep = 0.0001f;
// The float bobs a fifth of a unit up and down over 360 frames.
constexpr float kBobDivisor = 5.0f;
// Translucent cyan, the colour of the plane's corners.
constexpr uint32_t kSurfaceColor = 0x6464FFFF;
// The tint covers the screen: its source rectangle stretched twice across and twenty times down.
constexpr float kOverlayScaleX = 2.0f;
constexpr float kOverlayScaleY = 20.0f;
constexpr CRect kOverlaySource = {0, 0, 320, 240};

// Sound identifiers: the splash first, then the pour buffers.
constexpr int kSplashSound = 0;
constexpr int kFirstPourSound = 1;
constexpr int kSoundCount = kFirstPourSound + CWaterSurface::kPourBuffers;
// A new pour starts on the next buffer after this many frames of hits.
constexpr int kPourGap = 10;
// Once the hits stop the pouring fades a decibel a frame until it cannot be heard.
constexpr int kPourFadeStep = 100;
constexpr int kSilent = -10000;
constexpr int kFullVolume = 0;
// After a splash, a touch sounds again once this many frames have passed without one.
constexpr int kTouchGap = 10;

}  // namespace

CWaterSurface::~CWaterSurface() {
	ReleaseGimmickSounds(this);
	// The float belongs to the stage's list, which destroys it.
	m_pSubGimmick = nullptr;
}

CObject* CWaterSurface::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	m_pCamera = services.m_pCamera;
	m_pSprites = services.m_pSprites;

	CGimmickBase* floating = ReadSubGimmickHeader(block, kFloatClass);

	CTextureManager* textures = services.m_pTextures;
	m_pSurfaceTex = textures->GetTextureEx(block.Picture(), kSurfaceTexSize, kSurfaceTexSize, 0);
	m_pOverlayTex = textures->GetTextureEx(block.Picture(), kOverlayTexSize, kOverlayTexSize, 0);
	m_vExtent = block.Vector();
	m_fStep = kLevelStep;
	m_fLevel = block.Number();
	block.Vector();
	block.Vector();

	m_pMesh = services.m_pMeshes->GetMesh(block.Mesh());
	const CPlacement place = ReadPlacement(block);
	m_vPos = place.m_vPos;
	PlaceObject(this, place);

	m_pSoundName.clear();
	m_pSoundName.push_back(block.Sound());
	m_pSoundName.push_back(block.Sound());
	CSoundPort* sound = m_pSound;
	m_pSoundID.assign(kSoundCount, -1);
	for (int i = 0; i < kSoundCount; ++i) {
		const std::string& name = m_pSoundName[i == kSplashSound ? 0 : 1];
		m_pSoundID[i] = sound->LoadSound(name);
		if (m_pSoundID[i] == -1 && i <= kFirstPourSound) m_pConsole->Printf("SoundLoadMiss_CWaterSurface\n");
		PrimeSound(sound, m_pSoundID[i], SOUND_ONCE, m_vPos);
	}
	m_nPourVolume = kSilent;
	block.Skip();

	block.SubBlock();
	if (floating) {
		LoadSubGimmick(floating, kFloatClass, services, load, nullptr);
		if (load.m_pList) {
			AddToObjectList(load.m_pList, floating);
			m_pSubGimmick = floating;
		} else {
			// Without a list nobody would own it: its block is read and it goes.
			delete floating;
		}
	}
	return this;
}

void CWaterSurface::Update() {
	ReactToHits();

	if (m_bFirstUpdate) {
		if (m_pSubGimmick) m_fFloatBase = m_pSubGimmick->m_matWorld._42;
		m_bFirstUpdate = 0;
	}
	++m_nWaveFrame;
	m_fWave = std::sin(static_cast<float>(m_nWaveFrame) * kDegToRad) / kWaveDivisor;
	if (m_fLevel < kShallowLevel && m_fLevel > m_fWave) m_fWave = m_fLevel;

	++m_nScrollFrame;
	m_fSway = std::sin(static_cast<float>(m_nScrollFrame) / kSwayPeriodFrames);
	// The picture repeats every whole unit: keeping the offset below one keeps it moving in a long session.
	m_fScroll += kScrollStep;
	if (m_fScroll >= 1.0f) m_fScroll -= 1.0f;

	m_bCameraUnder = 0;
	if (m_pCamera) {
		const CVector3& target = m_pCamera->m_vTarget;
		CVector3 back;
		GetCameraAxis(&back, m_pCamera, "xyz", 'z');
		const float eye = target.y + back.y * m_pCamera->m_fDistance;
		const bool insideX = m_vPos.x - m_vExtent.x < target.x && target.x < m_vPos.x + m_vExtent.x;
		const bool insideZ = m_vPos.z - m_vExtent.z < target.z && target.z < m_vPos.z + m_vExtent.z;
		if (insideX && insideZ && eye < m_vPos.y + m_fLevel + m_fWave) m_bCameraUnder = 1;
	}

	FollowLevel();
	PlaceSurface();
}

void CWaterSurface::ReactToHits() {
	CSoundPort* sound = m_pSound;
	if (m_bHit && m_nHitKind == HIT_WATER) {
		m_fLevel = std::min(m_fLevel + m_fStep, m_vExtent.y);
		if (m_nPourWait == 0 || m_nPourWait > kPourGap) {
			const int id = m_pSoundID[kFirstPourSound + m_nPourNext];
			sound->SetVolume(id, kFullVolume);
			sound->Play(id, SOUND_ONCE, m_vHitPos);
			m_bPourStarted[m_nPourNext] = 1;
			m_nPourNext = (m_nPourNext + 1) % kPourBuffers;
			m_nPourWait = 0;
		}
		++m_nPourWait;
		m_nPourVolume = kFullVolume;
	} else {
		FadePouring();
	}

	const bool touched = m_bHit && m_nHitKind == HIT_TOUCH;
	if (touched && m_nTouchWait == 0) {
		sound->Play(m_pSoundID[kSplashSound], SOUND_ONCE, m_vHitPos);
		m_nTouchWait = 1;
	}
	// Water hits keep the counter from clearing: the touch after them stays silent.
	if (!touched && m_nHitKind != HIT_WATER && m_nTouchWait > kTouchGap) m_nTouchWait = 0;
	m_bHit = 0;
	if (m_nTouchWait > 0) ++m_nTouchWait;
}

// Pours still running play on ever quieter until they cannot be heard, then all stop. Only the buffers a
// hit started are played on: one never started would begin from its start, a new pour in the fade.
void CWaterSurface::FadePouring() {
	CSoundPort* sound = m_pSound;
	m_nPourVolume -= kPourFadeStep;
	m_nPourWait = 0;
	if (m_nPourVolume > kSilent) {
		for (int i = 0; i < kPourBuffers; ++i) {
			if (!m_bPourStarted[i]) continue;
			const int id = m_pSoundID[kFirstPourSound + i];
			sound->SetVolume(id, m_nPourVolume);
			sound->Play(id, SOUND_CONTINUE, CVector3());
		}
		return;
	}
	m_nPourVolume = kSilent;
	for (int i = 0; i < kPourBuffers; ++i) {
		sound->Stop(m_pSoundID[kFirstPourSound + i]);
		m_bPourStarted[i] = 0;
	}
}

// The float climbs a step a frame towards the level and bobs on it; resting above the water it stays.
void CWaterSurface::FollowLevel() {
	if (!m_pSubGimmick) return;
	const float level = m_vPos.y + m_fLevel;
	if (!(m_fFloatBase < level)) return;
	if (m_fFloatBase + m_fFloatRise < level) m_fFloatRise += m_fStep;
	else m_fFloatRise = level - m_fFloatBase;
	m_fBob = std::sin(static_cast<float>(m_nBobFrame) * kDegToRad) / kBobDivisor;
	++m_nBobFrame;
	m_pSubGimmick->m_matWorld._42 = std::max(m_fFloatBase + m_fFloatRise + m_fBob, m_fFloatBase);
}

void CWaterSurface::PlaceSurface() {
	const float hx = m_vExtent.x * 0.5f;
	const float hz = m_vExtent.z * 0.5f;
	const float h = m_vPos.y + m_fLevel;
	const float corners[4][4] = {
	    {-hx, hz, 0.0f, 0.0f},
	    {hx, hz, 1.0f, 0.0f},
	    {hx, -hz, 1.0f, 1.0f},
	    {-hx, -hz, 0.0f, 1.0f},
	};
	for (int i = 0; i < 4; ++i) {
		CVertex& v = m_Surface.m_Vertices[i];
		v.x = corners[i][0];
		v.y = h;
		v.z = corners[i][1];
		v.color = kSurfaceColor;
		v.u = m_fSway + corners[i][2];
		v.v = m_fScroll + corners[i][3];
	}
}

void CWaterSurface::Draw(CDevice* device) {
	// The surface's texture stays set on stage 0 for whatever draws next.
	if (device) device->SetTexture(0, m_pSurfaceTex);
	m_Surface.m_matWorld = MatrixTranslation(m_vPos.x, m_fWave, m_vPos.z);
	m_Surface.m_pTexture = m_pSurfaceTex;
	CSpriteManager* sprites = m_pSprites;
	if (!sprites) return;
	sprites->AddBillboard(&m_Surface);
	if (m_bCameraUnder) {
		sprites->AddSprite(m_pOverlayTex, MatrixScaling(kOverlayScaleX, kOverlayScaleY, 1.0f), kOverlaySource,
		                   CVector3());
	}
}
