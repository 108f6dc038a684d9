#pragma once
// The office's operation log as the bulk runs write it: the log object of the reports plug-in,
// created by its class and bound to the host, so its rows carry the logged-in user. The operations
// it opens are marked running until it goes, at the end of the run; those of a run that was killed
// are marked interrupted by the next run and the log view.

#include "interfaces/office.h"
#include "plugins/clients/bulk/bulkrun.h"

#include <vector>

namespace qx::entara {

class OfficeOperationLog : public BulkOperationLog {
public:
    // Throws com::ComError when the log object cannot be created or bound to `instance`.
    explicit OfficeOperationLog(IFlgInstance* instance);
    // Closes the operations it opened, with the interrupted mark when the run stopped before its end.
    ~OfficeOperationLog() override;
    OfficeOperationLog(const OfficeOperationLog&) = delete;
    OfficeOperationLog& operator=(const OfficeOperationLog&) = delete;

    long NewOperation(const std::string& name, const std::string& period, DATE time) override;
    void AddDetail(long operation, long client, const std::string& status) override;
    void Interrupted() override { m_interrupted = true; }

private:
    com::ComPtr<IRaport> m_log;
    com::ComPtr<IRaport2> m_running;
    std::vector<long> m_opened;
    bool m_interrupted = false;
};

} // namespace qx::entara
