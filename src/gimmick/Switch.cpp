#include "gimmick/Switch.h"

#include <sstream>
#include <string>

#include "data/BlockReader.h"
#include "data/TextReader.h"
#include "gimmick/GimmickKit.h"
#include "platform/Console.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"

namespace {

enum ESwitchType : int {
	SWITCH_LEVER = 0,
	SWITCH_BUTTON = 1,
};

constexpr float kLeverStep = 1.5f;       // degrees a frame
constexpr float kButtonHitScale = 0.5f;  // the button's collision mesh is modelled at twice its size
constexpr size_t kSwitchSound = 0;
// A pressed button's top lights up green, so that it reads as done from anywhere it is seen (a button
// of press depth 0, which never moves, such as a seal set in the floor, keeps its look).
constexpr CColorValue kPressedColour{0.3f, 0.9f, 0.45f, 1.0f};
constexpr CColorValue kPressedGlow{0.12f, 0.5f, 0.24f, 1.0f};

// The signed axis that a touch's direction leans along most: up or down first, then x or z (z on a tie).
CVector3 TouchAxis(const CVector3& d) {
	if (d.y != 0.0f) return CVector3(0.0f, d.y > 0.0f ? 1.0f : -1.0f, 0.0f);
	if (d.x * d.x > d.z * d.z) return CVector3(d.x > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
	return CVector3(0.0f, 0.0f, d.z >= 0.0f ? 1.0f : -1.0f);
}

bool SameVector(const CVector3& a, const CVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

CSwitch::~CSwitch() { ReleaseGimmickSounds(this); }

CVector3 CSwitch::GetPosition() const { return PositionOf(m_matWorld); }

int CSwitch::CheckPress() {
	if (!m_bHit || m_bOn || m_nHitKind != HIT_TOUCH) return 0;
	if (SameVector(m_vPressDir, CVector3())) {
		m_bOn = 1;
		return 1;
	}
	if (SameVector(TouchAxis(m_vHitDir), m_vPressDir)) {
		m_bOn = 1;
		return 1;
	}
	m_bHit = 0;
	m_nHitKind = 0;
	return 0;
}

void CSwitch::PlaceLever(const CPlacement& place) {
	PlaceObject(this, place);
	const CVector3 unit(1.0f, 1.0f, 1.0f);
	const CVector3& rotation = place.m_vRot;
	BuildWorldMatrix(&m_matBase, place.m_vPos, rotation, unit);
	BuildWorldMatrix(&m_matMoving, place.m_vPos, CVector3(rotation.x + m_fAngle, rotation.y, rotation.z), unit);
}

void CSwitch::PlaceButton(const CPlacement& place) {
	m_fBoundSize = BoundSizeFor(m_pMesh, place.m_vScale);
	CMatrix placed = PlacementMatrix(place);
	m_matBase = placed;
	placed._42 -= 2.0f * m_fPressDepth;
	m_matMoving = placed;
	m_matWorld = MatrixScaling(kButtonHitScale, kButtonHitScale, kButtonHitScale) * placed;
}

void CSwitch::Fire(size_t fireSound) {
	*m_pTarget = 1;
	m_pTarget = nullptr;
	if (fireSound < m_pSoundID.size()) m_pSound->Play(m_pSoundID[fireSound], SOUND_ONCE, GetPosition());
}

void CSwitch::StepLever(size_t fireSound) {
	if (!m_bOn || !m_bHit) return;
	if (m_fAngle < m_fEndAngle) {
		m_fAngle += kLeverStep;
		if (m_fAngle > m_fEndAngle) m_fAngle = m_fEndAngle;
		// The arm turns a whole step, also on the last one that the angle was held back in.
		PreRotate(&m_matMoving, kLeverStep, 0.0f, 0.0f);
		return;
	}
	if (!m_pTarget) return;
	Fire(fireSound);
	std::ostringstream line;
	line << "m_pSoundID=" << static_cast<const void*>(m_pSoundID.data())
	     << ":*m_pSoundID=" << (m_pSoundID.empty() ? -1 : m_pSoundID[0]) << "\n";
	m_pConsole->Write(line.str());
}

void CSwitch::StepButton() {
	if (!m_bOn || !m_bHit) return;
	m_matMoving._42 = m_matBase._42 - m_fPressDepth;
	if (m_pTarget) Fire(kSwitchSound);
}

void CSwitch::Update() {
	CheckPress();
	if (m_nSwitchType == SWITCH_LEVER) StepLever(kSwitchSound);
	if (m_nSwitchType == SWITCH_BUTTON) StepButton();
}

void CSwitch::Draw(CDevice* device) {
	if (!m_bVisible || !device) return;
	device->SetTransform(TS_WORLD, m_matMoving);
	if (m_nSwitchType == SWITCH_BUTTON && m_bOn && m_fPressDepth != 0.0f)
		DrawMeshRecoloured(m_pMovingMesh, device, kPressedColour, kPressedGlow);
	else DrawMesh(m_pMovingMesh, device);
	device->SetTransform(TS_WORLD, m_matBase);
	DrawMesh(m_pBaseMesh, device);
}

CObject* CSwitch::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	SubscribeToLink(load.m_pList, this, &m_pTarget, load.m_pLinkSlot);

	m_nSwitchType = block.Choice();
	m_vPressDir = block.Vector();
	CMeshManager* meshes = services.m_pMeshes;
	m_pMovingMesh = meshes->GetMesh(block.Mesh());
	m_pBaseMesh = meshes->GetMesh(block.Mesh());
	m_pMesh = meshes->GetMesh(block.Mesh());
	if (m_nSwitchType == SWITCH_LEVER) {
		m_fAngle = block.Number();
		m_fEndAngle = block.Number();
		PlaceLever(ReadPlacement(block));
	} else if (m_nSwitchType == SWITCH_BUTTON) {
		m_fPressDepth = block.Number();
		PlaceButton(ReadPlacement(block));
	} else {
		// Such a block has no placement: the next value is taken as its sound.
		m_pConsole->Note(
		    "%s: CSwitch{ of type %d is neither a lever (0) nor a button (1): it reads no placement, "
		    "stands at the origin, turns on when touched and never moves or fires\n",
		    block.Reader().FileName().c_str(), m_nSwitchType);
	}

	m_pSoundName.assign(1, block.Sound());
	m_pSoundID.assign(1, LoadPrimedSound(services, m_pSoundName[0], SOUND_ONCE, GetPosition(), "SwitchSoundLoadMiss"));
	return this;
}
