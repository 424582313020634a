#include "player/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/SettingsFile.h"
#include "data/TextReader.h"
#include "data/Values.h"
#include "object/Collision.h"
#include "platform/Console.h"
#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "resource/MeshManager.h"
#include "resource/SoundPort.h"
#include "resource/TextureManager.h"
#include "view/Camera.h"
#include "view/Graphics.h"

namespace {

const char* const kPlayerFile = "Data/Player.txt";
constexpr float kArmPivot = 0.3388f;
constexpr float kBobDivisor = 300.0f;
constexpr float kArrowTurn = 2.0f;
constexpr float kPercent = 100.0f;
constexpr float kAimPitchLimit = 30.0f;
constexpr float kCameraLagLimit = 10.0f;
constexpr float kCameraCatchUp = 0.8f;
constexpr int kCursorMargin = 10;
// The eye stays this far behind its target when nothing is in the way.
constexpr float kCameraDistance = 3.0f;
// The room the eye keeps from any surface: more than the reach of the near plane's corners round it.
constexpr float kCameraRoom = 0.25f;
// How far the eye comes in towards the target at a time while something is too near it.
constexpr float kCameraStepIn = 0.1f;
// A face met from behind nearer than this bounds something the eye is in (walls, posts and floors are no
// thicker); farther off it is the back of a sheet the eye looks past.
constexpr float kInsideReach = 1.5f;
// A full push of the look stick, when Player.txt does not say: half as fast
// again as the arrow keys, a half turn in a second.
constexpr float kDefaultPadLookSpeed = 3.0f;
constexpr float kFootRay = 0.8f;
// Rays round the body's middle that keep it off the walls after a step.
constexpr int kClearanceRays = 12;
// Pushes out of an overlap before the step is given up.
constexpr int kWallPushes = 3;
constexpr float kTwoPi = 6.28318531f;
constexpr float kStandSlack = 0.05f;
constexpr float kFastFall = 0.1f;
constexpr float kFarAway = 256.0f;
constexpr int kShotSoundGap = 10;
// A shot starts at its file's level in the mix (Data/Sound.txt), and fades from there when the key is let go.
constexpr int kShotVolume = 0;
constexpr int kShotFadeStep = 100;
constexpr int kSilent = -10000;
constexpr int kRaysTested = 5;    // counts 0..5 are tested
constexpr int kRaysSkipped = 10;  // counts 6..9 are skipped, 10 starts again
// Thrown back by what throws back (a burning fire) when the player walks this close to it beyond the wall
// radius; each frame a quarter of the way that is left, at least a twentieth of a unit.
constexpr float kRecoilReach = 0.2f;
constexpr float kRecoilShare = 0.25f;
constexpr float kRecoilLeast = 0.05f;
// A "Sound{" list that never reaches "}end" still ends here.
constexpr int kSoundListLimit = 1024;

const CVector3 kDown(0.0f, -1.0f, 0.0f);
const CVector3 kUp(0.0f, 1.0f, 0.0f);

float ReadFloatAt(CTextReader& reader, const char* keyword) {
	return FloatFromToken(reader.ReadValueAt(kPlayerFile, keyword));
}

CVector3 ReadVectorAt(CTextReader& reader, const char* keyword) {
	reader.Find(kPlayerFile, keyword);
	const CVector3 v = reader.ReadVector();
	reader.Close();
	return v;
}

CMatrix YawMatrix(float yawDegrees) { return MatrixRotationYawPitchRoll(yawDegrees * kDegToRad, 0.0f, 0.0f); }

// Whether the eye may stand here, looking along the camera's axes: inside nothing (a face met from behind
// close by), no surface nearer than its room on the side it looks to (what stands right behind it is never
// drawn), and nothing between it and the near plane's corners, so that the frame cuts no thin post open. It
// looks along the world's axes and the level diagonals, so that a post's corner between two of them is seen.
bool RoomForTheEye(const CObjectList* objects, const CVector3& eye, const CVector3 axes[3]) {
	constexpr float kD = 0.70710678f;
	constexpr float kBehind = -0.3f;
	const CVector3& forward = axes[2];
	const CVector3 probes[] = {{1, 0, 0},  {-1, 0, 0},  {0, 0, 1},    {0, 0, -1},   {0, 1, 0},
	                           {0, -1, 0}, {kD, 0, kD}, {kD, 0, -kD}, {-kD, 0, kD}, {-kD, 0, -kD}};
	for (const CVector3& probe : probes) {
		CVector3 normal;
		const float t = RayNearestViewHit(objects, &eye, &probe, kInsideReach, nullptr, &normal);
		if (t == 0.0f) continue;
		if (Vec3Dot(normal, probe) > 0.0f) return false;
		if (t < kCameraRoom && Vec3Dot(probe, forward) > kBehind) return false;
	}
	// The near plane's corners, with a margin: 45 degrees high, 4:3 wide.
	const float reach = 2.0f * kNearPlane, high = reach * 0.41421356f, wide = high * 4.0f / 3.0f;
	for (const float sx : {-1.0f, 1.0f}) {
		for (const float sy : {-1.0f, 1.0f}) {
			const CVector3 corner = forward * reach + axes[0] * (sx * wide) + axes[1] * (sy * high);
			const float length = Vec3Length(corner);
			const CVector3 dir = corner / length;
			if (RayNearestViewHit(objects, &eye, &dir, length, nullptr, nullptr) != 0.0f) return false;
		}
	}
	return true;
}

}  // namespace

CPlayer::CPlayer(const CServices& services) : m_Services(services) { Reset(); }

CPlayer::~CPlayer() = default;

void CPlayer::Reset() {
	m_pCamera = nullptr;
	m_pObjects = nullptr;
	m_ptCursor = CPoint();
	m_pWaterMesh = m_pBodyMesh = m_pArmMesh = m_pLegMesh = nullptr;
	m_matWorld = MatrixIdentity();
	m_vPos = CVector3(10.0f, 10.0f, 10.0f);
	m_vAim = CVector3(0.0f, 0.0f, 1.0f);
	m_vCamAngle = CVector3();
	m_fVelY = m_fJumpPower = m_fGravity = m_fMovePower = 0.0f;
	m_fMouseAng = 1.0f;
	m_fPadLookSpeed = kDefaultPadLookSpeed;
	m_nBob = 0;
	m_nBobLimit = 15;
	m_nBobStep = 1;
	m_vSize = CVector3();
	m_vWaterPos = CVector3();
	m_nDropStraight = m_nDropLife = 0;
	m_fWaterMovePower = m_fShotElevation = 0.0f;
	m_pWaterTex = nullptr;
	m_nShotSoundWait = m_nShotSoundNext = 0;
	m_bOnGround = 1;
	m_bJumpLatch = m_bDropsActive = m_bFastFall = 0;
	m_bSpraying = false;
	m_nShotVolume = kSilent;
	m_bShotSounding.fill(false);
	m_vRecoilDir = CVector3();
	m_fRecoil = 0.0f;
}

int CPlayer::Load() {
	CMeshManager* meshes = m_Services.m_pMeshes;
	m_pBodyMesh = meshes->GetMesh("Xfile/PlayerBase.x");
	m_pArmMesh = meshes->GetMesh("Xfile/PlayerArm.x");
	m_pLegMesh = meshes->GetMesh("Xfile/PlayerLeg.x");
	m_pWaterMesh = meshes->GetMesh("Xfile/Water.x");
	m_pWaterTex = m_Services.m_pTextures->GetTextureEx("Texture/WaterEffect2.png", 256, 256, 0);
	LoadParams();
	UpdateWorldMatrix();
	CTextReader reader(m_Services.m_pConsole);
	LoadSoundTable(reader);
	return 1;
}

void CPlayer::LoadSoundTable(CTextReader& reader) {
	// Every stage start loads the table again: the buffers of the last one are given back first.
	for (int id : m_SoundIDs) m_Services.m_pSound->ReleaseSound(id);
	m_SoundIDs.clear();
	m_SoundNames.clear();

	reader.Find(kPlayerFile, "Sound{");
	for (int i = 0; i < kSoundListLimit; ++i) {
		const std::string token = reader.GetString();
		if (token == "}end") break;
		if (token.empty()) {
			if (!reader.IsOpen()) break;
			continue;
		}
		m_SoundNames.push_back(token);
	}
	reader.Close();

	for (const std::string& name : m_SoundNames) {
		const int id = m_Services.m_pSound->LoadSound(name);
		if (id == -1) {
			m_Services.m_pConsole->Printf("SoundLoadMiss\n");
			continue;
		}
		m_SoundIDs.push_back(id);
	}
	if (m_SoundNames.size() >= 2) {
		for (int i = 0; i < kShotSoundCount - 1; ++i)
			m_SoundIDs.push_back(m_Services.m_pSound->LoadSound(m_SoundNames[1]));
	}
	for (int entry = 0; entry < kSoundTableSize; ++entry) {
		const int id = GetSoundID(entry);
		m_Services.m_pSound->Play(id, SOUND_ONCE, CVector3());
		m_Services.m_pSound->Stop(id);
	}
	m_bShotSounding.fill(false);
}

int CPlayer::GetSoundID(int entry) const {
	if (entry < 0 || entry >= static_cast<int>(m_SoundIDs.size())) return -1;
	return m_SoundIDs[static_cast<size_t>(entry)];
}

int CPlayer::LoadParams() {
	CConsole* console = m_Services.m_pConsole;
	CTextReader reader(console);
	console->Printf("Player\n");
	m_vPos = ReadVectorAt(reader, "Position{");
	console->Printf("Pos:%f,%f,%f\n", m_vPos.x, m_vPos.y, m_vPos.z);
	m_vAim = ReadVectorAt(reader, "Rotate{");
	m_vSize = ReadVectorAt(reader, "Size{");
	console->Printf("Size:%f,%f,%f\n", m_vSize.x, m_vSize.y, m_vSize.z);
	m_fJumpPower = ReadFloatAt(reader, "JumpPower{");
	m_fGravity = ReadFloatAt(reader, "Gravity{");
	m_fMovePower = ReadFloatAt(reader, "MoovePower{");
	m_fMouseAng = ReadFloatAt(reader, "MouseAng{");
	if (m_fMouseAng == 0.0f) {
		// The mouse movement is divided by it.
		console->FileNote(kPlayerFile, "%s: MouseAng{ is 0 or missing; the mouse turns 1 degree per pixel\n",
		                  kPlayerFile);
		m_fMouseAng = 1.0f;
	}
	m_fPadLookSpeed = kDefaultPadLookSpeed;
	if (reader.Find(kPlayerFile, "PadLookSpeed{")) m_fPadLookSpeed = reader.ReadFloat();
	reader.Close();

	reader.Find(kPlayerFile, "WaterPosition{");
	m_vWaterPos.x = reader.ReadFloat();
	m_vWaterPos.y = reader.ReadFloat();
	m_vWaterPos.z = reader.ReadFloat();
	reader.Close();

	reader.Find(kPlayerFile, "WaterState{");
	m_nDropStraight = reader.ReadInt();
	m_nDropLife = reader.ReadInt();
	m_fShotElevation = reader.ReadFloat();
	reader.Close();

	m_fWaterMovePower = ReadFloatAt(reader, "WaterMovePower{");
	return 1;
}

bool CPlayer::IsPlaceFree(const CVector3& pos) const {
	const CObjectList* objects = m_pObjects;
	// Whether a ray from the place meets a face within `reach`, or meets a face from behind at all: faces are
	// wound to face out of what they bound, so a place behind the nearest face is inside something solid.
	const auto blocked = [objects](const CVector3& from, const CVector3& dir, float reach) {
		int index = -1, face = -1;
		CVector3 normal;
		const float d = RayNearestHit(objects, &from, &dir, &index, &face, &normal);
		return d != 0.0f && (d < reach || Vec3Dot(dir, normal) > 0.0f);
	};
	// Around the body and the feet, as walking tests a wall, in eight directions.
	constexpr int kDirections = 8;
	const CVector3 feet = pos - CVector3(0.0f, kFootRay * m_vSize.y, 0.0f);
	for (int i = 0; i < kDirections; ++i) {
		const float angle = static_cast<float>(i) * (360.0f / kDirections) * kDegToRad;
		const CVector3 dir(std::sin(angle), 0.0f, std::cos(angle));
		if (blocked(pos, dir, m_vSize.z) || blocked(feet, dir, m_vSize.z)) return false;
	}
	// Nothing solid around the head, and ground somewhere below.
	if (blocked(pos, kUp, m_vSize.y)) return false;
	return RayNearestDistance(objects, &pos, &kDown) != 0.0f;
}

void CPlayer::UpdateWorldMatrix() {
	m_matWorld = YawMatrix(m_vAim.y) * MatrixTranslation(m_vPos.x, m_vPos.y, m_vPos.z);
	if (m_nBob > m_nBobLimit || m_nBob < 0) m_nBobStep = -m_nBobStep;
	if (m_bOnGround) m_matWorld = MatrixTranslation(0.0f, static_cast<float>(m_nBob) / kBobDivisor, 0.0f) * m_matWorld;
}

CMatrix CPlayer::ArmMatrix() const {
	return MatrixRotationYawPitchRoll(0.0f, m_vAim.x * kDegToRad, 0.0f) * MatrixTranslation(0.0f, kArmPivot, 0.0f) *
	       m_matWorld;
}

void CPlayer::Draw(CDevice* device) {
	if (m_bDropsActive) {
		for (auto& drop : m_Drops) drop->Draw(device);
	}
	if (device) device->SetTransform(TS_WORLD, m_matWorld);
	DrawMesh(m_pBodyMesh, device);
	if (device) device->SetTransform(TS_WORLD, ArmMatrix());
	DrawMesh(m_pArmMesh, device);
}

void CPlayer::Update(const CFrameInput& input) {
	UpdateControl(input);
	ApplyGravity();
	UpdateWater(input);
	UpdateWorldMatrix();
	UpdateCamera();
	if (!m_pCamera) return;
	CVector3 front;
	GetCameraAxis(&front, m_pCamera, "xy", 'z');
	m_Services.m_pSound->SetListener(m_vPos, front, kUp);
}

void CPlayer::UpdateControl(const CFrameInput& input) {
	Move(input);
	Look(input);
	if (input.IsDown(KEY_Z))
		m_Services.m_pConsole->Printf("frame %d: %f, %f, %f\n", input.m_nFrame, m_vPos.x, m_vPos.y, m_vPos.z);
}

void CPlayer::RecoilFrom(int index, float distance, const CVector3& walk) {
	if (index < 0 || m_fRecoil > 0.0f || distance > m_vSize.z + kRecoilReach) return;
	const float recoil = (*m_pObjects)[static_cast<size_t>(index)]->TouchRecoil();
	if (recoil <= 0.0f) return;
	m_fRecoil = recoil;
	m_vRecoilDir = -walk;
}

void CPlayer::StepRecoil() {
	if (m_fRecoil <= 0.0f) return;
	const float step = std::min(m_fRecoil, std::max(kRecoilLeast, m_fRecoil * kRecoilShare));
	// Up to what stands behind, the radius kept clear of it; the throw ends there.
	const float free = RayNearestDistance(m_pObjects, &m_vPos, &m_vRecoilDir);
	const float room = free == 0.0f ? step : std::max(0.0f, free - m_vSize.z);
	m_vPos += m_vRecoilDir * std::min(step, room);
	m_fRecoil = room < step ? 0.0f : m_fRecoil - step;
}

void CPlayer::Move(const CFrameInput& input) {
	// Thrown back, the player does not walk until the throw is over.
	const bool thrown = m_fRecoil > 0.0f;
	StepRecoil();
	const CKeyBindings keys = SettingsOrDefaults(m_Services.m_pSettings).m_Keys;
	CVector3 walk;
	if (keys.IsDown(input, ACTION_FORWARD)) walk.z = 1.0f;
	else if (keys.IsDown(input, ACTION_BACK)) walk.z = -1.0f;
	if (keys.IsDown(input, ACTION_LEFT)) walk.x = -1.0f;
	else if (keys.IsDown(input, ACTION_RIGHT)) walk.x = 1.0f;
	if (thrown) walk = CVector3();

	if (walk == CVector3()) {
		m_nBob = 0;
	} else {
		const CObjectList* objects = m_pObjects;
		const CVector3 dir = Vec3Normalize(Vec3TransformNormal(walk, YawMatrix(m_vCamAngle.y)));
		const CVector3 before = m_vPos;

		int index1 = -1, index2 = -1, face = -1;
		CVector3 normal1, normal2;
		const float d1 = RayNearestHit(objects, &m_vPos, &dir, &index1, &face, &normal1);
		const CVector3 feet = m_vPos - CVector3(0.0f, kFootRay * m_vSize.y, 0.0f);
		const float d2 = RayNearestHit(objects, &feet, &dir, &index2, &face, &normal2);
		const bool feetNearer = d2 != 0.0f && d2 < d1;
		const float d = feetNearer ? d2 : d1;
		if (d != 0.0f && d * m_fMovePower < m_vSize.z) {
			NotifyHit(objects, feetNearer ? index2 : index1, HIT_TOUCH, m_vPos, dir);
			RecoilFrom(feetNearer ? index2 : index1, d, dir);
			CVector3 n = feetNearer ? normal2 : normal1;
			n.y = 0.0f;
			n = Vec3Normalize(n);
			const float c = -Vec3Dot(dir, n);
			// A flat face seen edge-on has no wall plane to keep the radius from.
			if (std::fabs(c) > 1e-6f) {
				const float q = std::fabs(m_vSize.z / c);
				if (d < q) m_vPos += n * RoomToPush(n, (q - d) * c);
			}
		}

		const float e = RayNearestDistance(objects, &m_vPos, &dir);
		if (e == 0.0f || e > m_vSize.z) {
			m_vPos += dir * m_fMovePower;
			m_nBob += m_nBobStep;
		}
		KeepOutOfWalls(before);
	}

	if (!keys.IsDown(input, ACTION_JUMP)) {
		m_bJumpLatch = 0;
		return;
	}
	if (m_bOnGround && !m_bJumpLatch) {
		m_fVelY = m_fJumpPower;
		m_nBob = 0;
		m_bOnGround = 0;
	}
	m_bJumpLatch = 1;
}

// The push away from the surface walked into goes along that surface's normal, which need not point into
// open ground: a barrel's round side beside a wall turns it towards the wall. It goes only as far as there
// is room for the body that way.
float CPlayer::RoomToPush(const CVector3& direction, float distance) const {
	if (distance <= 0.0f) return distance;
	const float room = RayNearestDistance(m_pObjects, &m_vPos, &direction);
	if (room == 0.0f) return distance;
	return std::clamp(room - m_vSize.z, 0.0f, distance);
}

float CPlayer::WallOverlap(const CVector3& at, CVector3* away) const {
	// At the body's middle only: what the feet alone meet is a step low enough to walk up.
	float worst = 0.0f;
	for (int i = 0; i < kClearanceRays; ++i) {
		const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(kClearanceRays);
		const CVector3 dir(std::sin(angle), 0.0f, std::cos(angle));
		int index = -1, face = -1;
		CVector3 normal;
		const float t = RayNearestHit(m_pObjects, &at, &dir, &index, &face, &normal);
		if (t == 0.0f || t >= m_vSize.z) continue;
		normal.y = 0.0f;
		if (Vec3LengthSq(normal) < 1e-8f) continue;
		normal = Vec3Normalize(normal);
		const float facing = -Vec3Dot(dir, normal);
		// A face met from behind is the far side of something the ray started in, not a wall to keep off.
		if (facing <= 0.0f) continue;
		// What a walking step may leave (a step that starts beyond the radius is taken in full).
		const float overlap = m_vSize.z - m_fMovePower - t * facing;
		if (overlap > worst) {
			worst = overlap;
			*away = normal;
		}
	}
	return worst;
}

void CPlayer::KeepOutOfWalls(const CVector3& before) {
	constexpr float kSlack = 1e-3f;
	CVector3 away;
	float overlap = WallOverlap(m_vPos, &away);
	for (int i = 0; i < kWallPushes && overlap > kSlack; ++i) {
		m_vPos += away * RoomToPush(away, overlap);
		overlap = WallOverlap(m_vPos, &away);
	}
	if (overlap <= kSlack) return;
	// No room between the surfaces round the body: the step is not taken, unless it started no better.
	CVector3 ignored;
	if (overlap >= WallOverlap(before, &ignored) - kSlack) m_vPos = before;
}

void CPlayer::Look(const CFrameInput& input) {
	const CSettings settings = SettingsOrDefaults(m_Services.m_pSettings);
	const CKeyBindings& keys = settings.m_Keys;
	if (keys.IsDown(input, ACTION_LOOK_UP)) m_vAim.x -= kArrowTurn;
	if (keys.IsDown(input, ACTION_LOOK_DOWN)) m_vAim.x += kArrowTurn;
	if (keys.IsDown(input, ACTION_LOOK_LEFT)) m_vAim.y -= kArrowTurn;
	if (keys.IsDown(input, ACTION_LOOK_RIGHT)) m_vAim.y += kArrowTurn;
	// The player's speeds are percentages of the designer's; inverting turns the mouse's and the stick's
	// up and down round (the look keys say which way they look and keep it).
	const float padSpeed = static_cast<float>(settings.m_nPadLookSpeed) / kPercent;
	const float mouseSpeed = static_cast<float>(settings.m_nMouseSpeed) / kPercent;
	const float vertical = settings.m_bInvertLook ? -1.0f : 1.0f;
	m_vAim.y += input.m_fLookX * m_fPadLookSpeed * padSpeed;
	m_vAim.x += input.m_fLookY * m_fPadLookSpeed * padSpeed * vertical;

	CPoint p = m_ptCursor;
	p.x += input.m_nCursorDx;
	p.y += input.m_nCursorDy;
	m_vAim.y += static_cast<float>(p.x - m_ptCursor.x) / m_fMouseAng * mouseSpeed;
	m_vAim.x += static_cast<float>(p.y - m_ptCursor.y) / m_fMouseAng * mouseSpeed * vertical;

	if (CWindow* window = m_Services.m_pWindow) {
		const CRect r = window->GetClientRect();
		if (p.x < r.left + kCursorMargin || p.x > r.right - kCursorMargin) p.x = r.right / 2;
		if (p.y < r.top + kCursorMargin || p.y > r.bottom - kCursorMargin) p.y = r.bottom / 2;
	}
	m_ptCursor = p;

	if (m_vAim.x < -kAimPitchLimit) m_vAim.x = -kAimPitchLimit;
	if (m_vAim.x > kAimPitchLimit) m_vAim.x = kAimPitchLimit;

	if (m_vAim.y < -360.0f) {
		m_vAim.y += 360.0f;
		m_vCamAngle.y += 360.0f;
	} else if (m_vAim.y > 360.0f) {
		m_vAim.y -= 360.0f;
		m_vCamAngle.y -= 360.0f;
	}

	m_vCamAngle.x = m_vAim.x;
	if (m_vCamAngle.y == m_vAim.y) return;
	if (m_vCamAngle.y > m_vAim.y + kCameraLagLimit) m_vCamAngle.y = m_vAim.y + kCameraLagLimit;
	if (m_vCamAngle.y < m_vAim.y - kCameraLagLimit) m_vCamAngle.y = m_vAim.y - kCameraLagLimit;
	if (m_vCamAngle.y > m_vAim.y) {
		m_vCamAngle.y -= kCameraCatchUp;
		if (m_vCamAngle.y < m_vAim.y) m_vCamAngle.y = m_vAim.y;
	} else {
		m_vCamAngle.y += kCameraCatchUp;
		if (m_vCamAngle.y > m_vAim.y) m_vCamAngle.y = m_vAim.y;
	}
}

void CPlayer::ApplyGravity() {
	const CObjectList* objects = m_pObjects;
	if (m_fVelY == 0.0f) {
		int index = -1, face = -1;
		CVector3 normal;
		const float d = RayNearestHit(objects, &m_vPos, &kDown, &index, &face, &normal);
		if (d != 0.0f && d <= m_vSize.y + kStandSlack) {
			if (d < m_vSize.y) m_vPos.y += m_vSize.y - d;
			NotifyHit(objects, index, HIT_TOUCH, m_vPos, kDown);
			m_bFastFall = 0;
			return;
		}
	} else if (m_fVelY < -kFastFall) {
		m_bFastFall = 1;
	}

	m_fVelY -= m_fGravity;
	if (m_fVelY > 1.0f) m_fVelY = 1.0f;
	if (m_fVelY < -1.0f) m_fVelY = -1.0f;
	const CVector3 dir = m_fVelY > 0.0f ? kUp : kDown;

	static const CVector3 kOffsets[5] = {
	    {0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}};
	float best = kFarAway;
	float centre = 0.0f;
	int contact = -1;
	for (int i = 0; i < 5; ++i) {
		const CVector3 origin = m_vPos + kOffsets[i];
		int index = -1, face = -1;
		CVector3 normal;
		float t = RayNearestHit(objects, &origin, &dir, &index, &face, &normal);
		// The corner rays reach past the wall radius, so one may start inside a ledge the player stands
		// against; the face it meets from inside faces away from it and is no floor or ceiling. The
		// centre ray never starts inside a wall: every face it meets counts, whichever way it faces.
		if (i != 0 && Vec3Dot(normal, dir) > 0.0f) t = 0.0f;
		if (i == 0) centre = t;
		if (t != 0.0f && t < best) {
			best = t;
			contact = index;
		}
	}

	const float speed = std::fabs(m_fVelY);
	if (m_vSize.y < best - speed) {
		m_vPos.y += m_fVelY;
		const float gap = best - speed;
		if (gap < 0.1f) m_vPos.y += dir.y * gap;
		return;
	}

	NotifyHit(objects, contact, HIT_TOUCH, m_vPos, kDown);
	m_fVelY = 0.0f;
	m_nBob = 0;
	m_bOnGround = 1;
	if (best <= m_vSize.y + kStandSlack && centre == best && m_bFastFall) {
		m_Services.m_pSound->Play(GetSoundID(kLandSound), SOUND_ONCE, m_vPos);
	}
}

void CPlayer::UpdateCamera() {
	if (!m_pCamera) return;
	const CObjectList* objects = m_pObjects;
	const float w = m_vWaterPos.x + 0.5f;
	const CVector3 offset = Vec3TransformNormal(CVector3(w, m_vWaterPos.y, 0.0f), m_matWorld);
	CVector3 target = m_vPos + offset;
	target.y += 1.5f - 0.5f * m_fVelY;

	m_pCamera->m_vTarget = target;
	m_pCamera->m_fPitch = m_vCamAngle.x;
	m_pCamera->m_fYaw = m_vCamAngle.y;
	m_pCamera->m_fRoll = 0.0f;

	CVector3 right;
	GetCameraAxis(&right, m_pCamera, "xy", 'x');
	const float s = RayNearestDistance(objects, &m_vPos, &right);
	if (s != 0.0f && s < 2.0f * w) {
		const CMatrix turn = MatrixRotationYawPitchRoll(m_vCamAngle.y * kDegToRad, m_vCamAngle.x * kDegToRad, 0.0f);
		const CVector3 shift = Vec3TransformNormal(CVector3(s - 2.0f * w, 0.0f, 0.0f), turn);
		m_pCamera->m_vTarget += shift;
		target += shift;
	}

	// Nothing stands between the body and the target: a lintel or a low roof above the body brings the
	// target down in front of it.
	const CVector3 reach = target - m_vPos;
	const float reachLength = Vec3Length(reach);
	if (reachLength > 1e-4f) {
		const CVector3 towards = reach / reachLength;
		const float h = RayNearestViewHit(objects, &m_vPos, &towards, reachLength + kCameraRoom, nullptr, nullptr);
		if (h != 0.0f && h < reachLength + kCameraRoom) {
			target = m_vPos + towards * std::max(0.0f, h - kCameraRoom);
			m_pCamera->m_vTarget = target;
		}
	}

	CVector3 forward;
	GetCameraAxis(&forward, m_pCamera, "xy", 'z');
	const CVector3 back = -forward;
	const float b = RayNearestViewHit(objects, &target, &back, kCameraDistance + kCameraRoom, nullptr, nullptr);
	float distance = kCameraDistance;
	if (b != 0.0f && b < kCameraDistance + kCameraRoom) distance = std::max(0.0f, b - kCameraRoom);
	CVector3 up;
	GetCameraAxis(&up, m_pCamera, "xy", 'y');
	const CVector3 axes[3] = {right, up, forward};
	// The eye keeps its room from what stands beside, above and below it too, and is never inside anything:
	// it comes in towards the target until it is clear; where even the target is not (under a lintel), the
	// target comes in towards the body.
	while (distance > 0.0f && !RoomForTheEye(objects, target + back * distance, axes))
		distance = std::max(0.0f, distance - kCameraStepIn);
	if (distance == 0.0f) {
		const CVector3 reachBack = target - m_vPos;
		const float length = Vec3Length(reachBack);
		float along = length;
		while (along > 0.0f && !RoomForTheEye(objects, m_vPos + reachBack * (along / length), axes))
			along = std::max(0.0f, along - kCameraStepIn);
		if (length > 1e-4f && along < length) {
			target = m_vPos + reachBack * (along / length);
			m_pCamera->m_vTarget = target;
		}
	}
	m_pCamera->m_fDistance = -distance;
}

void CPlayer::UpdateWater(const CFrameInput& input) {
	m_bSpraying = SettingsOrDefaults(m_Services.m_pSettings).m_Keys.IsDown(input, ACTION_SHOOT);
	if (m_bSpraying) FireDrop();
	else FadeShotSounds();
	if (m_bDropsActive) UpdateDrops();
}

void CPlayer::FireDrop() {
	const CMatrix aim =
	    MatrixRotationYawPitchRoll(m_vAim.y * kDegToRad, (m_vAim.x - m_fShotElevation) * kDegToRad, 0.0f);
	const CVector3 dir = Vec3TransformNormal(CVector3(0.0f, 0.0f, 1.0f), aim);
	const CVector3 start = Vec3TransformCoord(m_vWaterPos, ArmMatrix());

	auto drop = std::make_unique<CWaterDrop>();
	drop->Init(m_Services, m_pWaterMesh, start, dir, m_fWaterMovePower, 1.0f, m_nDropStraight, m_nDropLife);
	drop->m_pTexture = m_pWaterTex;
	m_Drops.push_back(std::move(drop));

	if (m_nShotSoundWait == 0 || m_nShotSoundWait > kShotSoundGap) {
		const int id = GetSoundID(kFirstShotSound + m_nShotSoundNext);
		m_Services.m_pSound->SetVolume(id, kShotVolume);
		m_Services.m_pSound->Play(id, SOUND_ONCE, start);
		m_bShotSounding[static_cast<size_t>(m_nShotSoundNext)] = true;
		m_nShotSoundNext = (m_nShotSoundNext + 1) % kShotSoundCount;
		m_nShotSoundWait = 0;
	}
	++m_nShotSoundWait;
	m_bDropsActive = 1;
	m_nShotVolume = kShotVolume;
}

void CPlayer::FadeShotSounds() {
	m_nShotVolume -= kShotFadeStep;
	m_nShotSoundWait = 0;
	if (m_nShotVolume > kSilent) {
		for (int shot = 0; shot < kShotSoundCount; ++shot) {
			// Continuing a buffer that never played would start it.
			if (!m_bShotSounding[static_cast<size_t>(shot)]) continue;
			const int id = GetSoundID(kFirstShotSound + shot);
			m_Services.m_pSound->SetVolume(id, m_nShotVolume);
			m_Services.m_pSound->Play(id, SOUND_CONTINUE, m_vPos);
		}
		return;
	}
	m_nShotVolume = kSilent;
	StopShotSounds();
}

void CPlayer::StopShotSounds() {
	for (int entry = kFirstShotSound; entry < kSoundTableSize; ++entry) m_Services.m_pSound->Stop(GetSoundID(entry));
	m_bShotSounding.fill(false);
}

void CPlayer::UpdateDrops() {
	const CObjectList* objects = m_pObjects;
	int count = 0;
	for (auto it = m_Drops.begin(); it != m_Drops.end();) {
		CWaterDrop* drop = it->get();
		if (!drop->Update()) {
			it = m_Drops.erase(it);
			continue;
		}
		++it;
		if (drop->m_nState != CWaterDrop::STATE_FLYING) continue;
		if (count > kRaysTested && count < kRaysSkipped) {
			++count;
			continue;
		}
		if (count >= kRaysSkipped) count = 0;

		int index = -1, face = -1;
		CVector3 normal;
		const float d = RayNearestHit(objects, &drop->m_vPos, &drop->m_vDir, &index, &face, &normal);
		if (d != 0.0f && d < drop->m_fRadius) {
			drop->m_nState = CWaterDrop::STATE_HIT;
			drop->OnHit(m_pCamera, normal);
			if (index != -1) (*objects)[static_cast<size_t>(index)]->ReceiveHit(HIT_WATER, drop->m_vPos, drop->m_vDir);
			count = 0;
			continue;
		}
		++count;
	}
}
