#pragma once
// The lit mouse pad (320F:1004): lighting only, no keys. Its settings memory
// holds the current profile number at byte 0 and profile p's lighting block
// at p x kMousePadProfileStride; the program writes its block at slot x 64.

#include "tools/devsim/device_model.h"

namespace devsim {

constexpr size_t kMousePadProfileCount = 8;
constexpr size_t kMousePadProfileStride = 25;

FirmwareImage MousePadFirmware();
PortModel MousePadPort();

}  // namespace devsim
