#pragma once
// Where the program keeps temporary work, the user's own folders by their shell numbers, unique
// temporary file names, and the name of the computer the user sits at.

#include "controls/core/export.h"
#include "platform/base/hresult.h"

#include <cstdint>
#include <string>
#include <string_view>

// Shell folder numbers that callers pass, at their Windows values.
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_TEMPLATES = 0x0015;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_PROFILE = 0x0028;

namespace qx::controls {

// The program's folder for temporary work (backups, restores): "Velmora/" in the common
// application-data folder, ending with '/'; created when missing. Empty when it cannot be, with the
// cause as error information.
QV_EXPORT std::string VelGetTempPath();
// A path in the user's temporary folder that no file has: a new GUID in braces and the suffix
// (".xml"). Nothing is created.
QV_EXPORT std::string CreateTempFileName(std::string_view suffix);
// The path of a shell folder: the user's folders as the desktop names them, the application-data
// folders as the XDG ones. 1 (a success code) with the path; E_INVALIDARG for a number without a folder here, or
// the failure's HRESULT with its cause as error information (the path then unchanged).
QV_EXPORT HRESULT VelGetSpecialFolderLocation(std::string& path, int folder);
// The computer's network name, without its domain; empty when it cannot be read.
QV_EXPORT std::string VelGetComputerName();

// ---- registry reads
// The registry stands in as the profile store: a root key is the profile it names, a subkey a key of
// that profile. None of these changes a profile.

// Reads a value of any type into `buffer`: a string as its bytes and a closing NUL, a number as four
// bytes (little-endian), binary data as it is. `size` gives the buffer's bytes and gets those
// written. False when the key or value is missing, the profile cannot be read, or the buffer is too
// small (`size` then gets the bytes needed).
QV_EXPORT bool VelGetRegStrVal(std::string_view root, std::string_view subkey, std::string_view name, void* buffer,
                               std::uint32_t& size);
// Whether the .NET setup key of the version (e.g. "v2.0.50727") holds an "Install" value of 1.
QV_EXPORT bool VelJestDotNet(std::string_view versionKey);
// The folder of a .NET version under the system folder; always false.
QV_EXPORT bool VelGetDotNetPath(std::string_view versionKey, std::string& path);
// .NET 1.1 (its policy key holds "4322") or the policy key of 2.0.
QV_EXPORT bool IsNETFramework11Installed();

} // namespace qx::controls
