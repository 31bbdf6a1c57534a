// Discovery looks for interfaces when the folders they appear in change:
// the watch wakes for interface entries only, for a bus folder made after it
// started, and at once when stopped.

#include "transport/hid_folder_watch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Wake = CHidFolderWatch::Wake;

namespace {

constexpr const char* kInterface = "hid#vid_320f&pid_22a9&mi_01&col02#sim-mouse-1";

namespace fs = std::filesystem;

bool MakeFile(const fs::path& path)
{
    return std::ofstream(path).good();
}

}  // namespace

TEST(HidFolderWatch, WakesForInterfacesOfTheBusFolderOnly)
{
    char pattern[] = "/tmp/folder-watch-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path bus = fs::path(pattern) / "bus";
    setenv("KESTROVA_VHID_DIR", bus.c_str(), 1);
    CStopEvent stop;
    CHidFolderWatch watch;  // the bus folder is not there yet

    ASSERT_TRUE(fs::create_directory(bus));
    EXPECT_EQ(watch.Wait(stop, 50ms), Wake::TimedOut);  // watched from this wait on
    ASSERT_TRUE(MakeFile(bus / "notes.txt"));
    EXPECT_EQ(watch.Wait(stop, 50ms), Wake::TimedOut) << "not an interface";
    ASSERT_TRUE(MakeFile(bus / kInterface));
    EXPECT_EQ(watch.Wait(stop, 5000ms), Wake::Changed);
    ASSERT_TRUE(fs::remove(bus / kInterface));
    EXPECT_EQ(watch.Wait(stop, 5000ms), Wake::Changed);

    stop.Set();
    EXPECT_EQ(watch.Wait(stop, 60000ms), Wake::Stopped);
    fs::remove_all(pattern);
}
