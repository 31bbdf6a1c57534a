/*
 * Resolves where profile data lives: every path is built from a root folder joined with a family
 * name and a file name. The root is the folder given to SetProfileFolders, or the platform's
 * folder while that is empty. Both overrides are file-level state read on each call, so setting
 * them changes only paths asked for afterwards. GetProfileDirectory creates the family folder
 * every time it is called.
 */
#include "profiles/profile_paths.h"

#include "platform/folders.h"
#include "platform/trace.h"

#include <filesystem>

namespace {

std::string g_userDataFolder;
std::string g_defaultDataFolder;

std::string WithSlash(std::string folder)
{
    // An empty folder becomes "/"; a folder that already ends in '/' is left as it is, so joining
    // never doubles the slash.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string UserDataRoot()
{
    return g_userDataFolder.empty() ? UserDataFolder() : g_userDataFolder;
}

}  // namespace

std::string GetProfileDirectory(std::string_view familyName)
{
    const std::string folder = WithSlash(UserDataRoot() + std::string(familyName));
    std::error_code error;
    // The error_code overload reports failure instead of throwing; the path is returned either
    // way, so a caller's later file access is what fails.
    std::filesystem::create_directories(folder, error);
    if (error)
        TraceF("unable to create %s: %s", folder.c_str(), error.message().c_str());
    return folder;
}

std::string KeyPositionsPath(std::string_view familyName)
{
    return GetProfileDirectory(familyName) + kKeyPositionsFileName;
}

std::string GetDefaultDataDirectory()
{
    return g_defaultDataFolder.empty() ? DefaultDataFolder() : g_defaultDataFolder;
}

std::string DefaultProfilePath(std::string_view familyName)
{
    return GetDefaultDataDirectory() + std::string(familyName) + kProfileExtension;
}

std::string DefaultLightNamesPath()
{
    return GetDefaultDataDirectory() + kDefaultLightFileName;
}

bool IsBareFileName(std::string_view name)
{
    // The view is given length 3 so the zero byte is among the characters searched; a plain C
    // string would end before it.
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

void SetProfileFolders(const std::string& userDataFolder, const std::string& defaultDataFolder)
{
    // An empty argument is kept empty rather than becoming "/", so UserDataRoot and
    // GetDefaultDataDirectory fall back to the platform folders.
    g_userDataFolder = userDataFolder.empty() ? std::string() : WithSlash(userDataFolder);
    g_defaultDataFolder = defaultDataFolder.empty() ? std::string() : WithSlash(defaultDataFolder);
}
