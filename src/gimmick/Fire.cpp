/*
 * Runs a fire that burns from its construction until water puts it out. ReceiveHit and
 * UpdateWithPlayer record touches and the player's position between updates; Update consumes them,
 * settles the strength and derives the flame's height from it. The m_bOn flag gates drawing,
 * regrowth, the hiss and the recoil, and nothing here raises it again once the fire is out.
 * LoadBlock has to come before the first Update, because it fills the sound identifiers and the
 * flame's size.
 */
#include "gimmick/Fire.h"

#include "base/Random.h"
#include "data/BlockReader.h"
#include "gimmick/Flame.h"
#include "gimmick/GimmickKit.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"
#include "resource/TextureManager.h"
#include "view/Camera.h"

namespace {

constexpr float kFullStrength = 100.0f;
constexpr float kDropDamage = 1.0f;
constexpr float kRegrowthPerFrame = 0.5f;
constexpr int kCalmBeforeRegrowth = 120;  // frames: two seconds without a drop
constexpr float kSoundRange = 50.0f;

constexpr uint32_t kFlameColor = 0xC8FFFFFF;  // white at alpha 200: the flame shows a little of what is behind
constexpr float kWidthFactor = 2.0f;          // the block's half-width and height are a half and a quarter
constexpr float kHeightFactor = 4.0f;

// 1 plus a spread in [-0.25, 0.25): no two fires of one block look alike.
float SizeSpread(CRandom* random) { return 1.0f + static_cast<float>((random->Next() % 5000) - 2500) / 10000.0f; }
// A shift in [-0.10, 0.09] units.
float PlaceJitter(CRandom* random) { return static_cast<float>((random->Next() % 20) - 10) / 100.0f; }

}  // namespace

CFire::CFire() : m_fStrength(kFullStrength) { m_bOn = 1; }

CFire::~CFire() { ReleaseGimmickSounds(this); }

void CFire::AdvanceAnimation() {
	m_nAnimFrame = NextFlameFrame(m_nAnimFrame);
	float u0 = 0.0f, v0 = 0.0f;
	FlameCellCorner(m_nAnimFrame, &u0, &v0);
	// The corners run top left, top right, bottom right, bottom left, the same order as in
	// SetFlameShape, so that the picture and the quad line up.
	const float u[4] = {u0, u0 + kFlameCellSpan, u0 + kFlameCellSpan, u0};
	const float v[4] = {v0, v0, v0 + kFlameCellSpan, v0 + kFlameCellSpan};
	for (int i = 0; i < 4; ++i) {
		m_Flame.m_Vertices[i].u = u[i];
		m_Flame.m_Vertices[i].v = v[i];
	}
}

// The quad stands on the fire's position and rises `height` above it.
void CFire::SetFlameShape(float height) {
	const float w = m_fFlameHalfWidth;
	const float corners[4][2] = {{-w, height}, {w, height}, {w, 0.0f}, {-w, 0.0f}};
	for (int i = 0; i < 4; ++i) {
		m_Flame.m_Vertices[i].x = corners[i][0];
		m_Flame.m_Vertices[i].y = corners[i][1];
		m_Flame.m_Vertices[i].z = 0.0f;
	}
}

void CFire::TakeWaterOrRecover() {
	if (m_bHit && m_nHitKind == HIT_WATER) {
		m_fStrength -= kDropDamage;
		// Strictly below zero: 100 drops in a row from full strength leave 0 and a fire still on,
		// and the next drop puts it out.
		if (m_fStrength < 0.0f) {
			m_fStrength = 0.0f;
			m_bCollide = 0;
			m_bProximitySound = 0;
			m_bOn = 0;
		}
		m_bHit = 0;
		m_nCalmFrames = 0;
		return;
	}
	// Counting stops once the fire may grow: a fire left burning for a year must not overflow.
	if (m_nCalmFrames <= kCalmBeforeRegrowth) ++m_nCalmFrames;
	// Growth starts at the 121st update without a drop; from 0 it then takes 200 updates to reach
	// 100.
	if (m_nCalmFrames > kCalmBeforeRegrowth && m_bOn) {
		m_fStrength += kRegrowthPerFrame;
		if (m_fStrength > kFullStrength) m_fStrength = kFullStrength;
	}
}

void CFire::HissAtTouch() {
	// Counts down on updates without a touch too, so the gap is measured in frames.
	if (m_nHissWait > 0) --m_nHissWait;
	if (!m_bTouched) return;
	// Heard once for the touch (the player throws itself back, see TouchRecoil); the touch itself stays
	// recorded.
	m_bTouched = 0;
	CVector3 apart = m_vPlayerPos - PositionOf(m_matWorld);
	apart.y = 0.0f;
	if (!m_bOn || m_nHissWait > 0 || Vec3Length(apart) > kHissReach) return;
	m_pSound->Play(m_pSoundID[SOUND_HISS], SOUND_ONCE, PositionOf(m_matWorld));
	m_nHissWait = kHissGap;
}

void CFire::ReceiveHit(int kind, CVector3 point, CVector3 direction) {
	CGimmickBase::ReceiveHit(kind, point, direction);
	if (kind == HIT_TOUCH) m_bTouched = 1;
}

void CFire::Update() {
	m_matFlame = FlameFacing(m_pCamera, PositionOf(m_matWorld));
	AdvanceAnimation();
	HissAtTouch();
	TakeWaterOrRecover();
	// Comes last so that the height follows this frame's drop or regrowth: strength 50 gives half
	// of m_fFlameHeight, with the width unchanged.
	SetFlameShape(m_fStrength / kFullStrength * m_fFlameHeight);
}

void CFire::UpdateWithPlayer(CVector3 playerPos) {
	m_vPlayerPos = playerPos;
	// Before loading there is no identifier to play or stop.
	if (m_pSoundID.empty()) return;
	const CVector3 position = PositionOf(m_matWorld);
	CSoundPort* sound = m_pSound;
	if (m_bProximitySound && Vec3Length(playerPos - position) < m_fProximityRange) {
		sound->Play(m_pSoundID[0], SOUND_CONTINUE_LOOP, position);
	} else {
		sound->Stop(m_pSoundID[0]);
	}
}

void CFire::Draw(CDevice* device) {
	(void)device;
	if (!m_bOn || !m_pSprites) return;
	m_Flame.m_matWorld = m_matFlame;
	m_pSprites->AddBillboard(&m_Flame);
}

CObject* CFire::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	(void)load;
	m_pCamera = services.m_pCamera;
	m_pSprites = services.m_pSprites;
	m_pFlameTex = services.m_pTextures->GetTextureEx(block.Picture(), kFlameSheetSize, kFlameSheetSize, 0);
	m_fFlameHalfWidth = block.Number();
	m_fFlameHeight = block.Number();

	CRandom* random = services.m_pRandom;
	// The start frame, width, height, x and z take one draw each from the generator, in that
	// order; another order or number of draws changes what each later draw yields.
	m_nAnimFrame = StartFlameFrame(random);
	// A block value of 0.5 becomes a half-width from 0.75 to just under 1.25.
	m_fFlameHalfWidth *= kWidthFactor * SizeSpread(random);
	m_fFlameHeight *= kHeightFactor * SizeSpread(random);
	SetFlameShape(m_fFlameHeight);
	for (CVertex& vertex : m_Flame.m_Vertices) vertex.color = kFlameColor;
	m_Flame.m_pTexture = m_pFlameTex;
	// Gives the quad its texture coordinates before the first Draw; it also moves one frame past
	// the one picked above.
	AdvanceAnimation();

	m_pMesh = services.m_pMeshes->GetMesh(block.Mesh());
	CPlacement place = ReadPlacement(block);
	// Shifted before the object is placed, so that the mesh and both sounds share the shifted
	// position.
	place.m_vPos.x += PlaceJitter(random);
	place.m_vPos.z += PlaceJitter(random);
	PlaceObject(this, place);
	m_bBlocksView = 0;

	m_pSoundName = {block.Sound(), kHissSound};
	m_fProximityRange = kSoundRange;
	m_bProximitySound = 1;
	// Same order as ESound, whose values index both lists.
	m_pSoundID = {LoadPrimedSound(services, m_pSoundName[SOUND_CRACKLE], SOUND_LOOP, place.m_vPos, "FireSoundLoadMiss"),
	              LoadPrimedSound(services, m_pSoundName[SOUND_HISS], SOUND_ONCE, place.m_vPos)};
	return this;
}
