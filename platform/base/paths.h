#pragma once
// Where the program lives and where it keeps its files: the XDG base folders, each with the
// application's own subfolder. Never the current directory.

#include <filesystem>
#include <string_view>

namespace qx::base {

// The subfolder of every XDG folder that holds the files of all the system's programs.
inline constexpr std::string_view applicationFolderName = "velmora-qx";

// The running program's file and folder, from /proc/self/exe. Throws Error.
std::filesystem::path executablePath();
std::filesystem::path executableFolder();

enum class XdgFolder { Data, Config, Cache, State };

// $XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_CACHE_HOME, $XDG_STATE_HOME when set to an absolute path,
// else ~/.local/share, ~/.config, ~/.cache, ~/.local/state. Throws Error when there is no home folder.
std::filesystem::path xdgFolder(XdgFolder kind);

// xdgFolder(kind)/applicationFolderName, created on first use. Throws Error.
std::filesystem::path applicationFolder(XdgFolder kind);

// $HOME when it is an absolute path, else the home folder of the user's account. Throws Error.
std::filesystem::path homeFolder();

// The user's own folders, as the desktop names them in $XDG_CONFIG_HOME/user-dirs.dirs
// (XDG_DOCUMENTS_DIR="$HOME/Dokumenty"); the home folder when the file names none.
enum class UserFolder { Desktop, Documents, Downloads, Templates, Pictures, Music, Videos };
// Throws Error when there is no home folder.
std::filesystem::path userFolder(UserFolder kind);

// $TMPDIR when it names an absolute path, else /tmp.
std::filesystem::path temporaryFolder();

} // namespace qx::base
