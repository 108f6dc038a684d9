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
}

void RunLog::AddRow(std::int32_t clientId, const std::string& status)
{
    rows_.emplace_back(clientId, status);
}

void RunLog::Close(bool succeeded)
{
    if (operation_.empty())
        return;
    begin_(operation_);
    for (const auto& [client, status] : rows_)
        creator_.AddDetail(client, status);
    if (!succeeded)
        creator_.SetFailed();
    operation_.clear();
    rows_.clear();
}

} // namespace qx::complex
