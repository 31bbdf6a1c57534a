#pragma once
// The mouse pad's settings memory and its lighting block, shared by the
// program and kestrova-ctl. The information block, status bytes and
// notification codes every device shares are in transport/device_memory.h.

#include "transport/device_memory.h"

#include <cstddef>
#include <cstdint>

// Settings memory: byte 0 holds the current device profile number P; profile
// P's lighting block is read at P x kPadReadSpan. Blocks are written at
// slot x kPadWriteSpan, and the program writes slot 0.
constexpr size_t kPadCurrentProfile = 0;
constexpr uint16_t kPadReadSpan = 25;
constexpr uint16_t kPadWriteSpan = 64;
// A read transfers kPadReadSize bytes; the block is the first kPadBlockSize.
constexpr uint16_t kPadReadSize = 45;
constexpr uint16_t kPadBlockSize = 21;

// The lighting block (MousePadBlock), byte positions. Bytes 9..20 are held
// as the pad sent them.
constexpr size_t kPadBlockProfile = 0;     // replaced by P when read
constexpr size_t kPadBlockEffect = 1;      // the pad's mode value
constexpr size_t kPadBlockBrightness = 2;  // 0..4
constexpr size_t kPadBlockSpeed = 3;       // 4 - speed
constexpr size_t kPadBlockDirection = 4;
constexpr size_t kPadBlockMultiColor = 5;
constexpr size_t kPadBlockRed = 6;
constexpr size_t kPadBlockGreen = 7;
constexpr size_t kPadBlockBlue = 8;

constexpr uint8_t kPadBrightnessMax = 4;
constexpr uint8_t kPadSpeedMax = 4;
// The pad's built-in light modes are 0..8; from this number on, custom effects.
constexpr uint8_t kPadFirstCustomEffect = 9;

// The pad's 15 lights round its rim.
constexpr int kPadLedCount = 15;

// A notification the pad sends in runs of four.
constexpr uint16_t kNotifyPadCounted = 0x0404;
constexpr int kPadCountedRun = 4;
