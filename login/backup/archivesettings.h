#pragma once
// How a company database is archived: where the archive goes and how it is named, compression and
// volume size, and the password. Remembered between uses in the module's profile (section
// "Parametry"); the typed password never is.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qx::login {

struct ArchiveSize {
    const char* text;
    std::uint32_t sectors; // usable 512-byte sectors of the medium; 0: no limit
};

// The sizes offered for a volume, in the order the list shows them.
const std::vector<ArchiveSize>& ArchiveSizes();

struct ArchiveSettings {
    std::string archiveFolder;
    std::string workingFolder;
    int nameType = 0;          // 0 the database's name, 1 with the date and time, 2 the name typed
    std::string userName = "Podmiot";
    bool overwrite = false;
    // The server runs on this computer, so an empty working folder may become the temporary one.
    bool workingFolderMayDefault = false;
    bool compress = true;
    int sizeChoice = 0;        // 0 a size of the list, 1 a size typed in MB
    std::uint32_t sectors = 0; // per volume; 0 no limit
    bool protect = false;
    int passwordType = 0;      // 0 the user's, 1 the company head's, 2 the one typed
    std::string password;      // typed; never stored

    // The size typed in MB that the stored sectors stand for, without its fraction.
    long SizeInMegabytes() const;
    // The sectors of a size typed in MB.
    static std::uint32_t SectorsOf(double megabytes);
};

// Whether the server of that name runs on the computer of that name: the computer's name begins
// with the server's machine part (the text before a backslash and its instance, or before a colon
// and its port), compared without case; "(local)", "." and a socket folder are always this computer.
bool ServerRunsOn(std::string_view server, std::string_view computer);

// The settings from the profile file, with the defaults for what it lacks: the documents folder
// for the archive; for the work the temporary folder when the server runs on this computer, else
// none.
ArchiveSettings LoadArchiveSettings(const std::filesystem::path& profile, bool serverRunsHere);
// Each page stores its own values.
void SaveLocationSettings(const std::filesystem::path& profile, const ArchiveSettings& settings);
void SaveCompressionSettings(const std::filesystem::path& profile, const ArchiveSettings& settings);
void SaveProtectionSettings(const std::filesystem::path& profile, const ArchiveSettings& settings);

// The archive's base name for the database: its name, its name with "_" and the time to the
// minute, or the name typed.
std::string ArchiveName(const ArchiveSettings& settings, std::string_view database, std::time_t now);
// Whether `name` is one ArchiveName gives the database by its own name, alone or with the time; not
// the archive of a database whose name merely begins with it.
bool NamesArchiveOf(std::string_view name, std::string_view database);
// Why a typed archive name would put the volumes outside the archive folder (it holds a path
// separator); empty when it keeps them in.
std::string ArchiveNameLeavingFolder(std::string_view name);

} // namespace qx::login
