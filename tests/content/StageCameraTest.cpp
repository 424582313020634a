#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Math.h"
#include "object/Collision.h"
#include "object/Placement.h"
#include "platform/Input.h"
#include "player/Player.h"
#include "scene/StageBase.h"
#include "support/TestServices.h"
#include "view/Camera.h"
#include "view/Graphics.h"

// The player in the shipped stages, read from the content root the way the game reads them: the walking
// rays keep the body out of the walls, and wherever the player stands and looks, the camera behind it is
// never inside anything, with nothing between it and the player.

namespace {

const std::string kRoot = MG_CONTENT_DIR;
constexpr float kTau = 6.2831853f;

struct SHit {
	float m_fT = 0.0f;
	CVector3 m_vNormal;
	int m_nIndex = -1;
};

class CStageWalk : public ::testing::Test {
protected:
	void SetUp() override {
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(kRoot);
		m_Services = m_World.m_Services;
		m_Services.m_pCamera = &m_Camera;
	}
	void TearDown() override { std::filesystem::current_path(m_Previous); }

	void Load(const char* stage) {
		ASSERT_EQ(m_Stage.Init(m_Services, stage), 1);
		m_Player.Load();
		m_Player.m_pObjects = m_Stage.GetObjects();
		m_Player.m_pCamera = &m_Camera;
	}
	// The nearest surface the eye cannot look through (zones that are not drawn and flames it can).
	SHit Cast(const CVector3& from, const CVector3& dir, float length) const {
		SHit hit;
		hit.m_fT = RayNearestViewHit(m_Stage.GetObjects(), &from, &dir, length, &hit.m_nIndex, &hit.m_vNormal);
		return hit;
	}
	// What the point lies inside, if anything: a face met from behind close by, looking any way.
	const CObject* InsideOf(const CVector3& at) const {
		const CVector3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
		for (const CVector3& dir : axes) {
			const SHit hit = Cast(at, dir, 1.5f);
			if (hit.m_fT != 0.0f && Vec3Dot(hit.m_vNormal, dir) > 0.0f) return (*m_Stage.GetObjects())[hit.m_nIndex];
		}
		return nullptr;
	}
	bool Inside(const CVector3& at) const { return InsideOf(at) != nullptr; }
	// How near the body's middle comes to a surface round it (up to 2 units).
	float Clearance(const CVector3& at) const {
		float nearest = 1e9f;
		for (int i = 0; i < 36; ++i) {
			const float a = kTau * static_cast<float>(i) / 36.0f;
			const SHit hit = Cast(at, CVector3(std::cos(a), 0.0f, std::sin(a)), 2.0f);
			if (hit.m_fT != 0.0f) nearest = std::fmin(nearest, hit.m_fT);
		}
		return nearest;
	}
	// Whether a segment is free of surfaces.
	bool Clear(const CVector3& from, const CVector3& to) const {
		const CVector3 d = to - from;
		const float length = Vec3Length(d);
		if (length < 1e-4f) return true;
		const CVector3 dir = d / length;
		const float t = Cast(from, dir, length).m_fT;
		return t == 0.0f || t >= length;
	}

	std::filesystem::path m_Previous;
	CCamera m_Camera;
	CTestServices m_World;
	CServices m_Services;
	StageBase m_Stage;
	CPlayer m_Player{m_World.m_Services};
};

// Stage 1's start: a barrel stands in the corner to the left, a hand's width from each wall. Turn left from
// the start, walk into the wall beside it and on along it into the corner, or round the barrel: the walking
// rays never leave the body deeper in a wall than one step's overlap.
TEST_F(CStageWalk, TheBarrelBesideTheStartNeverPushesThePlayerIntoTheWall) {
	Load("Stage1");
	const float allowed = m_Player.m_vSize.z - m_Player.m_fMovePower - 1e-3f;
	CFrameInput input;
	input.SetDown(KEY_W, true);
	float nearest = 1e9f;
	for (float yaw = -150.0f; yaw <= -30.0f; yaw += 20.0f) {
		for (float turn : {-1.5f, -0.5f, 0.5f, 1.5f}) {
			SCOPED_TRACE(std::to_string(yaw) + " turning " + std::to_string(turn));
			m_Player.m_vPos = CVector3(0.0f, 0.5f, 0.0f);
			m_Player.m_vAim = CVector3(0.0f, yaw, 0.0f);
			m_Player.m_fVelY = 0.0f;
			float least = 1e9f;
			for (int frame = 0; frame < 90; ++frame) {
				m_Player.m_vAim.y += turn;
				m_Player.m_vCamAngle = m_Player.m_vAim;
				m_Player.Move(input);
				m_Player.ApplyGravity();
				least = std::fmin(least, Clearance(m_Player.m_vPos));
			}
			EXPECT_GE(least, allowed);
			EXPECT_LT(m_Player.m_vPos.y, 0.6f) << "it never climbs onto the barrel";
			nearest = std::fmin(nearest, least);
		}
	}
	EXPECT_LT(nearest, m_Player.m_vSize.z) << "the walks reach the walls";
}

// Where the player can stand: a grid a unit apart over the ground the stage's floors cover, each point
// settled on what lies below it (a zone that is not drawn holds nobody up) and kept only where the body stands
// clear of every wall.
std::vector<CVector3> StandingPoints(const CObjectList* objects, float top) {
	float lowX = 1e9f, highX = -1e9f, lowZ = 1e9f, highZ = -1e9f;
	for (const CObject* object : *objects) {
		if (!object->m_bCollide || object->m_fBoundSize > 200.0f) continue;  // the sky
		const CVector3 at = PositionOf(object->m_matWorld);
		lowX = std::fmin(lowX, at.x), highX = std::fmax(highX, at.x);
		lowZ = std::fmin(lowZ, at.z), highZ = std::fmax(highZ, at.z);
	}
	std::vector<CVector3> points;
	const CVector3 down(0.0f, -1.0f, 0.0f);
	for (float x = std::floor(lowX) + 0.5f; x < highX; x += 1.0f) {
		for (float z = std::floor(lowZ) + 0.5f; z < highZ; z += 1.0f) {
			const CVector3 above(x, top, z);
			float d = 0.0f;
			for (const CObject* object : *objects) {
				const float t = object->m_bBlocksView ? RayHitObject(object, &above, &down, nullptr, nullptr) : 0.0f;
				if (t != 0.0f && (d == 0.0f || t < d)) d = t;
			}
			if (d == 0.0f) continue;
			points.push_back(CVector3(x, top - d + 0.5f, z));
		}
	}
	return points;
}

// From every point of a grid over both stages' floors where the player can stand, looking all round and up
// and down as far as the aim goes: the eye is never inside a solid, cuts no surface open with the near plane,
// and nothing stands between it and its target, or between the target and the body.
TEST_F(CStageWalk, FromEveryPointOfTheFloorsTheCameraIsNeverInsideASolid) {
	for (const char* name : {"Stage1", "Stage2"}) {
		SCOPED_TRACE(name);
		Load(name);
		const std::vector<CVector3> points = StandingPoints(m_Stage.GetObjects(), 4.0f);
		int standing = 0, views = 0, failures = 0;
		for (const CVector3& point : points) {
			if (Inside(point) || Clearance(point) < m_Player.m_vSize.z) continue;
			++standing;
			for (float pitch : {-30.0f, 0.0f, 30.0f}) {
				for (float yaw = 0.0f; yaw < 360.0f; yaw += 45.0f) {
					m_Player.m_vPos = point;
					m_Player.m_fVelY = 0.0f;
					m_Player.m_vAim = CVector3(pitch, yaw, 0.0f);
					m_Player.m_vCamAngle = m_Player.m_vAim;
					m_Player.UpdateWorldMatrix();
					m_Player.UpdateCamera();
					m_Camera.UpdateView(nullptr);
					const CVector3 eye(m_Camera.m_matWorld._41, m_Camera.m_matWorld._42, m_Camera.m_matWorld._43);
					const CVector3& target = m_Camera.m_vTarget;
					++views;
					// Nothing between the eye and the corners of the near plane, a little beyond them: the frame
					// cuts no surface open.
					CVector3 forward, right, up;
					GetCameraAxis(&forward, &m_Camera, "xy", 'z');
					GetCameraAxis(&right, &m_Camera, "xy", 'x');
					GetCameraAxis(&up, &m_Camera, "xy", 'y');
					const float reach = 1.5f * kNearPlane, halfHeight = reach * 0.41421356f;
					bool cut = false;
					for (const float sx : {-1.0f, 1.0f})
						for (const float sy : {-1.0f, 1.0f})
							cut = cut || !Clear(eye, eye + forward * reach + right * (sx * halfHeight * 4.0f / 3.0f) +
							                             up * (sy * halfHeight));
					const bool ok = !Inside(eye) && !cut && Clear(eye, target) && Clear(point, target);
					if (!ok && ++failures <= 10)
						ADD_FAILURE() << "standing at " << point.x << "," << point.y << "," << point.z << " yaw " << yaw
						              << " pitch " << pitch << ": the eye at " << eye.x << "," << eye.y << "," << eye.z
						              << (Inside(eye) ? " is inside " + InsideOf(eye)->m_pMesh->m_Name : "")
						              << (cut ? ", the near plane cuts a surface" : "")
						              << (Clear(eye, target) ? "" : ", something between it and its target")
						              << (Clear(point, target) ? "" : ", something between the target and the body");
				}
			}
		}
		EXPECT_EQ(failures, 0) << "of " << views << " views";
		EXPECT_GT(standing, 150) << "the grid covers the stage's floors";
	}
}

}  // namespace
