/*
 * Gives stage objects their shared loading, drawing and hit handling, builds their matrices, and
 * runs the list that owns them. Loading joins the list first, then keeps the services, then reads
 * the block, so a class's LoadBlock can rely on both. A gimmick only records a hit, leaving the
 * reaction to its own update. The list also tracks pointers from one gimmick to another's flag and
 * nulls them before either end is destroyed.
 */
#include "object/Object.h"

#include <algorithm>
#include <cstdlib>

#include "data/BlockReader.h"
#include "data/Values.h"
#include "object/Placement.h"
#include "platform/Device.h"
#include "resource/MeshManager.h"

namespace {

// The library call takes yaw first, hence y, x, z.
CMatrix RotationFromDegrees(float x, float y, float z) {
	return MatrixRotationYawPitchRoll(y * kDegToRad, x * kDegToRad, z * kDegToRad);
}

bool HasGeometry(const CMeshData* mesh) { return mesh && mesh->m_pXMesh && mesh->m_pXMesh->GetNumFaces() > 0; }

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
	DrawMesh(mesh, device);
}

void CObject::ReceiveHit(int kind, CVector3 point, CVector3 direction) {
	(void)kind;
	(void)point;
	(void)direction;
}

CObject* CObject::Load(const CServices& services, CLoadContext& load) {
	// From here a given list owns the object, so it must come from new. Joining before the block
	// is read puts a parent ahead of any sub-gimmick its LoadBlock adds.
	AddToObjectList(load.m_pList, this);
	UseServices(services);
	CBlockReader block(load.m_pReader, load.m_pLayout);
	CObject* loaded = LoadBlock(services, load, block);
	const std::vector<std::string>& drift = block.Finish();
	if (load.m_pDrift) load.m_pDrift->insert(load.m_pDrift->end(), drift.begin(), drift.end());
	return loaded;
}

void CObject::UseServices(const CServices& services) { (void)services; }

CObject* CObject::LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) {
	(void)load;
	CMeshManager* meshes = services.m_pMeshes;
	m_pMesh = meshes->GetMesh(block.Mesh());
	PlaceObject(this, ReadPlacement(block));

	const std::string drawMesh = block.OptionalMesh();
	if (!drawMesh.empty()) m_pDrawMesh = meshes->GetMesh(drawMesh);
	const std::string value = block.Visibility();
	// The block's closing brace, when a visibility value stands before it, is left for the stage to skip.
	if (value != "}") m_bVisible = IntFromToken(value);
	return this;
}

CGimmickBase::CGimmickBase() = default;

CGimmickBase::~CGimmickBase() {
	// The sub-gimmick is in the stage's list, which destroys it.
	m_pSubGimmick = nullptr;
}

// Only the latest hit is kept: a second one before the next update overwrites the first. The flag
// stays set until the gimmick clears it, as the waterwheel does.
void CGimmickBase::ReceiveHit(int kind, CVector3 point, CVector3 direction) {
	m_nHitKind = kind;
	m_vHitPos = point;
	m_vHitDir = direction;
	m_bHit = 1;
}

void CGimmickBase::UseServices(const CServices& services) {
	m_pSound = services.m_pSound;
	m_pConsole = services.m_pConsole;
}

int CGimmickBase::Drive(int mode, float amount) {
	(void)mode;
	(void)amount;
	// The waterwheel takes -1 as the mover's end, so this default lets it go on turning.
	return 0;
}

CMatrix* BuildWorldMatrix(CMatrix* out, CVector3 position, CVector3 rotation, CVector3 scale) {
	const CMatrix translation = MatrixTranslation(position.x, position.y, position.z);
	// The leftmost matrix acts first: at scale 2 and position x = 10, unrotated, a point at x = 1
	// lands at 12; translating first would give 22.
	const CMatrix rotated = RotationFromDegrees(rotation.x, rotation.y, rotation.z) * translation;
	*out = MatrixScaling(scale.x, scale.y, scale.z) * rotated;
	return out;
}

// Multiplying on the left turns the object about its own axes and leaves its position alone.
void PreRotate(CMatrix* matrix, float x, float y, float z) { *matrix = RotationFromDegrees(x, y, z) * *matrix; }

// The offset is in the object's own axes and scale: at scale 2, a move of 3 covers 6 world units.
void PreTranslate(CMatrix* matrix, float x, float y, float z) { *matrix = MatrixTranslation(x, y, z) * *matrix; }

// The index must be in range; it is not checked.
std::unique_ptr<CObject> CObjectList::Release(size_t index) {
	std::unique_ptr<CObject> object = std::move(m_Objects[index]);
	m_Objects.erase(m_Objects.begin() + static_cast<std::ptrdiff_t>(index));
	Unlink(object.get());
	return object;
}

void CObjectList::Clear() {
	// One at a time and first to last, as the stage was built; the links go before their ends do.
	for (std::unique_ptr<CObject>& object : m_Objects) {
		// The object must still be alive here, since Unlink inspects its type and writes into
		// pointers it holds.
		Unlink(object.get());
		object.reset();
	}
	m_Objects.clear();
	m_Links.clear();
}

// The holder should be in this list: its departure is what removes the entry, and a later Unlink
// would otherwise write through a dead pointer.
void CObjectList::KeepLink(CObject* holder, int** link) { m_Links.push_back({holder, link}); }

void CObjectList::Unlink(CObject* object) {
	const CGimmickBase* gimmick = dynamic_cast<const CGimmickBase*>(object);
	if (gimmick) {
		for (SLink& link : m_Links) {
			// Here the object owns the flag; the entry itself stays, now pointing at null, until
			// its holder leaves.
			if (*link.m_ppFlag == &gimmick->m_bOn) *link.m_ppFlag = nullptr;
		}
	}
	std::erase_if(m_Links, [object](const SLink& link) {
		if (link.m_pHolder != object) return false;
		*link.m_ppFlag = nullptr;
		return true;
	});
}

void AddToObjectList(CObjectList* list, CObject* object) {
	// Without a list, ownership stays with the caller.
	if (!list) return;
	list->Add(std::unique_ptr<CObject>(object));
}

void SubscribeToLink(CObjectList* list, CObject* holder, int** target, int* flag) {
	*target = flag;
	if (list && flag) list->KeepLink(holder, target);
}

void DeleteObjects(CObjectList* list) {
	if (!list) return;
	list->Clear();
}

// Compares signed values, not magnitudes: (-5, -2, -3) gives -2.
float LargestComponent(const CVector3& v) {
	float largest = v.x;
	if (v.y > largest) largest = v.y;
	if (v.z > largest) largest = v.z;
	return largest;
}
