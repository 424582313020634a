#include "Icons.h"

#include "kit/Writers.h"
#include "platform/WindowIcon.h"

namespace {

// The sizes desktops ask the icon theme for: menus and task bars (16 to 48),
// launchers and software centres (64 to 256).
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

}  // namespace

void GenerateIcons(const std::string& dir) {
	for (int size : kIconSizes) {
		const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
		WritePng(JoinPath(dir, name), MakeWindowIcon(size));
	}
}
