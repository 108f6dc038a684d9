/*
 * Begins a journal for the archive, points the request at it and runs the backup with a wrapped
 * hook that also notes the run's operation id. The hook holds the journal, the log and the
 * callback by reference, so it may run only while this function does.
 */
#include "plugins/complex/com/journaledbackup.h"

#include "login/backup/backupjournal.h"
#include "platform/base/error.h"

#include <filesystem>

namespace qx::complex {

RunResult BackupWithJournal(ComplexBackupEngine& engine, BackupRequest request, const std::string& server,
                            const std::string& office, const flg::CReportCreator& log,
                            const std::function<void(const std::string& text)>& tell)
{
    // The file a reader opens first: the sweep takes the run's archive as standing by it.
    login::BackupJournal journal(std::filesystem::path(request.archiveFolder) / (request.archiveName + ".car"), server,
                                 office);
    request.journal = journal.path().string();
    // The request's own hook is moved into the new one before being replaced, and runs first.
    request.beforeOfficeDump = [&, own = std::move(request.beforeOfficeDump)] {
        if (own)
            own();
        const long entry = log.OperationId();
        // Without an open log entry there is nothing to note, and the backup goes on.
        if (entry <= 0)
            return;
        try {
            journal.NoteOperation(entry);
        } catch (const base::Error& e) {
            tell("Gdyby archiwizację przerwano, jej wpis w dzienniku operacji mógłby wskazywać bazy danych, "
                 "których nie ma w żadnym archiwum: " + std::string(e.what()));
        }
    };
    return engine.Backup(request);
}

} // namespace qx::complex
