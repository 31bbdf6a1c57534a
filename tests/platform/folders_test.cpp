/*
 * Checks where the program's folders lie. The program folder is the folder of the running
 * executable, found through /proc/self/exe, and default data and resources sit beneath it. The
 * user data folder lies under XDG_DATA_HOME, is created when asked for, and its path comes back
 * even when it cannot be created.
 */
#include "platform/folders.h"

#include "platform/diag_log.h"
#include "platform/product.h"
#include "temp_home.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(Folders, ProgramFolderIsTheExecutablesFolder)
{
    // On Linux this link resolves to the running test binary.
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(ProgramFolder(), executable.parent_path().string() + '/');
    EXPECT_EQ(DefaultDataFolder(), ProgramFolder() + "DefaultData/");
    EXPECT_EQ(ResourceFolder(kSkinFolderName), ProgramFolder() + "skin/");
}

TEST(Folders, UserDataFolderIsCreatedUnderDataHomeAndLogFolderIsNot)
{
    // The data home is a temporary folder given through XDG_DATA_HOME, so the test never touches
    // the real one.
    TempXdgFolder dataHome("XDG_DATA_HOME");
    const std::string folder = UserDataFolder();
    EXPECT_EQ(folder, dataHome.Path() + kProductTitle + '/');
    EXPECT_TRUE(fs::is_directory(folder));
    // Asking again once the folder exists gives the same path.
    EXPECT_EQ(UserDataFolder(), folder);  // existing folder: same answer
    // Asking for the user data folder does not create the log folder.
    EXPECT_FALSE(fs::exists(dataHome.Path() + kLogFolderName));
}

TEST(Folders, UncreatableUserDataFolderStillGivesItsPath)
{
    TempXdgFolder dataHome("XDG_DATA_HOME");
    // A file where the folder should be: creating it fails.
    std::ofstream(dataHome.Path() + kProductTitle) << "in the way";
    // A plain file blocks the folder from being made, but the path is still returned with its
    // trailing slash.
    EXPECT_EQ(UserDataFolder(), dataHome.Path() + kProductTitle + '/');
}
