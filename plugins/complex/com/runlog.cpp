#include "plugins/complex/com/runlog.h"

namespace qx::complex {

RunLog::RunLog(flg::CReportCreator& creator, std::function<void(const std::string& name)> begin)
    : creator_(creator), begin_(std::move(begin))
{
}

void RunLog::Open(const std::string& operation)
{
    operation_ = operation;
    rows_.clear();
    officeReplaced_ = false;
    begin_(operation_);
}

void RunLog::AddRow(std::int32_t clientId, const std::string& status)
{
    if (operation_.empty())
        return;
    rows_.emplace_back(clientId, status);
    // A row that cannot be written is passed over; only the office database restored under the log
    // opens the entry again.
    const bool reopen = FAILED(creator_.AddDetail(clientId, status)) && officeReplaced_;
    officeReplaced_ = false;
    if (!reopen)
        return;
    creator_.EndOperation();
    begin_(operation_);
    for (const auto& [client, text] : rows_)
        creator_.AddDetail(client, text);
}

void RunLog::OfficeDatabaseReplaced()
{
    officeReplaced_ = true;
}

void RunLog::Close(bool succeeded)
{
    if (operation_.empty())
        return;
    if (!succeeded)
        creator_.SetFailed();
    creator_.EndOperation();
    operation_.clear();
    rows_.clear();
}

} // namespace qx::complex
