#include "plugins/clients/bulk/operationlog.h"

#include "platform/com/com_error.h"
#include "platform/com/error_info.h"

#include <QtCore/QtGlobal>

namespace qx::entara {

namespace {

// A run goes on when its log fails; the cause goes to the error log.
void warnIfFailed(HRESULT hr, const char* what)
{
    if (SUCCEEDED(hr))
        return;
    const com::ComError error(hr, com::takeErrorInfo());
    qWarning("Dziennik operacji: %s: %s", what, error.description().c_str());
}

} // namespace

OfficeOperationLog::OfficeOperationLog(IFlgInstance* instance)
{
    com::check(m_log.createInstance(CLSID_CoRaport));
    // A log that cannot start leaves the run as it is; its later calls fail and are told alike.
    warnIfFailed(m_log->Init(instance), "inicjalizacja");
    m_running = m_log.as<IRaport2>();
}

OfficeOperationLog::~OfficeOperationLog()
{
    for (const long operation : m_opened)
        warnIfFailed(m_interrupted ? m_running->PrzerwijOperacje(operation) : m_running->ZamknijOperacje(operation),
                     "koniec operacji");
}

long OfficeOperationLog::NewOperation(const std::string& name, const std::string& period, DATE time)
{
    if (time != 0)
        warnIfFailed(m_log->put_Data(time), "data operacji");
    long id = kNoneLong;
    const HRESULT hr = m_running->OtworzOperacje(name.c_str(), period.c_str(), &id);
    warnIfFailed(hr, "nowa operacja");
    if (FAILED(hr))
        return kNoneLong;
    m_opened.push_back(id);
    return id;
}

void OfficeOperationLog::AddDetail(long operation, long client, const std::string& status)
{
    warnIfFailed(m_log->DodajSzczegol(operation, client, status.c_str()), "wiersz operacji");
}

} // namespace qx::entara
