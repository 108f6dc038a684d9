#include "plugins/clients/bulk/operationlog.h"

#include "platform/com/com_error.h"

namespace qx::entara {

OfficeOperationLog::OfficeOperationLog(IFlgInstance* instance)
{
    com::check(m_log.createInstance(CLSID_CoRaport));
    // The results of the log's calls are not looked at: a log that fails neither stops nor changes
    // the run, and nothing is said of it.
    m_log->Init(instance);
    m_running = m_log.as<IRaport2>();
}

OfficeOperationLog::~OfficeOperationLog()
{
    for (const long operation : m_opened) {
        if (m_interrupted)
            m_running->PrzerwijOperacje(operation);
        else
            m_running->ZamknijOperacje(operation);
    }
}

long OfficeOperationLog::NewOperation(const std::string& name, const std::string& period, DATE time)
{
    if (time != 0)
        m_log->put_Data(time);
    long id = kNoneLong;
    if (FAILED(m_running->OtworzOperacje(name.c_str(), period.c_str(), &id)))
        return kNoneLong;
    m_opened.push_back(id);
    return id;
}

void OfficeOperationLog::AddDetail(long operation, long client, const std::string& status)
{
    m_log->DodajSzczegol(operation, client, status.c_str());
}

} // namespace qx::entara
