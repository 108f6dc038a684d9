#pragma once
// The complex archive: the single-database archives of many databases packed into one file B".car",
// or into B".car" and parts B".01" … B".99" of a fixed size.
//
// Little-endian throughout; a string is an int32 byte count and windows-1250 bytes. Main file:
//   int32 N, N list rows {int32 Id, str Server, str SQLUser, str SQLPass (always empty: no
//     credential travels in the archive), str DbName, int32 LoginSecure (1/0), str FullName}
//   int32 compression switch (1: the groups hold ".iar" volumes, 0: one ".bak" dump each)
//   str password verifier (empty when the archive has no password, see passwordverifier.h)
//   str office identity (the identity of the office database the archive was made in)
//   int32 G, G group records {int32 database id (kOfficeGroupId for the office), int32 file count}
//   int32 parts switch
//   without parts: the entries, then int32 end value 1
//   with parts: int32 part-end value (the number of parts + 1); the entries run through the parts
// An entry is an int64 length and that many bytes; a group is its file count of entries in a row.
// Each group names its database, so a failed database never shifts another one's data onto it, and
// the office identity tells whether the office group comes from this office or from another one.
// An entry's length is never split between two parts; its bytes may be.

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

struct GroupRecord {
    std::int32_t databaseId = 0;
    std::int32_t fileCount = 0;

    bool operator==(const GroupRecord&) const = default;
};

struct ArchiveHead {
    std::vector<ListRow> list;
    bool compressed = false;
    std::string passwordVerifier;
    std::string officeIdentity;
    std::vector<GroupRecord> groups;
    bool parts = false;
};

// What one group packs: the files of one database's single archive, in their order.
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
};

// "0000" … "9999", plain decimal above.
std::string entryNumber(int number);
// B".01" … B".09", B".10" … B".99".
fs::path partPath(const fs::path& base, int part);
// The extension of the index-th file of a group: ".iar", ".i01", … or ".bak".
std::string entryExtension(bool compressed, int index);

// Writes B".car" (and its parts when maxSectorsPerVolume > 0) from the head's list, switch, verifier
// and office identity and the groups' files, readable only by the user. They get their names only
// once all are written, replacing those of an older archive. A failure leaves no file and throws qx::base::Error:
// E_ABORT when stopped, E_FAIL beyond 99 parts, the system's code for a file error.
void writeComplexArchive(const fs::path& base, const ArchiveHead& head, const std::vector<EntryGroup>& groups,
                         std::uint32_t maxSectorsPerVolume, const ArchiveControl& control = {});

// The head of the archive file "<B>.car". Throws qx::base::Error: a file error, or E_FAIL for a file
// that is not a sound archive.
ArchiveHead readArchiveHead(const fs::path& carFile);

struct ExtractedGroup {
    std::int32_t databaseId = 0;
    std::vector<fs::path> files;
};

// Unpacks every group into `folder` as "cbtf_<entry number><extension>", reading exactly the groups
// the head names and going on into the next part whenever one is used up. Throws qx::base::Error
// (E_ABORT when stopped, E_FAIL for an archive cut short or damaged, a missing part); the files
// unpacked so far are then removed.
std::vector<ExtractedGroup> extractComplexArchive(const fs::path& base, const fs::path& folder,
                                                  const ArchiveControl& control = {});

} // namespace qx::complex
