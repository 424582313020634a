#include "gimmick/MoveObject.h"

#include <cmath>
#include <string>

#include "data/BlockReader.h"
#include "gimmick/GimmickKit.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

// A level source counts in hundredths of a unit of height.
constexpr float kLevelPerUnit = 100.0f;
// A state above this in the block is read as free.
constexpr int kHighestState = CMoveObject::MOVE_LEVEL_SOUND;
// A mover at rest this many frames has stopped: a wheel that slows and turns back does not sound twice.
constexpr int kRestFrames = 8;

// A direction that cannot be normalised (zero, or not a number) gives no direction at all.
CVector3 SlideDirection(const CVector3& v) {
	const CVector3 unit = Vec3Normalize(v);
	if (!std::isfinite(unit.x) || !std::isfinite(unit.y) || !std::isfinite(unit.z)) return CVector3();
	return unit;
}

bool IsZero(const CVector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

CMoveObject::~CMoveObject() { ReleaseGimmickSounds(this); }

CObject* CMoveObject::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	m_nMoveState = block.Integer();
	if (m_nMoveState > kHighestState) m_nMoveState = MOVE_FREE;
	m_vSlideDir = SlideDirection(block.Vector());
	m_fSpeed = block.Number();
	m_fDistance = block.Number();
	CMeshManager* meshes = services.m_pMeshes;
	m_pMesh = meshes->GetMesh(block.Mesh());
	PlaceObject(this, ReadPlacement(block));
	m_matStart = m_matWorld;

	m_pSoundName.assign(1, block.Sound());
	m_pSoundID.assign(1, LoadPrimedSound(services, m_pSoundName[0], SOUND_ONCE, PositionOf(m_matWorld)));

	const std::string drawMesh = block.OptionalMesh();
	if (!drawMesh.empty()) m_pDrawMesh = meshes->GetMesh(drawMesh);
	if (block.Publish()) load.m_pLinkSlot = &m_bOn;
	return this;
}

int CMoveObject::Drive(int mode, float amount) {
	(void)amount;
	if (mode == DRIVE_START) m_nMoveState = MOVE_STARTED;
	if (m_nMoveState == MOVE_REPORTS_END && m_fTravelled > m_fDistance) {
		m_nMoveState = MOVE_FINISHED;
		if (!m_pSoundID.empty()) m_pSound->Play(m_pSoundID[0], SOUND_ONCE, PositionOf(m_matWorld));
		// The end has sounded: coming to rest there does not sound again.
		m_bMoving = false;
	}
	return m_nMoveState;
}

void CMoveObject::SoundMovement(bool moved) {
	if (m_nMoveState == MOVE_LEVEL_SOUND && m_pLevel) return;
	if (moved) m_nStillFrames = 0;
	else if (m_nStillFrames < kRestFrames) ++m_nStillFrames;
	const bool starts = moved && !m_bMoving;
	const bool stops = m_bMoving && m_nStillFrames >= kRestFrames;
	if (starts) m_bMoving = true;
	if (stops) m_bMoving = false;
	if ((starts || stops) && !m_pSoundID.empty()) m_pSound->Play(m_pSoundID[0], SOUND_ONCE, PositionOf(m_matWorld));
}

void CMoveObject::Update() {
	if (m_nMoveState == MOVE_STARTED) m_nMoveState = MOVE_FREE;

	bool moved = false;
	if (m_bOn && m_fTravelled < m_fDistance && !IsZero(m_vSlideDir)) {
		const float next = m_fTravelled + m_fSpeed;
		// The last step moves by its overshoot past the end, not by what remained: stages are laid out on it.
		const float step = next < m_fDistance ? m_fSpeed : next - m_fDistance;
		const CVector3 move = step * m_vSlideDir;
		PreTranslate(&m_matWorld, move.x, move.y, move.z);
		m_fTravelled = next;
		moved = step != 0.0f;
	}

	if (!m_pLevel) {
		SoundMovement(moved);
		return;
	}
	m_matWorld = m_matStart;
	float height = *m_pLevel / kLevelPerUnit;
	if (height > m_fDistance) {
		height = m_fDistance;
		m_fTravelled = m_fDistance + 1.0f;
	} else if (height < 0.0f) {
		height = 0.0f;
	}
	if (m_nMoveState == MOVE_LEVEL_SOUND && !m_pSoundID.empty()) {
		CSoundPort* sound = m_pSound;
		if (height == 0.0f || height == m_fDistance) {
			sound->Stop(m_pSoundID[0]);
		} else {
			sound->Play(m_pSoundID[0], SOUND_CONTINUE_LOOP, PositionOf(m_matWorld));
		}
	}
	PreTranslate(&m_matWorld, 0.0f, height, 0.0f);
	SoundMovement(moved || height != m_fLastHeight);
	m_fLastHeight = height;
}
