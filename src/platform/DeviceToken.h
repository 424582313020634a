#pragma once

#include <memory>

// Which device holds the uploaded copy of a texture or a mesh. Each device makes a token of its own; a
// resource keeps the token of the device that uploaded it (see CDevice::OwnsToken). A kept token stays taken
// after its device is gone, so no later device, wherever it is made, can be taken for the one that holds the
// copy.
using CDeviceToken = std::weak_ptr<const void>;
