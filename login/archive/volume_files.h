#pragma once
// Volume files on disk: finding them whatever the case of their names, and telling a volume of a given
// archive from any other file.

#include "login/archive/archive_header.h"
#include "login/archive/archive_messages.h"
#include "login/archive/vel_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace qx::archive {

// The first volume of an archive, ".iar" in any case ("KOPIA.IAR" from other media included).
bool IsArchivePath(std::string_view path);

// folder + name when that file exists, else the one entry of folder whose name equals name without
// regard to case; nullopt when there is neither.
std::optional<std::string> FindVolume(const std::string& folder, const std::string& name);

// Whether the open file is a volume of the archive with this header: its name is the archive's name
// with a volume extension (any case), and its first sector is sound and carries the same archive's
// header. Reads the first sector and leaves the file positioned at its start.
bool IsVolumeOfArchive(CVelFile& file, std::string_view archiveName, const ArchiveHeader& header);

// Why the first volume at `path` would be refused with the password (UTF-8, empty for none) before
// anything is unpacked: not an archive's first volume, a version not known, a wrong password;
// nullopt when it opens.
std::optional<ArchiveMessage> FirstVolumeRefusal(const std::string& path, std::string_view password);

} // namespace qx::archive
