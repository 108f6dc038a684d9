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
    begin_(operation_);
}

void RunLog::AddRow(std::int32_t clientId, const std::string& status)
{
    if (operation_.empty())
        return;
    rows_.emplace_back(clientId, status);
    if (creator_.AddDetail(clientId, status))
        return;
    // Written in the database that stands now, once; a log that still fails is given up.
    creator_.EndOperation();
    begin_(operation_);
    for (const auto& [client, text] : rows_)
        if (!creator_.AddDetail(client, text))
            break;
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
