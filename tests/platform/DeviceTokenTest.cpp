#include <gtest/gtest.h>

#include <memory>

#include "platform/Texture.h"
#include "support/FakeDevice.h"

namespace {

// A texture or mesh remembers which device holds its uploaded copy. A later device, even one made where an
// earlier one stood, must upload again instead of taking the earlier device's name for its own.
TEST(DeviceToken, AnUploadIsOwnedOnlyByTheDeviceThatMadeIt) {
	CTexture texture(CImage(), false);
	EXPECT_FALSE(CFakeDevice().OwnsToken(texture.m_pDeviceToken)) << "a texture never uploaded belongs to no device";

	auto first = std::make_unique<CFakeDevice>();
	texture.m_pDeviceToken = first->GetToken();
	EXPECT_TRUE(first->OwnsToken(texture.m_pDeviceToken));
	CFakeDevice other;
	EXPECT_FALSE(other.OwnsToken(texture.m_pDeviceToken));

	// Devices made one after the other, each after the last is gone: the memory of one is often the next's.
	const void* firstAt = first.get();
	first.reset();
	bool reused = false;
	for (int i = 0; i < 64; ++i) {
		auto next = std::make_unique<CFakeDevice>();
		reused = reused || next.get() == firstAt;
		EXPECT_FALSE(next->OwnsToken(texture.m_pDeviceToken)) << "device " << i;
	}
	if (!reused) GTEST_LOG_(INFO) << "no later device was made where the first one stood";
}

}  // namespace
