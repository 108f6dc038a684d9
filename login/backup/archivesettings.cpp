/*
 * Keeps the choices for archiving a database in a profile file and derives the archive's name and
 * volume size from them. LoadArchiveSettings fills one ArchiveSettings, and three Save functions
 * write back separate groups of its values under the same keys. ArchiveName builds the base name
 * from the settings, and NamesArchiveOf recognises the forms it builds from the database's name,
 * so the two must change together. Volume sizes are held in 512-byte sectors, with 0 for no limit.
 */
#include "login/backup/archivesettings.h"

#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/base/textcase.h"

#include <algorithm>
#include <cmath>

namespace qx::login {

namespace {

constexpr std::string_view kSection = "Parametry";
// 1048576 / 512.
constexpr std::uint32_t kSectorsPerMegabyte = 2048;

std::string documentsFolder()
{
    // An empty folder stands for one that cannot be found. LoadArchiveSettings calls this again
    // inside its own catch block, from where an exception would reach its caller.
    try {
        return base::userFolder(base::UserFolder::Documents).string();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

const std::vector<ArchiveSize>& ArchiveSizes()
{
    static const std::vector<ArchiveSize> sizes = {
        {"Ograniczony wielkością nośnika", 0},
        {"720 KB  (3.5\")", 1426},
        {"1.2  MB (5.25\")", 2371},
        {"1.44 MB (3.5\")", 2847},
        {"2.88 MB (3.5\")", 5726},
    };
    return sizes;
}

long ArchiveSettings::SizeInMegabytes() const
{
    // The product is formed in 64 bits, because from 8388608 sectors (4 GiB) on it no longer fits
    // in 32. The division drops the fraction: 2847 sectors are 1457664 bytes and give 1.
    return static_cast<long>(std::uint64_t{sectors} * 512 / 1048576);
}

std::uint32_t ArchiveSettings::SectorsOf(double megabytes)
{
    // 1.44 MB gives 2949.12, so 2949 sectors; 32767 MB gives 67106816, which fits. Anything below
    // one sector rounds down to 0 and so also means no limit.
    return megabytes <= 0 ? 0 : static_cast<std::uint32_t>(std::floor(megabytes * kSectorsPerMegabyte));
}

bool ServerRunsOn(std::string_view server, std::string_view computer)
{
    // "(local)" is the user's own cluster on this computer, and a socket folder is reached only here.
    if (base::equalNoCase(server, "(local)") || server == "." || server.starts_with('/'))
        return true;
    // For the server BIURO\SQL the machine part is BIURO, which matches the computers "biuro" and
    // "biuro.lan". The size test refuses a machine part longer than the computer's name.
    const std::string_view machine = server.substr(0, server.find_first_of("\\:"));
    return computer.size() >= machine.size() && base::equalNoCase(computer.substr(0, machine.size()), machine);
}

ArchiveSettings LoadArchiveSettings(const std::filesystem::path& profile, bool serverRunsHere)
{
    // Worked out before the try block because the catch block needs it too.
    const std::string workingDefault = serverRunsHere ? base::temporaryFolder().string() : std::string();
    ArchiveSettings settings;
    try {
        const base::Profile stored(profile);
        settings.archiveFolder = stored.readString(kSection, "Folder archiwum", documentsFolder());
        settings.workingFolder = stored.readString(kSection, "Folder roboczy", workingDefault);
        settings.nameType = stored.readInt(kSection, "Nazwa", 0);
        settings.userName = stored.readString(kSection, "NazwaA", "Podmiot");
        settings.overwrite = stored.readInt(kSection, "Nadpisuj archiwum", 0) != 0;
        settings.compress = stored.readInt(kSection, "Kompresja", 1) != 0;
        settings.sizeChoice = stored.readInt(kSection, "Rozmiar", 0);
        // Sectors are unsigned but the profile stores a signed integer; the cast here undoes the
        // one in SaveCompressionSettings, so large values survive the round trip.
        settings.sectors = static_cast<std::uint32_t>(stored.readInt(kSection, "Sektory", 0));
        settings.protect = stored.readInt(kSection, "Zabezpieczenie haslem", 0) != 0;
        settings.passwordType = stored.readInt(kSection, "Haslo", 0);
    } catch (const std::exception&) {
        // a damaged profile offers the defaults
        settings = ArchiveSettings{};
        // The fresh object has dropped whatever was read before the failure, so stored values and
        // defaults are not mixed. Its initialisers repeat the defaults passed to the reads above;
        // only the folders have to be set here.
        settings.archiveFolder = documentsFolder();
        settings.workingFolder = workingDefault;
    }
    settings.workingFolderMayDefault = serverRunsHere;
    return settings;
}

void SaveLocationSettings(const std::filesystem::path& profile, const ArchiveSettings& settings)
{
    base::Profile stored(profile);
    base::Profile::Batch batch(stored);
    stored.writeString(kSection, "Folder archiwum", settings.archiveFolder);
    stored.writeString(kSection, "Folder roboczy", settings.workingFolder);
    stored.writeInt(kSection, "Nazwa", settings.nameType);
    // An empty name is not written, so the one stored earlier stays and is offered again at the
    // next load.
    if (!settings.userName.empty())
        stored.writeString(kSection, "NazwaA", settings.userName);
    stored.writeInt(kSection, "Nadpisuj archiwum", settings.overwrite ? 1 : 0);
    // Reached only when every write above succeeded, since an exception from one of them skips it.
    batch.commit();
}

void SaveCompressionSettings(const std::filesystem::path& profile, const ArchiveSettings& settings)
{
    base::Profile stored(profile);
    base::Profile::Batch batch(stored);
    stored.writeInt(kSection, "Kompresja", settings.compress ? 1 : 0);
    stored.writeInt(kSection, "Rozmiar", settings.sizeChoice);
    stored.writeInt(kSection, "Sektory", static_cast<std::int32_t>(settings.sectors));
    batch.commit();
}

void SaveProtectionSettings(const std::filesystem::path& profile, const ArchiveSettings& settings)
{
    base::Profile stored(profile);
    base::Profile::Batch batch(stored);
    stored.writeInt(kSection, "Zabezpieczenie haslem", settings.protect ? 1 : 0);
    stored.writeInt(kSection, "Haslo", settings.passwordType);
    batch.commit();
}

std::string ArchiveName(const ArchiveSettings& settings, std::string_view database, std::time_t now)
{
    switch (settings.nameType) {
    case 0:
        return std::string(database);
    case 1: {
        std::tm local{};
        localtime_r(&now, &local);
        // Four digits of year and two each of month, day, hour and minute make 12, plus the
        // terminator. Two calls for one database within the same minute give the same name.
        char stamp[16];
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M", &local);
        return std::string(database) + "_" + stamp;
    }
    case 2:
        return settings.userName;
    // nameType comes from the profile without a range check, so an unknown number ends here with
    // an empty name.
    default:
        return {};
    }
}

bool NamesArchiveOf(std::string_view name, std::string_view database)
{
    if (!name.starts_with(database))
        return false;
    const std::string_view rest = name.substr(database.size());
    constexpr std::size_t kTimeDigits = 12; // "%Y%m%d%H%M"
    // For database "FIRMA" the name "FIRMA" leaves nothing and passes, "FIRMA_" with twelve digits
    // leaves 13 characters and passes, and "FIRMA2" leaves "2" and fails. Only digits are
    // required, not a real date, and the comparison respects case.
    return rest.empty() || (rest.size() == 1 + kTimeDigits && rest[0] == '_' &&
                            std::ranges::all_of(rest.substr(1), [](char c) { return c >= '0' && c <= '9'; }));
}

std::string ArchiveNameLeavingFolder(std::string_view name)
{
    // The result is the message for the user, so an empty string means the name is accepted.
    if (name.find_first_of("/\\") != std::string_view::npos)
        return "Nazwa archiwum nie może zawierać ukośników.";
    return {};
}

} // namespace qx::login
