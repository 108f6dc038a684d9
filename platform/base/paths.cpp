/*
 * Works out folders from the environment first and falls back to the user's account or fixed
 * defaults. homeFolder is the base: xdgFolder needs it when its variable gives no absolute path,
 * and userFolder resolves "$HOME" against it after finding its settings file through xdgFolder.
 * Nothing is cached, so a changed environment shows at the next call. Only applicationFolder
 * creates anything on disk.
 */
#include "platform/base/paths.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/privatefiles.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace qx::base {

namespace {

struct XdgEntry {
    XdgFolder kind;
    const char* variable;
    const char* fallback; // below the home folder
};
constexpr XdgEntry xdgEntries[] = {
    {XdgFolder::Data, "XDG_DATA_HOME", ".local/share"},
    {XdgFolder::Config, "XDG_CONFIG_HOME", ".config"},
    {XdgFolder::Cache, "XDG_CACHE_HOME", ".cache"},
    {XdgFolder::State, "XDG_STATE_HOME", ".local/state"},
};

// The XDG rules ignore a relative path in these variables.
std::optional<std::filesystem::path> absoluteFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    // An empty value fails this test too, since its first character is the terminator.
    if (!value || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

// Indexed by the numeric value of UserFolder, so the order must follow that enum: Documents is 1
// and picks XDG_DOCUMENTS_DIR.
constexpr const char* userFolderVariables[] = {
    "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_TEMPLATES_DIR",
    "XDG_PICTURES_DIR", "XDG_MUSIC_DIR", "XDG_VIDEOS_DIR",
};

} // namespace

std::filesystem::path homeFolder()
{
    if (auto home = absoluteFromEnvironment("HOME")) return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    const int error = getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result);
    // The entry's strings lie in the local buffer; the returned path takes its own copy before
    // that goes.
    if (result && result->pw_dir && result->pw_dir[0] == '/') return result->pw_dir;
    // A user without an entry is no error to getpwuid_r, which then returns 0 and a null result;
    // ENOENT stands in for the reason.
    throw systemError("Nie można ustalić folderu domowego użytkownika", error ? error : ENOENT);
}

std::filesystem::path userFolder(UserFolder kind)
{
    const std::filesystem::path home = homeFolder();
    const auto settings = readFileIfExists(xdgFolder(XdgFolder::Config) / "user-dirs.dirs");
    if (!settings) return home;
    const std::string prefix = std::string(userFolderVariables[static_cast<std::size_t>(kind)]) + "=\"";
    std::istringstream lines(*settings);
    for (std::string line; std::getline(lines, line);) {
        // The prefix includes the opening quote, so comments, indented lines and unquoted values
        // are passed over.
        if (!line.starts_with(prefix) || !line.ends_with('"')) continue;
        const std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // Only "$HOME/..." and absolute paths are allowed there.
        if (value == "$HOME") return home;
        // Six characters go, the slash included: appending "/Muzyka" would replace the home
        // folder, while "Muzyka" lands below it.
        if (value.starts_with("$HOME/")) return home / value.substr(6);
        if (value.starts_with('/')) return value;
    }
    return home;
}

std::filesystem::path executablePath()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw systemError("Nie można ustalić ścieżki programu", ec.value());
    return path;
}

std::filesystem::path executableFolder()
{
    return executablePath().parent_path();
}

std::filesystem::path xdgFolder(XdgFolder kind)
{
    for (const auto& entry : xdgEntries) {
        if (entry.kind != kind) continue;
        if (auto folder = absoluteFromEnvironment(entry.variable)) return *folder;
        return homeFolder() / entry.fallback;
    }
    // Reached only by a value outside the enum, as each of its four kinds has an entry.
    throw Error(E_INVALIDARG, "Nieznany rodzaj folderu XDG");
}

std::filesystem::path applicationFolder(XdgFolder kind)
{
    auto folder = xdgFolder(kind) / applicationFolderName;
    // Runs at every call, so rights opened up since the last one are narrowed again.
    createPrivateFolders(folder);
    return folder;
}

std::filesystem::path temporaryFolder()
{
    return absoluteFromEnvironment("TMPDIR").value_or("/tmp");
}

} // namespace qx::base
