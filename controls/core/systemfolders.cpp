#include "controls/core/systemfolders.h"

#include "platform/base/error.h"
#include "platform/base/guid.h"
#include "platform/base/machine.h"
#include "platform/base/paths.h"
#include "platform/com/error_info.h"

#include <array>
#include <filesystem>
#include <functional>

namespace qx::controls {

namespace {

struct ShellFolder {
    int csidl;
    std::function<std::filesystem::path()> locate;
};

const std::array<ShellFolder, 8> shellFolders{{
    {CSIDL_PERSONAL, [] { return base::userFolder(base::UserFolder::Documents); }},
    {CSIDL_DESKTOPDIRECTORY, [] { return base::userFolder(base::UserFolder::Desktop); }},
    {CSIDL_TEMPLATES, [] { return base::userFolder(base::UserFolder::Templates); }},
    {CSIDL_MYPICTURES, [] { return base::userFolder(base::UserFolder::Pictures); }},
    {CSIDL_PROFILE, [] { return base::homeFolder(); }},
    {CSIDL_APPDATA, [] { return base::xdgFolder(base::XdgFolder::Config); }},
    {CSIDL_LOCAL_APPDATA, [] { return base::xdgFolder(base::XdgFolder::Data); }},
    // Shared by all users on Windows; here each user keeps the program's data apart.
    {CSIDL_COMMON_APPDATA, [] { return base::xdgFolder(base::XdgFolder::Data); }},
}};

// The shell's path conversion answers TRUE, and that is what callers receive for a path.
constexpr HRESULT kPathWritten = 1;

} // namespace

std::string VelGetTempPath() { return (base::applicationFolder(base::XdgFolder::Cache) / "").string(); }

std::string CreateTempFileName(std::string_view suffix)
{
    return (base::temporaryFolder() / (base::formatGuid(base::newGuid()) + std::string(suffix))).string();
}

HRESULT VelGetSpecialFolderLocation(std::string& path, int folder)
{
    for (const ShellFolder& shellFolder : shellFolders) {
        if (shellFolder.csidl != folder)
            continue;
        try {
            path = shellFolder.locate().string();
            return kPathWritten;
        } catch (const base::Error& error) {
            return com::reportError(error.hr(), error.what());
        }
    }
    return E_INVALIDARG;
}

std::string VelGetComputerName() { return base::computerName(); }

} // namespace qx::controls
