#pragma once
// The mouse pad's 21-byte lighting block as the page keeps it, and the
// conversions between the page's copy and what the pad holds. The page's
// copy carries the effect as its built-in mode number and the speed as
// shown; the pad holds its own mode value and 4 - speed. No device traffic here.

#include "devices/mousepad/mousepad_memory_map.h"
#include "profiles/default_light.h"
#include "profiles/records.h"

#include <array>
#include <cstdint>

using MousePadBlock = std::array<uint8_t, kPadBlockSize>;

// The page's copy of a block read from the pad for device profile `profile`:
// byte 0 becomes the profile number, the effect's mode value the number of
// the built-in mode with that value (a value no mode has stays as it is), and
// byte 3 the speed (a byte above 4 reads as speed 0). The other bytes are kept.
MousePadBlock PadBlockFromDevice(uint8_t profile, const MousePadBlock& read, const DefaultLightNames& lightNames);

// The bytes to write for the page's copy: the effect's mode value and
// 4 - speed put in. The copy itself is not changed, so writing it again
// sends the same bytes.
MousePadBlock PadBlockForDevice(const MousePadBlock& copy, const DefaultLightNames& lightNames);

// Bytes 1..8 of the page's copy from a light state: effect, brightness and
// speed (both kept to 0..4), direction, multi-colour, red, green, blue.
void PutPadLight(MousePadBlock& block, const LightInfoRecord& light);

// `light` with what bytes 1..8 of the page's copy carry (brightness kept to 0..4).
LightInfoRecord PadLightOf(const MousePadBlock& block, LightInfoRecord light);
