#pragma once
// The office's operation log as the bulk runs write it: the log object of the reports plug-in,
// created by its class and bound to the host, so its rows carry the logged-in user.

#include "interfaces/office.h"
#include "plugins/clients/bulk/bulkrun.h"

namespace qx::entara {

class OfficeOperationLog : public BulkOperationLog {
public:
    // Throws com::ComError when the log object cannot be created or bound to `instance`.
    explicit OfficeOperationLog(IFlgInstance* instance);

    long NewOperation(const std::string& name, const std::string& period, DATE time) override;
    void AddDetail(long operation, long client, const std::string& status) override;

private:
    com::ComPtr<IRaport> m_log;
};

} // namespace qx::entara
