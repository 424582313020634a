#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"
#include "data/BlockLayout.h"
#include "view/Services.h"

class CBlockReader;
class CConsole;
class CDevice;
class CObjectList;
class CTextReader;
struct CMeshData;

// Hit kinds sent to ReceiveHit.
enum EHitKind : int {
	HIT_TOUCH = 1,  // the player's body walked into the object or stands on it
	HIT_WATER = 2,  // a water drop struck it
};

// What a loader reads from and where what it reads goes: the stage file, open at the block's first value;
// the list the object joins; and the stage's chain of flags.
struct CLoadContext {
	CTextReader* m_pReader = nullptr;
	CObjectList* m_pList = nullptr;  // null: the object joins no list
	// The flag of the nearest publisher above in the stage file: a publisher puts its own on flag here, a
	// subscriber takes the flag it finds.
	int* m_pLinkSlot = nullptr;
	// The layout of the block, from the game's table of block layouts; null: the block is read unchecked.
	const SBlockLayout* m_pLayout = nullptr;
	// Where the reads that drift from the layout are told, when someone asks (the tests do).
	std::vector<std::string>* m_pDrift = nullptr;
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
	// How far the object throws back the player who walks into it, in units; 0 for nearly everything (a
	// burning fire does).
	virtual float TouchRecoil() const { return 0.0f; }
	// Joins the context's list, keeps what it uses of the services, then reads its own block from the open
	// stage file, as the context's layout lays it out. Returns the object (or null where a class says so).
	CObject* Load(const CServices& services, CLoadContext& load);

	CMeshData* m_pMesh = nullptr;      // collision, and drawn unless m_pDrawMesh is set
	CMeshData* m_pDrawMesh = nullptr;  // optional display mesh
	CMatrix m_matWorld;
	float m_fBoundSize = 0.0f;  // 0: never skipped by the ray bound check
	int m_bCollide = 1;
	int m_bVisible = 1;
	// 0: the camera looks through it, as through a zone that is not drawn or a flame.
	int m_bBlocksView = 1;

protected:
	// What the object keeps of the services for after loading; plain scenery keeps nothing.
	virtual void UseServices(const CServices& services);
	// The class's own block: mesh, placement, an optional display mesh and the visibility for plain scenery.
	virtual CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block);
};

// The objects of a stage in the order they were added, owned by the list:
// clearing it (DeleteObjects) or destroying it destroys them in that order.
// Walking or indexing it gives plain CObject pointers. The list also keeps the
// links between its objects (a gimmick's pointer to another one's on flag):
// before an object leaves the list, every link to its flag and every link it
// holds is set to null, so no flag is ever written after its owner is gone.
class CObjectList {
	using CStore = std::vector<std::unique_ptr<CObject>>;

public:
	class CIterator {
	public:
		using iterator_category = std::forward_iterator_tag;
		using value_type = CObject*;
		using difference_type = std::ptrdiff_t;
		using pointer = CObject* const*;
		using reference = CObject*;

		CIterator() = default;
		explicit CIterator(CStore::const_iterator at) : m_At(at) {}
		CObject* operator*() const { return m_At->get(); }
		CIterator& operator++() {
			++m_At;
			return *this;
		}
		CIterator operator++(int) {
			CIterator before = *this;
			++m_At;
			return before;
		}
		bool operator==(const CIterator& other) const { return m_At == other.m_At; }

	private:
		CStore::const_iterator m_At;
	};

	CObjectList() = default;
	~CObjectList() { Clear(); }
	CObjectList(const CObjectList&) = delete;
	CObjectList& operator=(const CObjectList&) = delete;

	CIterator begin() const { return CIterator(m_Objects.begin()); }
	CIterator end() const { return CIterator(m_Objects.end()); }
	size_t size() const { return m_Objects.size(); }
	bool empty() const { return m_Objects.empty(); }
	CObject* operator[](size_t index) const { return m_Objects[index].get(); }
	CObject* back() const { return m_Objects.back().get(); }

	void Add(std::unique_ptr<CObject> object) { m_Objects.push_back(std::move(object)); }
	// Takes the object at the index out of the list and hands it to the caller, without its links.
	std::unique_ptr<CObject> Release(size_t index);
	// Destroys the objects first to last, then empties the list.
	void Clear();
	// Keeps the holder's flag pointer (a member of the holder) among the list's links.
	void KeepLink(CObject* holder, int** link);

private:
	struct SLink {
		CObject* m_pHolder;
		int** m_ppFlag;
	};
	// Sets to null every link to the object's flag and every link it holds, and forgets the latter.
	void Unlink(CObject* object);

	CStore m_Objects;
	std::vector<SLink> m_Links;
};

// Every interactive object.
class CGimmickBase : public CObject {
public:
	CGimmickBase();
	~CGimmickBase() override;
	void ReceiveHit(int kind, CVector3 point, CVector3 direction) override;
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
	// Where the gimmick's sound calls go and its lines are written; kept when it loads.
	CSoundPort* m_pSound = nullptr;
	CConsole* m_pConsole = nullptr;

protected:
	void UseServices(const CServices& services) override;
};

// Scale, then rotation (degrees: x pitch, y yaw, z roll), then translation.
CMatrix* BuildWorldMatrix(CMatrix* out, CVector3 position, CVector3 rotation, CVector3 scale);
// matrix := rotation(x, y, z degrees) * matrix
void PreRotate(CMatrix* matrix, float x, float y, float z);
// matrix := translation(x, y, z) * matrix
void PreTranslate(CMatrix* matrix, float x, float y, float z);
// The list takes ownership of the object (without a list, nothing happens to it).
void AddToObjectList(CObjectList* list, CObject* object);
// A gimmick takes the flag in the link slot as the one it raises or watches: *target := flag, and the list
// (when there is one) keeps the link, so that it is cleared when the flag's owner leaves the list.
void SubscribeToLink(CObjectList* list, CObject* holder, int** target, int* flag);
// Destroys every object of the list in list order and empties it.
void DeleteObjects(CObjectList* list);
// The largest of x, y, z, scanned in that order (a later one wins only when strictly greater).
float LargestComponent(const CVector3& v);
