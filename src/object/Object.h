#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"

class CCamera;
class CDevice;
class CObject;
struct CMeshData;

using CObjectList = std::vector<CObject*>;

// Hit kinds sent to ReceiveHit.
enum EHitKind : int {
	HIT_TOUCH = 1,  // the player's body walked into the object or stands on it
	HIT_WATER = 2,  // a water drop struck it
};

// Every thing a stage contains: a mesh placed by a world matrix.
class CObject {
public:
	CObject();
	virtual ~CObject();
	virtual void Update();
	virtual void UpdateWithPlayer(CVector3 playerPos);
	virtual void Draw(CDevice* device);
	virtual void ReceiveHit(int kind, CVector3 point, CVector3 direction);
	virtual void ReceiveTouch(CVector3 point, CVector3 direction);
	// Reads the object's block from the open stage file. Returns the object
	// (or null where a class says so).
	virtual CObject* Load(CDevice* device, CObjectList* list, int*& linkSlot, CCamera* camera);

	CMeshData* m_pMesh = nullptr;      // collision, and drawn unless m_pDrawMesh is set
	CMeshData* m_pDrawMesh = nullptr;  // optional display mesh
	CMatrix m_matWorld;
	float m_fBoundSize = 0.0f;         // 0: never skipped by the ray bound check
	int m_bCollide = 1;
	int m_bVisible = 1;
};

// Every interactive object.
class CGimmickBase : public CObject {
public:
	CGimmickBase();
	~CGimmickBase() override;
	void ReceiveHit(int kind, CVector3 point, CVector3 direction) override;
	void ReceiveTouch(CVector3 point, CVector3 direction) override;
	// Lets a parent drive its sub-gimmick; 0 and nothing here.
	virtual int Drive(int mode, float amount);

	CGimmickBase* m_pSubGimmick = nullptr;
	int m_nHitKind = 0;
	CVector3 m_vHitPos;
	CVector3 m_vHitDir;
	int m_bHit = 0;
	int m_bOn = 0;
	int m_bProximitySound = 0;
	float m_fProximityRange = 0.0f;
	std::vector<std::string> m_pSoundName;
	std::vector<int> m_pSoundID;
};

// Scale, then rotation (degrees: x pitch, y yaw, z roll), then translation.
CMatrix* BuildWorldMatrix(CMatrix* out, CVector3 position, CVector3 rotation, CVector3 scale);
// matrix := rotation(x, y, z degrees) * matrix
void PreRotate(CMatrix* matrix, float x, float y, float z);
// matrix := translation(x, y, z) * matrix
void PreTranslate(CMatrix* matrix, float x, float y, float z);
void AddToObjectList(CObjectList* list, CObject* object);
void DeleteObjects(CObjectList* list);
// The largest of x, y, z, scanned in that order (a later one wins only when strictly greater).
float LargestComponent(const CVector3& v);
