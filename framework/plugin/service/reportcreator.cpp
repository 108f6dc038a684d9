#include "framework/plugin/service/reportcreator.h"

namespace qx::flg {

HRESULT CReportCreator::SetWriteReport(BOOL write)
{
    m_bEnabled = write != FALSE;
    return S_OK;
}

template <class Bind>
void CReportCreator::Begin(const std::string& name, Bind bind)
{
    if (!m_bEnabled)
        return;
    m_pLog.reset();
    m_nOperation = -1;
    qx::com::ComPtr<IRaport> log;
    if (FAILED(log.createInstance(CLSID_CoRaport)))
        return;
    bind(*log);
    long id = -1;
    if (FAILED(log->NowaOperacja(name.c_str(), "", &id)))
        id = -1;
    m_pLog = std::move(log);
    m_nOperation = id;
}

void CReportCreator::BeginOperation(IUnknown* instance, const std::string& name)
{
    Begin(name, [instance](IRaport& log) { log.Init(instance); });
}

void CReportCreator::BeginOperation(IDispatch* connection, long userId, const std::string& name)
{
    Begin(name, [connection, userId](IRaport& log) {
        log.put_Connection(connection);
        log.put_IdUzytkownik(userId);
    });
}

void CReportCreator::AddDetail(long client, const std::string& status)
{
    if (Writing())
        m_pLog->DodajSzczegol(m_nOperation, client, status.c_str());
}

void CReportCreator::SetFailed()
{
    if (!Writing())
        return;
    m_pLog->UstawStatusy(m_nOperation, kOperationFailedStatus);
    m_nOperation = -1;
}

} // namespace qx::flg
