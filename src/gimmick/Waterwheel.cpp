#include "gimmick/Waterwheel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/BlockReader.h"
#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "gimmick/MoveObject.h"
#include "platform/Device.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

const char kMoverClass[] = "CMoveObject";
// Each water hit adds a ninetieth of a degree per update to the speed, which stays within three.
constexpr float kPushPerHit = 1.0f / 90.0f;
constexpr float kTopSpeed = 3.0f;
// Unpushed with a positive turn, the wheel is pulled back by a hundredth of a degree per update each update.
constexpr float kPullBack = 0.01f;
// Every turning step loses this much speed; below the threshold the wheel stands.
constexpr float kFriction = 0.0005f;
constexpr float kStandstill = 0.001f;
// The wheel creaks only above this speed.
constexpr float kCreakSpeed = 0.5f;
// Drive modes of the mover: ask its state, or tell it the wheel turns.
constexpr int kDriveAsk = 0;
constexpr int kDriveTurning = 1;
constexpr int kMoverEnded = -1;

}  // namespace

CWaterwheel::~CWaterwheel() { ReleaseGimmickSounds(this); }

CObject* CWaterwheel::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	const std::string subClass = block.OptionalHeader();
	m_nDir = block.Integer() > 0 ? 1 : -1;
	m_bOn = block.Integer();

	CMeshManager* meshes = services.m_pMeshes;
	m_pWheelMesh = meshes->GetMesh(block.Mesh());
	m_pMesh = meshes->GetMesh(block.Mesh());
	const CPlacement place = ReadPlacement(block);
	m_vPos = place.m_vPos;
	m_vRot = place.m_vRot;
	m_vScale = place.m_vScale;
	PlaceObject(this, place);

	const std::string sound = block.SoundOrNone();
	m_pSoundName.assign(1, sound);
	m_pSoundID.assign(1, sound.empty() ? -1 : LoadPrimedSound(services, sound, SOUND_ONCE, m_vPos));

	if (block.Publish()) load.m_pLinkSlot = &m_bOn;
	if (block.Sub1() && subClass == kMoverClass) AttachMover(services, load);
	return this;
}

// The mover is made only when its block follows: a header without one leaves nothing half made.
void CWaterwheel::AttachMover(const CServices& services, const CLoadContext& load) {
	const SGimmickClass* entry = FindGimmickClass(SubGimmickClasses(), kMoverClass);
	CGimmickBase* created = entry && entry->m_pCreate ? entry->m_pCreate() : nullptr;
	CMoveObject* mover = dynamic_cast<CMoveObject*>(created);
	if (!mover) {
		delete created;
		return;
	}
	LoadSubGimmick(mover, kMoverClass, services, load, nullptr);
	// Without a list nobody would own it: its block is read and it goes.
	if (!load.m_pList) {
		delete mover;
		return;
	}
	mover->m_pLevel = &m_fTurned;
	AddToObjectList(load.m_pList, mover);
	m_pSubGimmick = mover;
}

void CWaterwheel::Update() {
	if (!m_bOn) return;
	CSoundPort* sound = m_pSound;

	if (m_bHit && m_nHitKind == HIT_WATER) {
		// Which side of the axle the water struck, in the wheel's frame before any turning or roll.
		CMatrix unturned;
		BuildWorldMatrix(&unturned, m_vPos, CVector3(m_vRot.x, m_vRot.y, 0.0f), m_vScale);
		const CVector3 local = Vec3TransformCoord(m_vHitPos, MatrixInverse(unturned));
		int push = m_vHitDir.z > 0.0f ? 1 : -1;
		if (local.x < 0.0f) push = -push;
		// Below its start the wheel refuses to be pushed further back: it stops dead instead.
		if (push != m_nDir && m_fTurned < 0.0f) {
			m_fSpeed = 0.0f;
			push = 0;
		}
		m_fSpeed = std::clamp(m_fSpeed + static_cast<float>(push) * kPushPerHit, -kTopSpeed, kTopSpeed);
		m_bHit = 0;
	} else if (m_fTurned > 0.0f) {
		m_fSpeed -= static_cast<float>(m_nDir) * kPullBack;
	} else {
		m_fSpeed = 0.0f;
		sound->Stop(SoundID());
	}

	if (m_fSpeed == 0.0f) {
		if (m_pSubGimmick) m_pSubGimmick->Drive(kDriveAsk, 0.0f);
		return;
	}
	Turn();
	// The mover has reached its end: the wheel stands for good, and a standing wheel does not creak.
	if (!m_bOn) {
		sound->Stop(SoundID());
		return;
	}
	if (std::fabs(m_fSpeed) > kCreakSpeed) sound->Play(SoundID(), SOUND_CONTINUE_LOOP, m_vPos);
	else sound->Stop(SoundID());
}

float CWaterwheel::Turn() {
	const float amount = std::fabs(m_fSpeed);
	const float forward = m_fSpeed > 0.0f ? 1.0f : -1.0f;
	PreRotate(&m_matWorld, 0.0f, 0.0f, forward * amount);
	m_fSpeed -= forward * kFriction;
	m_fTurned += forward * static_cast<float>(m_nDir) * amount;
	if (-kStandstill < m_fSpeed && m_fSpeed < kStandstill) m_fSpeed = 0.0f;

	if (m_pSubGimmick) {
		if (m_fSpeed == 0.0f) m_pSubGimmick->Drive(kDriveAsk, 0.0f);
		else if (m_pSubGimmick->Drive(kDriveTurning, m_fTurned) == kMoverEnded) m_bOn = 0;
	}
	return m_fTurned;
}

void CWaterwheel::Draw(CDevice* device) {
	if (!device) return;
	device->SetTransform(TS_WORLD, m_matWorld);
	DrawMesh(m_pWheelMesh, device);
}
