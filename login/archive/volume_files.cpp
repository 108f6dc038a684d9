/*
 * Tells from names and first sectors which files on disk belong to an archive. FindVolume turns a
 * wanted name into a path that exists, IsVolumeOfArchive compares an open file with a known
 * archive's header, and FirstVolumeRefusal examines a first volume on its own. In both sector
 * checks the header decides nothing until a whole sector was read and CheckSector accepted it.
 */
#include "login/archive/volume_files.h"

#include "login/archive/archive_cipher.h"
#include "login/archive/archive_text.h"
#include "login/archive/sector.h"

#include "platform/base/textcase.h"

#include <algorithm>
#include <array>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace qx::archive {

namespace {

std::string_view FileName(std::string_view path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

bool IsArchivePath(std::string_view path)
{
    const std::string_view name = FileName(path);
    // The name needs something before the extension: a file called just ".iar" has size 4 and is
    // refused.
    return name.size() > 4 && qx::base::equalNoCase(name.substr(name.size() - 4), ".iar");
}

std::optional<std::string> FindVolume(const std::string& folder, const std::string& name)
{
    struct stat status {};
    // The exact name goes first, so it wins where entries differing only in case stand side by
    // side. folder must end with its slash, as the two are simply joined.
    if (::stat((folder + name).c_str(), &status) == 0)
        return folder + name;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return std::nullopt;
    while (const dirent* entry = ::readdir(dir.get()))
        if (qx::base::equalNoCase(entry->d_name, name))
            return folder + entry->d_name;
    return std::nullopt;
}

bool IsVolumeOfArchive(CVelFile& file, std::string_view archiveName, const ArchiveHeader& header)
{
    const std::string_view name = FileName(file.GetFilePath());
    // For archive "firma" the name must have 9 characters: "FIRMA.IAR" splits into "FIRMA" and
    // ".IAR". Comparing sizes first also keeps substr within the name.
    if (name.size() != archiveName.size() + 4 || !qx::base::equalNoCase(name.substr(0, archiveName.size()), archiveName) ||
        !IsVolumeExtension(name.substr(archiveName.size())))
        return false;
    std::array<std::uint8_t, kSectorSize> sector{};
    const std::size_t read = file.Read(sector.data(), sector.size());
    // Rewound before the verdict, so a refusal over the sector leaves the file at its start too; a
    // refusal over the name has not moved it.
    file.Seek(0, 0);
    if (read != sector.size() || !CheckSector(sector))
        return false;
    const ArchiveHeader found = ArchiveHeader::FromSector(sector);
    return found.IsArchiveHeader() && ArchiveHeader::SameArchive(found, header);
}

std::optional<ArchiveMessage> FirstVolumeRefusal(const std::string& path, std::string_view password)
{
    std::array<std::uint8_t, kSectorSize> sector{};
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
    const ArchiveHeader header = ArchiveHeader::FromSector(sector);
    // A file that is missing or cannot be read yields gcount 0 and ends here as well, without a
    // message of its own.
    if (file.gcount() != static_cast<std::streamsize>(sector.size()) || !CheckSector(sector) ||
        !header.IsArchiveHeader() || header.VolumeNumber() != 1)
        return ArchiveMessage::NotAnArchive;
    if (!header.VersionKnown())
        return ArchiveMessage::UnknownVersion;
    if (!header.SubversionKnown())
        return ArchiveMessage::UnknownSubversion;
    if (!header.HasPassword())
        return std::nullopt;
    const std::optional<std::string> bytes = PasswordBytes(password);
    // A password that PasswordBytes cannot convert is reported like one that does not match.
    if (!bytes)
        return ArchiveMessage::WrongPassword;
    const auto verifier = PasswordVerifier(*bytes);
    if (!std::equal(verifier.begin(), verifier.end(), header.Verifier().begin()))
        return ArchiveMessage::WrongPassword;
    return std::nullopt;
}

} // namespace qx::archive
