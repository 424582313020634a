#pragma once

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "base/Rect.h"
#include "object/Object.h"
#include "player/WaterDrop.h"
#include "view/Services.h"

class CCamera;
class CDevice;
class CTextReader;
class CTexture;
struct CFrameInput;
struct CMeshData;

// The water character the user steers: walking, jumping, looking, the camera
// that follows it, and its water shots. Not a stage object: its rays test the
// stage's objects and send them hits.
class CPlayer {
public:
	// Entry 0 of the sound table is the landing sound, entries 1 to 10 the shot buffers.
	static constexpr int kLandSound = 0;
	static constexpr int kFirstShotSound = 1;
	static constexpr int kShotSoundCount = 10;
	static constexpr int kSoundTableSize = kFirstShotSound + kShotSoundCount;

	// Its meshes, picture and sounds come from the services, its sound calls go through their port, its
	// lines to their console; the cursor is kept inside their window, when there is one.
	explicit CPlayer(const CServices& services);
	~CPlayer();

	void Reset();
	int Load();
	int LoadParams();
	void UpdateWorldMatrix();
	void Draw(CDevice* device);

	// One frame with what the player did in it.
	void Update(const CFrameInput& input);
	void UpdateControl(const CFrameInput& input);
	void Move(const CFrameInput& input);
	void Look(const CFrameInput& input);
	void ApplyGravity();
	void UpdateCamera();
	// Whether the player could stand at the position in the stage's objects: no wall within its radius at its
	// body's or its feet's height, nothing within its height above, and ground somewhere below.
	bool IsPlaceFree(const CVector3& pos) const;

	void UpdateWater(const CFrameInput& input);
	void StopShotSounds();
	// Whether the fire key was held in the last update: water is being shot.
	bool IsSpraying() const { return m_bSpraying; }

	// The table entry, or -1 past the end of a short table.
	int GetSoundID(int entry) const;

	// What the player loads, draws, sounds and writes with, and the window it keeps the cursor in.
	CServices m_Services;
	CCamera* m_pCamera = nullptr;
	// The stage's objects the player's rays test; the stage owns them.
	const CObjectList* m_pObjects = nullptr;
	// The cursor the mouse moves, in screen pixels; kept near the middle of the window.
	CPoint m_ptCursor;
	CMeshData* m_pWaterMesh = nullptr;
	CMeshData* m_pBodyMesh = nullptr;
	CMeshData* m_pArmMesh = nullptr;
	CMeshData* m_pLegMesh = nullptr;
	CMatrix m_matWorld;
	CVector3 m_vPos;
	CVector3 m_vAim;
	CVector3 m_vCamAngle;
	float m_fVelY = 0.0f;
	float m_fJumpPower = 0.0f;
	float m_fGravity = 0.0f;
	float m_fMovePower = 0.0f;
	float m_fMouseAng = 1.0f;
	// Degrees a frame that a full push of the look stick turns the aim.
	float m_fPadLookSpeed = 3.0f;
	int m_nBob = 0;
	int m_nBobLimit = 15;
	int m_nBobStep = 1;
	CVector3 m_vSize;
	CVector3 m_vWaterPos;
	std::list<std::unique_ptr<CWaterDrop>> m_Drops;
	int m_nDropStraight = 0;
	int m_nDropLife = 0;
	float m_fWaterMovePower = 0.0f;
	float m_fShotElevation = 0.0f;
	const CTexture* m_pWaterTex = nullptr;
	int m_nShotSoundWait = 0;
	int m_nShotSoundNext = 0;
	int m_bOnGround = 1;
	int m_bJumpLatch = 0;
	int m_bDropsActive = 0;
	int m_bFastFall = 0;
	bool m_bSpraying = false;
	std::vector<std::string> m_SoundNames;
	std::vector<int> m_SoundIDs;
	int m_nShotVolume = -10000;
	// The shot buffers played since the shot sounds last stopped: only these
	// fade out when the fire key is let go (the others were only primed).
	std::array<bool, kShotSoundCount> m_bShotSounding = {};
	// Thrown back out of what it walked into (a burning fire): the way, and the distance still to go.
	CVector3 m_vRecoilDir;
	float m_fRecoil = 0.0f;

private:
	void LoadSoundTable(CTextReader& reader);
	// How far the body may be pushed along `direction` (unit, level) before it meets what stands that way,
	// up to `distance`.
	float RoomToPush(const CVector3& direction, float distance) const;
	// How far the body at `at` stands inside a surface round it, past what one walking step may leave;
	// *away: the surface's level normal.
	float WallOverlap(const CVector3& at, CVector3* away) const;
	// After a step: out of any wall the step or its push left the body in, or back to `before`.
	void KeepOutOfWalls(const CVector3& before);
	// Walked into the object at the index, `distance` ahead: thrown back when it throws back and is close.
	void RecoilFrom(int index, float distance, const CVector3& walk);
	// One frame of being thrown back, stopped by whatever stands behind.
	void StepRecoil();
	void FireDrop();
	void FadeShotSounds();
	void UpdateDrops();
	// The arm's frame: pitched by the aim about the pivot above the body's origin.
	CMatrix ArmMatrix() const;
};
