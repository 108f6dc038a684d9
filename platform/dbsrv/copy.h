#pragma once
// Whole databases to a file and back (pg_dump and pg_restore in their custom format, run as child
// programs with the connection's own log-in), and copies of a database on its server.

#include "platform/ado/connection.h"
#include "platform/dbsrv/sessions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qx::dbsrv {

// A long dump or restore watched by its caller, on the caller's thread, about ten times a second.
struct ToolWatch {
    // 0 to 100; a dump's is an estimate from the size of the database's tables.
    std::function<void(long percent)> progress;
    // False stops the tool; the call then throws qx::base::Error with E_ABORT.
    std::function<bool()> keepGoing;
};

// Writes the database of the connection's server into the file. Throws qx::base::Error with the
// tool's own words when it fails. `uncompressed` leaves the compressing to the caller.
void dumpDatabase(ado::Connection& server, std::string_view database, const std::filesystem::path& file,
                  const ToolWatch* watch = nullptr, bool uncompressed = false);
// Fills an existing, empty database from a dump, in one transaction: a failed or stopped restore
// leaves the database as it was. Throws qx::base::Error, naming `shownName` when given (the database
// a staging copy is restored for), else the database.
void restoreDatabase(ado::Connection& server, const std::filesystem::path& file, std::string_view database,
                     const ToolWatch* watch = nullptr, std::string_view shownName = {});

// A dump read as pg_dump writes it (its custom format, uncompressed, on its standard output), so
// that it is packed while it is made. Written to a pipe, the dump has no table of data offsets; a
// restore reads it in order all the same.
class DumpStream {
public:
    DumpStream(ado::Connection& server, std::string_view database);
    ~DumpStream();
    DumpStream(const DumpStream&) = delete;
    DumpStream& operator=(const DumpStream&) = delete;

    // About the bytes the dump will take (0 when unknown), for progress.
    std::uintmax_t expectedSize() const { return expected_; }
    // Up to count bytes, fewer only at the end of the dump, which is only given once the tool has
    // ended well. Throws qx::base::Error with the tool's words when it failed, or with E_ABORT once
    // stopped.
    std::size_t read(std::uint8_t* into, std::size_t count);
    // Stops the tool; a read then ends the dump with E_ABORT. Any thread.
    void stop();

private:
    class Tool;
    std::unique_ptr<Tool> tool_;
    std::uintmax_t expected_ = 0;
};

// A restore fed with the dump as it arrives (pg_restore reading its standard input), so that the
// dump is unpacked and restored at once. The database must exist and be empty; everything goes in
// one transaction, so a restore that fails or is stopped leaves nothing behind. A failure names
// `shownName` when given (the database a staging copy is restored for), else the database.
class RestoreStream {
public:
    RestoreStream(ado::Connection& server, std::string_view database, std::string_view shownName = {});
    ~RestoreStream();
    RestoreStream(const RestoreStream&) = delete;
    RestoreStream& operator=(const RestoreStream&) = delete;

    // The next bytes of the dump; false once the tool has stopped reading (finish tells why).
    bool write(std::span<const std::uint8_t> bytes);
    // Ends the dump and waits for the tool; throws qx::base::Error with its words when it failed, or
    // with E_ABORT when the watch stopped it.
    void finish(const ToolWatch* watch = nullptr);
    // Stops the tool without waiting; nothing it did stays.
    void stop();

private:
    class Tool;
    std::unique_ptr<Tool> tool_;
};

// What a dump file holds, read from its table of contents.
struct DumpContents {
    std::string databaseName;
    std::optional<std::string> comment; // the database's own comment
    std::size_t items = 0;              // entries a restore goes through
};
// Throws qx::base::Error (E_FAIL) for a file that is not a dump.
DumpContents readDumpContents(const std::filesystem::path& file);

// Removes the password files ("qx-XXXXXX.pgpass") that earlier versions handed the tools through
// the folder (the temporary folder) and that a crash left there; how many went. The tools get the
// password without a file on a disk now.
int removeLeftPasswordFiles(const std::filesystem::path& folder);

enum class CopyMethod {
    Template,       // the server copied the files: nobody was connected to the source
    DumpAndRestore, // someone was connected, so the copy went through a dump
};

// Makes `target` a copy of `source`, comment included. The connection must not be on `source`.
CopyMethod copyDatabase(ado::Connection& server, std::string_view source, std::string_view target);
// The same with a comment of the copy's own. The copy is made under a name of its own ("<target>-tworzona")
// and takes its name together with its comment once whole: a database under `target` is always a
// whole copy with that comment, and one cut short keeps the making name until removeAbandonedCopies.
CopyMethod copyDatabase(ado::Connection& server, std::string_view source, std::string_view target,
                        const std::optional<std::string>& commentOfCopy);

struct AbandonedDatabase {
    std::string name;
    bool inUse = false;  // kept: someone is on it
    std::string failure; // why it could not be dropped; empty when it was
};
// Drops the database unless someone is on it: nobody's work is cut off.
AbandonedDatabase dropUnlessInUse(ado::Connection& server, const std::string& database);
// The lock of `lockName` that a run held while it worked on the database it left, taken for the sweep
// that removes the database: nothing while a run still holds it, nor once the database is gone.
std::optional<ExclusiveLock> takeAbandoned(const std::shared_ptr<ado::Connection>& server,
                                           const std::string& database, const std::string& lockName);
// The same for a database a run left that held the lock of `lockName` while it worked: nothing while
// a run still holds that lock, which is taken here while the database goes, nor once it is gone.
std::optional<AbandonedDatabase> dropAbandoned(const std::shared_ptr<ado::Connection>& server,
                                               const std::string& database, const std::string& lockName);
// Drops the databases that copies cut short left (their maker's session gone, nobody on them) and
// names them.
std::vector<AbandonedDatabase> removeAbandonedCopies(const std::shared_ptr<ado::Connection>& server);

} // namespace qx::dbsrv
