#pragma once
// What a complex backup run has done that only its archive makes true, kept where the sweep of the
// next run finds it should the run be killed: the stamp of the last backup it put into each database
// before the dump (with the stamp it replaced) and its entry in the office's operation log, whose
// rows say "OK" of databases dumped. A run that ends, however it ends, has put back what it had to
// and removes its journal; a killed run's journal goes with the sweep, which, unless the run's
// archive stands, puts the earlier stamps back and marks the entry's rows failed; when it stands, the
// stamps stay and the entry is closed as the run closes it.
//
// One file a run, in the user's state folder, held by a lock of the running process: a journal whose
// lock is free is a killed run's. One JSON object a line, each line flushed before what it records
// is committed.

#include "platform/ado/connection.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qx::login {

class BackupJournal {
public:
    // The journal of a run writing the archive whose file a reader opens first is `archive`, its log
    // in the office database `office` on `server`. Throws qx::base::Error.
    BackupJournal(const std::filesystem::path& archive, const std::string& server, const std::string& office);
    ~BackupJournal();
    BackupJournal(const BackupJournal&) = delete;
    BackupJournal& operator=(const BackupJournal&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The run's entry in the office's operation log. Throws qx::base::Error.
    void NoteOperation(long operation);

private:
    std::filesystem::path path_;
    int lock_ = -1;
};

// A database's stamp as the run replaces it, the texts the server gave (nothing for NULL); noted in
// the journal `journal` before the stamp is committed. Throws qx::base::Error.
struct ReplacedStamp {
    std::string server;
    std::string database;
    std::optional<std::string> earlierDate;
    std::optional<std::string> earlierUser;
    std::string date;
};
void NoteStamp(const std::filesystem::path& journal, const ReplacedStamp& stamp);

// The journals of killed runs: where the run's archive does not stand, each database on the server
// of `server` whose stamp is still the run's gets its earlier one back, and the run's entry in the
// operation log of `office` (when it is that office's) has its rows marked failed; where it stands,
// the entry is closed as the run closes it. One sentence per stamp put back, and per one that could
// not be, with why; a journal with something left to do stays for a later sweep.
std::vector<std::string> UndoKilledBackups(const std::shared_ptr<ado::Connection>& server,
                                           const std::shared_ptr<ado::Connection>& office);

} // namespace qx::login
