#pragma once

#include "gimmick/Door.h"
#include "gimmick/HintPanel.h"

class CSpriteManager;
class CTexture;

// A single-leaf door that a key must arm first. Once a key has raised its on flag, the player's touch (walking
// into it or standing on it) unlocks it: the unlock click, the open mesh, and the leaf swings 90 degrees about its
// hinge, 0.5 degrees a frame, with the opening sound. Lowering the flag on unlocking tells the key it was used.
// Walked into while still locked, it rattles and shows, at the top of the screen, the hint that its key is
// needed.
class CKeyDoor : public CDoor {
public:
	enum ESound : size_t {
		SOUND_UNLOCK = 0,
		SOUND_OPENING = 1,
		SOUND_RATTLE = 2,
	};
	// What every key door answers a locked touch with, from the content root.
	static constexpr const char* kRattleSound = "Sound/DoorRattle.wav";
	static constexpr const char* kLockedHint = "Texture/HintLocked.png";
	// The rattle sounds at most once in this many frames while the player keeps pushing, and the hint stays
	// this many frames after the last push.
	static constexpr int kRattleGap = 45;
	static constexpr int kHintFrames = 150;
	// A touch is a knock when the player stands this close to the door's middle along the floor (a player
	// walking towards a door touches it from further away).
	static constexpr float kKnockReach = 1.6f;

	~CKeyDoor() override;
	void Update() override;
	void UpdateWithPlayer(CVector3 playerPos) override { m_vPlayerPos = playerPos; }
	// Draws the open mesh from the unlock on; it does not look at m_bVisible.
	void Draw(CDevice* device) override;

	CMeshData* m_pOpenMesh = nullptr;
	int m_bOpening = 0;  // 1 from the unlock on; never cleared
	int m_nRattleWait = 0;
	int m_nHintFrames = 0;
	CHintPanel m_Hint;
	const CTexture* m_pHintTex = nullptr;
	CSpriteManager* m_pSprites = nullptr;
	CVector3 m_vPlayerPos{0.0f, -1.0e6f, 0.0f};  // as the last play frame handed it over

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;

private:
	// A touch while locked: the rattle (unless it sounded a moment ago) and the hint.
	void AnswerLockedTouch();
};
