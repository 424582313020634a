// A whole stage file on arbitrary text: the list reader, the factory and every
// class's loader build the stage with a recording device and a silent sound
// port; a few hundred frames then walk a player past every object, touch it
// and shoot it, draw the stage, and destroy it. Every sound the stage loaded
// must have been released by then.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "gimmick/GimmickClasses.h"
#include "gimmick/GimmickKit.h"
#include "object/Object.h"
#include "platform/Console.h"
#include "resource/SoundPort.h"
#include "support/RecordingDevice.h"
#include "support/TestServices.h"
#include "view/Camera.h"
#include "view/SpriteManager.h"

namespace {

// Frames played per input: long enough for every mover, door and lever to finish a travel.
constexpr int kFrames = 300;
// Every this many frames the stage is drawn.
constexpr int kDrawEvery = 10;

// No sound is heard; the port keeps only which identifiers are alive.
class CSilentSoundPort : public CSoundPort {
public:
	int LoadSound(const std::string& name) override {
		if (name.empty()) return -1;
		const int id = m_nNextID++;
		m_Alive.insert(id);
		return id;
	}
	int Play(int id, int, CVector3) override { return id >= 0 ? 1 : 0; }
	void SetVolume(int, int) override {}
	void Stop(int) override {}
	void ReleaseSound(int id) override { m_Alive.erase(id); }
	void SetListener(CVector3, CVector3, CVector3) override {}

	std::set<int> m_Alive;
	int m_nNextID = 0;
};

std::filesystem::path g_StageFile;

// A working folder whose Data/ holds the stage under test and whose other folders are those of the content root.
void MakeWorkFolder() {
	const char* content = std::getenv("MG_CONTENT_DIR");
	const std::filesystem::path root = content ? content : MG_CONTENT_DIR;
	const std::filesystem::path work =
	    std::filesystem::temp_directory_path() / ("mg-fuzz-stage-" + std::to_string(getpid()));
	std::filesystem::create_directories(work / "Data");
	for (const auto& entry : std::filesystem::directory_iterator(root)) {
		const std::filesystem::path name = entry.path().filename();
		if (name == "Data") continue;
		std::error_code ignored;
		std::filesystem::create_directory_symlink(entry.path(), work / name, ignored);
	}
	std::filesystem::current_path(work);
	g_StageFile = "Data/Fuzz.txt";
}

CVector3 PositionOfObject(CObject* object) { return PositionOf(object->m_matWorld); }

// The caches stay from one input to the next, as they stay from one stage to the next in the game.
CTestServices& World() {
	static CTestServices world;
	return world;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	MakeWorkFolder();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static std::string sink;
	CTestServices& world = World();
	world.m_Console.SetCapture(&sink);
	sink.clear();
	{
		std::ofstream out(g_StageFile, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
	}

	CSilentSoundPort sound;
	CRecordingDevice device;
	CCamera camera;
	CSpriteManager* sprites = &world.m_Sprites;
	sprites->SetDevice(&device);
	sprites->SetCamera(&camera);
	CServices services = world.m_Services;
	services.m_pSound = &sound;
	services.m_pDevice = &device;
	services.m_pCamera = &camera;
	int clearFlag = 0;
	{
		CObjectList objects;
		LoadStageObjects(services, &objects, g_StageFile.string(), &clearFlag);
		for (int frame = 0; frame < kFrames; ++frame) {
			const size_t count = objects.size();
			// The player stands at each object in turn, ten frames each, and touches or shoots it.
			const CVector3 player = count ? PositionOfObject(objects[(frame / 10) % count]) : CVector3();
			for (size_t i = 0; i < objects.size(); ++i) {
				CObject* object = objects[i];
				if ((frame + i) % 7 == 0) object->ReceiveHit(HIT_TOUCH, PositionOfObject(object), CVector3(0, 0, 1));
				if ((frame + i) % 5 == 0) object->ReceiveHit(HIT_WATER, PositionOfObject(object), CVector3(0, -1, 0));
				object->UpdateWithPlayer(player);
			}
			for (size_t i = 0; i < objects.size(); ++i) objects[i]->Update();
			if (frame % kDrawEvery == 0) {
				for (size_t i = 0; i < objects.size(); ++i) objects[i]->Draw(&device);
				sprites->DrawBillboards();
				sprites->DrawOverlayMeshes();
				sprites->ClearQueues();
				device.ClearRecords();
			}
		}
		DeleteObjects(&objects);
	}
	sprites->ClearQueues();
	sprites->SetDevice(nullptr);
	sprites->SetCamera(nullptr);
	// A sound the stage loaded and never released outlives the stage.
	if (!sound.m_Alive.empty()) __builtin_trap();
	return 0;
}
