#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "PixelFrame.h"
#include "gimmick/GimmickClasses.h"

// A stage of gimmicks drawn through the real device: the generated meshes and textures it names are copied from
// the build's content into the test's own content root, its blocks are read through the stage's factory, and
// frames run as the game runs them.
class CGimmickPixelTest : public CPixelTest {
protected:
	void TearDown() override {
		DeleteObjects(&m_Objects);
		CPixelTest::TearDown();
	}

	// Copies generated files ("Xfile/Torch.x", ...) into the test's content root.
	void UseContent(std::initializer_list<const char*> files) {
		for (const char* file : files) {
			const std::filesystem::path to = m_ContentDir / file;
			std::filesystem::create_directories(to.parent_path());
			std::filesystem::copy_file(std::filesystem::path(MG_CONTENT_DIR) / file, to,
			                           std::filesystem::copy_options::overwrite_existing);
		}
	}
	void LoadStage(const std::string& blocks) {
		WriteFile("Data/Test.txt", "Gimmick{\n" + blocks + "\n}end\n");
		LoadStageObjects(m_Services, &m_Objects, "Data/Test.txt", nullptr);
	}
	void Frames(int count) {
		for (int i = 0; i < count; ++i) {
			for (CObject* object : m_Objects) object->Update();
		}
	}
	const CImage& DrawStage(const std::string& name, uint32_t clearArgb) {
		BeginFrame(clearArgb);
		for (CObject* object : m_Objects) object->Draw(m_pDevice);
		return EndFrame(name);
	}
	// A white directional light shining along the direction.
	void Light(uint32_t index, CVector3 direction) {
		CLight light;
		light.Type = LIGHT_DIRECTIONAL;
		light.Diffuse = CColorValue{1.0f, 1.0f, 1.0f, 1.0f};
		light.Direction = direction;
		m_pDevice->SetLight(index, light);
		m_pDevice->LightEnable(index, true);
	}

	CObjectList m_Objects;
};
