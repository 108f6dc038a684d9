#include "plugins/complex/com/runlog.h"

#include "platform/base/format.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"

#include <QtCore/QtGlobal>

namespace qx::complex {

RunLog::RunLog(flg::CReportCreator& creator, std::function<void(const std::string& name)> begin,
               std::function<void(const std::string& text)> tell)
    : creator_(creator), begin_(std::move(begin)), tell_(std::move(tell))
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
    HRESULT failure = creator_.AddDetail(clientId, status);
    const bool reopen = FAILED(failure) && officeReplaced_;
    officeReplaced_ = false;
    if (!reopen) {
        if (FAILED(failure))
            TellUnwritten(clientId, status, failure);
        return;
    }
    creator_.EndOperation();
    begin_(operation_);
    for (const auto& [client, text] : rows_)
        if (FAILED(failure = creator_.AddDetail(client, text)))
            TellUnwritten(client, text, failure);
}

void RunLog::TellUnwritten(std::int32_t clientId, const std::string& status, HRESULT failure)
{
    const std::string row = clientId == kOfficeDatabaseClient ? std::string("bazy danych biura")
                                                              : "podmiotu nr " + std::to_string(clientId);
    const std::string text = "Nie można zapisać w dzienniku operacji wiersza " + row + " (" + base::inQuotes(status) +
                             ") operacji " + base::inQuotes(operation_) + ": " +
                             com::ComError(failure, com::takeErrorInfo()).description();
    if (tell_)
        tell_(text);
    else
        qWarning("%s", text.c_str());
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
