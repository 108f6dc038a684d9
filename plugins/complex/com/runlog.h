#pragma once
// The operation log of a complex run, written through the task object's CReportCreator (IRaport):
// the rows are kept while the run goes and written when it ends, because a restore of the office
// database moves the office connection, which the log writes on, away from the log's tables
// meanwhile.

#include "framework/plugin/service/reportcreator.h"
#include "plugins/complex/backup/complexbackup.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qx::complex {

class RunLog : public OperationLog {
public:
    // `begin` opens the named operation on the creator (through the host or a connection).
    RunLog(flg::CReportCreator& creator, std::function<void(const std::string& name)> begin);

    void Open(const std::string& operation) override;
    void AddRow(std::int32_t clientId, const std::string& status) override;
    void Close(bool succeeded) override;

private:
    flg::CReportCreator& creator_;
    std::function<void(const std::string&)> begin_;
    std::string operation_;
    std::vector<std::pair<std::int32_t, std::string>> rows_;
};

} // namespace qx::complex
