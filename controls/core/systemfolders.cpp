/*
 * Answers Windows-style questions about folders, the computer name and the registry from the
 * platform's own sources. Folder numbers are looked up in a table of functions, and the folder for
 * temporary work is built on that lookup. Registry reads of single values go through profileValue,
 * which turns an unreadable profile into a missing value. A base::Error raised during a folder
 * lookup or a registry read becomes a return value, for folders together with error information.
 */
#include "controls/core/systemfolders.h"

#include "platform/base/error.h"
#include "platform/base/guid.h"
#include "platform/base/machine.h"
#include "platform/base/paths.h"
#include "platform/base/privatefiles.h"
#include "platform/base/profile.h"
#include "platform/com/error_info.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace qx::controls {

namespace {

// Holds a function and not a path, so a folder is worked out at the time of the call and a failure
// is raised inside the try of the lookup.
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

std::string VelGetTempPath()
{
    std::string common;
    // On failure the lookup has already reported the cause, so it is not reported a second time
    // here.
    if (VelGetSpecialFolderLocation(common, CSIDL_COMMON_APPDATA) != kPathWritten)
        return {};
    try {
        const std::filesystem::path folder = std::filesystem::path(common) / "Velmora";
        base::createPrivateFolders(folder);
        // Joining an empty name adds the closing separator: "/data" gives "/data/Velmora/".
        return (folder / "").string();
    } catch (const base::Error& error) {
        com::reportError(error.hr(), error.what());
        return {};
    }
}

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
            // Assigned only after locate() has returned, which keeps the caller's path unchanged
            // on failure.
            path = shellFolder.locate().string();
            return kPathWritten;
        } catch (const base::Error& error) {
            return com::reportError(error.hr(), error.what());
        }
    }
    return E_INVALIDARG;
}

std::string VelGetComputerName() { return base::computerName(); }

// ---- registry reads

namespace {

// The machine's keys of the .NET setup, in the profile store.
constexpr std::string_view kDotNetSetup = "SOFTWARE\\Microsoft\\NET Framework Setup";
constexpr std::string_view kDotNetPolicy = "SOFTWARE\\Microsoft\\.NETFramework";
// Where system components lie, in place of the Windows folder.
constexpr std::string_view kSystemFolder = "/usr/lib/";

std::optional<qx::base::ProfileValue> profileValue(std::string_view root, std::string_view subkey,
                                                   std::string_view name)
{
    try {
        const auto profile = qx::base::Profile::named(root);
        return profile.value(subkey, name);
    } catch (const qx::base::Error&) {
        // A profile that cannot be read answers as a missing value.
        return std::nullopt;
    }
}

} // namespace

bool VelGetRegStrVal(std::string_view root, std::string_view subkey, std::string_view name, void* buffer,
                     std::uint32_t& size)
{
    const auto value = profileValue(root, subkey, name);
    if (!value)
        return false;
    // The value is first brought to its byte form, whatever its type, so that one size check
    // serves all: "abc" gives 4 bytes with the NUL, and 258 gives 02 01 00 00.
    std::vector<std::uint8_t> bytes;
    if (const auto* text = std::get_if<std::string>(&*value)) {
        bytes.assign(text->begin(), text->end());
        bytes.push_back(0);
    } else if (const auto* number = std::get_if<std::int32_t>(&*value)) {
        const auto n = static_cast<std::uint32_t>(*number);
        bytes = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
                 static_cast<std::uint8_t>(n >> 24)};
    } else {
        bytes = std::get<std::vector<std::uint8_t>>(*value);
    }
    // A null buffer never fits, so it serves to ask for the size. With "abc" and a size of 3
    // nothing is copied, size becomes 4 and the answer is false. A missing value has returned
    // earlier and left size as it was.
    const bool fits = buffer && bytes.size() <= size;
    if (fits)
        std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(buffer));
    size = static_cast<std::uint32_t>(bytes.size());
    return fits;
}

bool VelJestDotNet(std::string_view versionKey)
{
    const auto value = profileValue(kDotNetSetup, "NDP\\" + std::string(versionKey), "Install");
    // Only a number counts: a string "1" gives false, as a missing value does.
    const auto* number = value ? std::get_if<std::int32_t>(&*value) : nullptr;
    return number && *number == 1;
}

bool VelGetDotNetPath(std::string_view versionKey, std::string& path)
{
    // The path is filled in although the answer is false; "v1.1.4322" gives
    // /usr/lib/Microsoft.NET/Framework/v1.1.4322/.
    path.assign(kSystemFolder);
    path.append("Microsoft.NET/Framework/").append(versionKey).append("/");
    return false;
}

bool IsNETFramework11Installed()
{
    // The presence of the value is enough, whatever its type or content.
    if (profileValue(kDotNetPolicy, "policy\\v1.1", "4322"))
        return true;
    try {
        // Asks the profile directly and not through profileValue, and so needs its own catch.
        return qx::base::Profile::named(kDotNetPolicy).hasKey("policy\\v2.0");
    } catch (const qx::base::Error&) {
        return false;
    }
}

} // namespace qx::controls
