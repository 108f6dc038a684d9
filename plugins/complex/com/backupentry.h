#pragma once
// The log entry of the backup that made an archive, carried from the office database a restore
// replaces into the copy that replaces it, through the operation log (IRaport2).

#include "interfaces/office.h"
#include "platform/ado/connection.h"
#include "plugins/complex/backup/complexbackup.h"

#include <functional>
#include <memory>
#include <optional>

namespace qx::complex {

class OfficeBackupEntry : public BackupEntryCarrier {
public:
    // `openOffice` opens a connection to the office database that stands when it is called.
    explicit OfficeBackupEntry(std::function<std::shared_ptr<ado::Connection>()> openOffice);

    bool Keep(long operation) override;
    void Put() override;

private:
    std::function<std::shared_ptr<ado::Connection>()> openOffice_;
    std::optional<LoggedOperation> kept_;
};

} // namespace qx::complex
