#pragma once
// The operation log of a complex run, written through the task object's CReportCreator (IRaport):
// the operation when the run begins, marked running until it ends, and each database's row as soon
// as that database is done, so that a run that is killed leaves in the log what it did to every
// database up to the kill.

#include "framework/plugin/service/reportcreator.h"
#include "plugins/complex/backup/complexbackup.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qx::complex {

class RunLog : public OperationLog {
public:
    // `begin` opens the named operation on the creator (through the host or a connection). A restore
    // of the office database replaces the database the log is written in, and ends the sessions on
    // it: when the next row cannot be written then, the operation is opened again by `begin`, in the
    // database that stands, with the rows so far. Else a run has one entry: a row that cannot be
    // written is passed over without a word, and the run goes on.
    RunLog(flg::CReportCreator& creator, std::function<void(const std::string& name)> begin);

    void Open(const std::string& operation) override;
    void AddRow(std::int32_t clientId, const std::string& status) override;
    void Close(bool succeeded) override;
    void OfficeDatabaseReplaced() override;

private:
    flg::CReportCreator& creator_;
    std::function<void(const std::string&)> begin_;
    std::string operation_;
    bool officeReplaced_ = false;
    std::vector<std::pair<std::int32_t, std::string>> rows_;
};

} // namespace qx::complex
