#include "object/Object.h"

#include <cstdlib>

#include "data/TextReader.h"
#include "data/Values.h"
#include "platform/Device.h"
#include "resource/MeshManager.h"

namespace {

// Degrees to radians exactly as the game has always rounded it: a float factor.
constexpr float kDegree = static_cast<float>(kDegToRad);

CMatrix RotationFromDegrees(float x, float y, float z) {
	return MatrixRotationYawPitchRoll(y * kDegree, x * kDegree, z * kDegree);
}

bool HasGeometry(const CMeshData* mesh) {
	return mesh && mesh->m_pXMesh && mesh->m_pXMesh->GetNumFaces() > 0;
}

}  // namespace

CObject::CObject() = default;

CObject::~CObject() = default;

void CObject::Update() {}

void CObject::UpdateWithPlayer(CVector3 playerPos) { (void)playerPos; }

void CObject::Draw(CDevice* device) {
	if (!m_bVisible || !device) return;
	CMeshData* mesh = m_pDrawMesh ? m_pDrawMesh : m_pMesh;
	// A mesh that failed to load is an empty record: the object shows nothing.
	if (!HasGeometry(mesh)) return;
	device->SetTransform(TS_WORLD, m_matWorld);
	GetMeshManager()->DrawMesh(mesh, device);
}

void CObject::ReceiveHit(int kind, CVector3 point, CVector3 direction) {
	(void)kind;
	(void)point;
	(void)direction;
}

void CObject::ReceiveTouch(CVector3 point, CVector3 direction) {
	(void)point;
	(void)direction;
}

CObject* CObject::Load(CDevice* device, CObjectList* list, int*& linkSlot, CCamera* camera) {
	(void)linkSlot;
	(void)camera;
	AddToObjectList(list, this);

	CMeshManager* meshes = GetMeshManager();
	m_pMesh = meshes->GetMesh(device, CTextReader::GetString());

	CVector3 position, rotation, scale;
	ReadVector(&position);
	ReadVector(&rotation);
	ReadVector(&scale);
	m_fBoundSize = 2.0f * meshes->GetMeshRadius(m_pMesh, device) * LargestComponent(scale);
	BuildWorldMatrix(&m_matWorld, position, rotation, scale);

	std::string value = CTextReader::GetString();
	if (value.find(".x") != std::string::npos) {
		m_pDrawMesh = meshes->GetMesh(device, value);
		value = CTextReader::GetString();
	}
	// The block's closing brace, when a visibility value stands before it, is left for the stage to skip.
	if (value != "}") m_bVisible = IntFromToken(value);
	return this;
}

CGimmickBase::CGimmickBase() = default;

CGimmickBase::~CGimmickBase() {
	// The sub-gimmick is in the stage's list, which destroys it.
	m_pSubGimmick = nullptr;
}

void CGimmickBase::ReceiveHit(int kind, CVector3 point, CVector3 direction) {
	m_nHitKind = kind;
	m_vHitPos = point;
	m_vHitDir = direction;
	m_bHit = 1;
}

void CGimmickBase::ReceiveTouch(CVector3 point, CVector3 direction) {
	m_vHitPos = point;
	m_vHitDir = direction;
	m_bHit = 1;
}

int CGimmickBase::Drive(int mode, float amount) {
	(void)mode;
	(void)amount;
	return 0;
}

CMatrix* BuildWorldMatrix(CMatrix* out, CVector3 position, CVector3 rotation, CVector3 scale) {
	const CMatrix translation = MatrixTranslation(position.x, position.y, position.z);
	const CMatrix rotated = RotationFromDegrees(rotation.x, rotation.y, rotation.z) * translation;
	*out = MatrixScaling(scale.x, scale.y, scale.z) * rotated;
	return out;
}

void PreRotate(CMatrix* matrix, float x, float y, float z) { *matrix = RotationFromDegrees(x, y, z) * *matrix; }

void PreTranslate(CMatrix* matrix, float x, float y, float z) { *matrix = MatrixTranslation(x, y, z) * *matrix; }

void CObjectList::Clear() {
	// One at a time and first to last, as the stage was built.
	for (std::unique_ptr<CObject>& object : m_Objects) object.reset();
	m_Objects.clear();
}

void AddToObjectList(CObjectList* list, CObject* object) {
	if (!list) return;
	list->Add(std::unique_ptr<CObject>(object));
}

void DeleteObjects(CObjectList* list) {
	if (!list) return;
	list->Clear();
}

float LargestComponent(const CVector3& v) {
	float largest = v.x;
	if (v.y > largest) largest = v.y;
	if (v.z > largest) largest = v.z;
	return largest;
}
