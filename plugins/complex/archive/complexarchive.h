#pragma once
// The complex archive: the single-database archives of many databases packed into one file B".car",
// or into B".car" and parts B".01" … B".99" of a fixed size.
//
// Little-endian throughout; a string is an int32 byte count and windows-1250 bytes. Main file:
//   int32 N, N list rows {int32 Id, str Server, str SQLUser, str SQLPass (always empty: no
//     credential travels in the archive), str DbName, int32 LoginSecure (1/0), str FullName}
//   int32 compression switch (1: a group is the ".iar" and ".i01" entries, 0: one ".bak" entry)
//   str password (here a salted verifier, never the password itself; empty when there is none)
//   int32 parts switch
//   without parts: the entries, then int32 end value 1
//   with parts: int32 part-end value (the number of parts + 1); the entries run through the parts
// An entry is an int64 length and that many bytes. Groups belong to databases by position: group 0
// to the office, group k to list row k, and nothing follows them. The office's group is written with
// empty entries when its backup failed and clients follow, so that no client's copy takes its place.
// Parts are cut as the format's writer cuts them: a chunk that reaches the part's size ends the part;
// an entry's length is always written whole into the current part, so a part may grow past its size
// and then takes the rest; data beyond part 99 goes on into part 99.
//
// Earlier versions of the program wrote two other layouts, which are still read: this one with a last
// group carrying the office identity (its first entry a marked text, any other empty), and one with,
// after the password verifier, a str office identity and int32 G group records {int32 database id,
// int32 file count}, then the parts switch. The head tells the layouts apart: what follows the
// verifier is a parts switch (0 or 1) in this layout and an identity's length in the other; as an
// empty identity reads as a 0 too, the other layout then counts only as a whole archive.

#include "platform/base/error.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qx::complex {

namespace fs = std::filesystem;

// The group of the office database; client groups carry the client's identifier.
inline constexpr std::int32_t kOfficeGroupId = -1;
inline constexpr int kMaxParts = 99;
inline constexpr std::uint64_t kSectorSize = 512;

// A client database as the archive lists it. Its credentials come from the office at restore.
struct ListRow {
    std::int32_t id = 0;
    std::string server;
    std::string sqlUser;
    std::string database;
    std::string fullName;
    bool loginSecure = false;

    bool operator==(const ListRow&) const = default;
};

enum class ArchiveLayout {
    standard,
    // The layout of earlier versions of the program, with an office identity and a group table.
    grouped,
};

struct GroupRecord {
    std::int32_t databaseId = 0;
    std::int32_t fileCount = 0;

    bool operator==(const GroupRecord&) const = default;
};

struct ArchiveHead {
    ArchiveLayout layout = ArchiveLayout::standard;
    std::vector<ListRow> list;
    bool compressed = false;
    std::string passwordVerifier;
    // The grouped layout's; never written.
    std::string officeIdentity;
    // The grouped layout's table.
    std::vector<GroupRecord> groups;
    bool parts = false;
};

// One database of a backup, in the order of its list, the office first: the files of its single
// archive, in their order (".iar" and ".i01", or one ".bak"), none when its backup failed.
struct EntryGroup {
    std::int32_t databaseId = 0;
    std::vector<fs::path> files;
};

// The part file chosen in place of a missing one; nullopt gives up.
using PartLocator = std::function<std::optional<fs::path>(const fs::path& missing)>;

// Progress and stop of a long run, and where a part that is not beside the archive lies.
struct ArchiveControl {
    std::function<void(int percent)> percent;
    std::function<bool()> keepGoing;
    PartLocator locatePart;
    // Told, one sentence each, what a killed run's hidden folder beside the archive became: the
    // archive it completed, or why the folder stays.
    std::function<void(const std::string&)> notice;
    // Told once the archive's main file is created, before anything is written into it.
    std::function<void()> begun;
};

// "0000" … "9999", plain decimal above.
std::string entryNumber(int number);
// B".01" … B".09", B".10" … B".99".
fs::path partPath(const fs::path& base, int part);
// The extension of the index-th file of a group: ".iar", ".i01", … or ".bak".
std::string entryExtension(bool compressed, int index);

// Writes B".car" (and its parts when maxSectorsPerVolume > 0) in the standard layout from the head's
// list, switch and verifier and the files of the backup's databases, one EntryGroup each: the head's
// list holds the databases after the first that have files, in their order. Readable only by the
// user. The files get their names only once all are written, replacing those of an older archive.
// Once the files of database k (from 0) are written, the progress is (k + 1) × 100 / databases. A
// failure leaves no file and throws qx::base::Error: E_ABORT when stopped, E_INVALIDARG for databases
// that do not fit the list, the system's code for a file error, naming the archive's own file.
void writeComplexArchive(const fs::path& base, const ArchiveHead& head, const std::vector<EntryGroup>& databases,
                         std::uint32_t maxSectorsPerVolume, const ArchiveControl& control = {});

// The name of an archive's file without its extension: empty for a file that is its extension alone
// (an archive whose name was left empty), which the path library would take for a name.
std::string archiveNameOf(const fs::path& file);

// The head of the archive file "<B>.car", in whichever layout it is, read from the head: damaged
// entries after a sound head do not stop it. Throws ArchiveFileError for a file that cannot be opened
// or read, qx::base::Error E_FAIL for a head that parses as neither layout, naming the one it comes
// nearer to.
ArchiveHead readArchiveHead(const fs::path& carFile, const ArchiveControl& control = {});

struct ExtractedGroup {
    std::int32_t databaseId = 0;
    std::vector<fs::path> files;
};

struct ExtractedArchive {
    ArchiveLayout layout = ArchiveLayout::standard;
    // Every group, whatever its files hold; the office's only when the archive has a place for it.
    std::vector<ExtractedGroup> groups;
    // The office identity an archive of an earlier version carries; empty for others.
    std::string officeIdentity;
};

// A file of the archive cannot be opened, read or written; the system's code and cause.
class ArchiveFileError : public base::Error {
public:
    using base::Error::Error;
};

// The first part of a parted archive cannot be had: the unpacking ends before anything is written.
class FirstPartMissing : public base::Error {
public:
    using base::Error::Error;
};

// Unpacks every group into `folder` as "cbtf_<entry number><extension>", going on into the next part
// whenever one is used up. Throws qx::base::Error (E_ABORT when stopped, E_FAIL for an archive cut
// short or damaged, a missing part; FirstPartMissing when the first part is the one missing); the
// files unpacked so far are then removed.
ExtractedArchive extractComplexArchive(const fs::path& base, const fs::path& folder,
                                                  const ArchiveControl& control = {});

} // namespace qx::complex
