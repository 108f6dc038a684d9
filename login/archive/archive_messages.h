#pragma once
// Why an archive job stopped: the message numbers of the string table with their Polish texts, and the
// HRESULT each failure carries to the caller.

#include "platform/base/error.h"

#include <string>
#include <string_view>

namespace qx::archive {

enum class ArchiveMessage {
    UnknownVersion = 8785,
    UnknownSubversion = 8794,
    TooManyVolumes = 8797,
    WrongPassword = 8802,
    NotAnArchive = 8803,
    NotThisArchive = 8804,
    Damaged = 8805,
    FileExists = 8806,
    BadPath = 8808,
    // Messages of this library beyond the string table.
    Aborted = 9001,
    NoFilesFound,
    VolumeMissing,
    VolumeExists,
    VolumeNotCreated,
    DiskFull,
    UnsafeName,
    ArchiveTooLarge,
    PasswordNotStorable,
    FileChanged,
    NameNotStorable,
};

// The text with the file name put in where it has one.
std::string MessageText(ArchiveMessage message, std::string_view file = {});
HRESULT MessageResult(ArchiveMessage message);

// The failure of an archive job as it reaches the caller; with a system error number, its cause is
// added to the text.
qx::base::Error ArchiveError(ArchiveMessage message, std::string_view file = {}, int systemError = 0);

} // namespace qx::archive
