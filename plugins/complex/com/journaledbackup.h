#pragma once
// A complex backup with its journal (login::BackupJournal), the one way every road runs it: the
// stamps of the last backup go into the databases before the archive stands, so a run killed on any
// road must leave the next sweep what to put back.

#include "framework/plugin/service/reportcreator.h"
#include "plugins/complex/backup/complexbackup.h"

#include <functional>
#include <string>

namespace qx::complex {

// Runs `request` on `engine`, its journal naming the archive it writes and the office database
// `office` on `server`. Before the office database is dumped, the request's own `beforeOfficeDump`
// runs and the journal notes the run's entry in the operation log written through `log`; a note that
// cannot be made is told to `tell` and the run goes on. Throws qx::base::Error when the journal
// cannot be begun: no run without it.
RunResult BackupWithJournal(ComplexBackupEngine& engine, BackupRequest request, const std::string& server,
                            const std::string& office, const flg::CReportCreator& log,
                            const std::function<void(const std::string& text)>& tell);

} // namespace qx::complex
