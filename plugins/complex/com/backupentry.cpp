/*
 * Holds one operation log entry in memory while the office database changes underneath. Keep reads
 * the entry and stores it in kept_; a later Put writes it through the log. Both open their own
 * connection, so Put reaches the database that stands at that moment and not the one Keep read
 * from.
 */
#include "plugins/complex/com/backupentry.h"

#include "platform/ado/com_objects.h"
#include "platform/base/error.h"
#include "platform/com/com_error.h"

namespace qx::complex {

namespace {

// The operation log of the office database on `connection`.
com::ComPtr<IRaport2> logOn(const std::shared_ptr<ado::Connection>& connection)
{
    // The connection is set through IRaport, and the same object is then asked for IRaport2, which
    // has the methods for reading and moving entries.
    const auto log = com::ComPtr<IRaport>::create(CLSID_CoRaport);
    com::check(log->put_Connection(ado::wrapConnection(connection).get()), log.get(), IRaport::iid);
    return log.as<IRaport2>();
}

} // namespace

OfficeBackupEntry::OfficeBackupEntry(std::function<std::shared_ptr<ado::Connection>()> openOffice)
    : openOffice_(std::move(openOffice))
{
}

bool OfficeBackupEntry::Keep(long operation)
{
    // Forgotten first, so that a Keep that fails or finds nothing leaves no earlier entry for Put
    // to write.
    kept_.reset();
    const auto log = logOn(openOffice_());
    LoggedOperation entry;
    const HRESULT hr = log->PodajOperacje(operation, &entry);
    com::check(hr, log.get(), IRaport2::iid);
    // A success code other than S_OK, such as S_FALSE, passes the check above but brings no entry
    // to keep.
    if (hr != S_OK)
        return false;
    kept_ = std::move(entry);
    return true;
}

void OfficeBackupEntry::Put()
{
    // Without a kept entry no connection is opened.
    if (!kept_)
        return;
    const auto log = logOn(openOffice_());
    com::check(log->PrzeniesOperacje(*kept_), log.get(), IRaport2::iid);
    // Released after the write has passed its check, so a second Put does nothing.
    kept_.reset();
}

} // namespace qx::complex
