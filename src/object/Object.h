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

// Sub-gimmicks: a parent block may hold a header "SubGimmick{" <class name> <closing value> that creates one
// more gimmick which the parent watches or drives. Classes that can be created that way register a creator
// under the class-name value their parents write (see CSubGimmickRegistrar).
using CGimmickCreator = CGimmickBase* (*)();
void RegisterSubGimmick(const std::string& name, CGimmickCreator create);
// A new instance of the class registered under the name; null for an unknown name.
CGimmickBase* CreateSubGimmick(const std::string& name);
// To be called after the parent has read "SubGimmick{": reads the class-name value and the closing value.
// Creates the class when the name equals `accepted` and is registered; null otherwise (both values are
// consumed either way).
CGimmickBase* ReadSubGimmickHeader(const std::string& accepted);
// Loads a sub-gimmick with the parent's device and the given list (null: not appended). A sub-gimmick gets
// no camera and a link slot of its own that is dropped afterwards, so it neither subscribes to nor
// publishes into the stage's chain of flags, whatever its block says.
CObject* LoadSubGimmick(CGimmickBase* sub, CDevice* device, CObjectList* list);

// One static instance in a gimmick's source registers the class for sub-gimmick headers.
class CSubGimmickRegistrar {
public:
	CSubGimmickRegistrar(const char* name, CGimmickCreator create) { RegisterSubGimmick(name, create); }
};
