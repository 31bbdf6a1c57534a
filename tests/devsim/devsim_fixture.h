/*
 * Gives each devsim test its own simulator in a fresh temporary bus directory. SetUp starts it and
 * TearDown stops it and deletes the directory. Every device's latency is set to 0, so replies need
 * no waiting. The constants name interface sockets the simulator creates in that directory, and
 * Connect opens a new CRawBusClient on one of them by joining its name to the directory.
 */
#pragma once
// A simulator in a fresh temporary bus directory, answering without delay.

#include "raw_bus_client.h"
#include "tools/devsim/simulator.h"
#include "transport/device_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

inline constexpr const char* kMouseCommand = "hid#vid_320f&pid_22a9&mi_01&col02#sim-mouse-1";
inline constexpr const char* kMouseNotify = "hid#vid_320f&pid_22a9&mi_00&col03#sim-mouse-1";
inline constexpr const char* kReceiverCommand = "hid#vid_320f&pid_22aa&mi_01&col04#sim-receiver-1";
inline constexpr const char* kReceiverNotify = "hid#vid_320f&pid_22aa&mi_01&col03#sim-receiver-1";
inline constexpr const char* kKeyboardCommand = "hid#vid_320f&pid_0000&mi_01&col04#sim-keyboard-1";
inline constexpr const char* kMousePadCommand = "hid#vid_320f&pid_1004&mi_01&col04#sim-mousepad-1";
inline constexpr const char* kHeadset = "hid#vid_0c76&pid_1630&mi_03#sim-headset-1";

class DevsimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/devsim-test-XXXXXX";
        // mkdtemp replaces the X's in pattern in place, so pattern holds the created directory's
        // name once it returns.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        sim_ = std::make_unique<devsim::CDeviceSimulator>(directory_);
        ASSERT_TRUE(sim_->Start());
        // Loops over every index below devsim::kDeviceCount, so each device's latency is set.
        for (size_t i = 0; i < devsim::kDeviceCount; ++i)
            sim_->SetLatency(static_cast<devsim::Device>(i), 0);
    }

    void TearDown() override
    {
        sim_->Stop();
        std::filesystem::remove_all(directory_);
    }

    std::string PathOf(const std::string& socketName) const { return directory_ + "/" + socketName; }
    std::unique_ptr<CRawBusClient> Connect(const std::string& socketName) const
    {
        return std::make_unique<CRawBusClient>(PathOf(socketName));
    }

    devsim::CDeviceSimulator& Sim() { return *sim_; }

private:
    std::string directory_;
    std::unique_ptr<devsim::CDeviceSimulator> sim_;
};
