/*
 * Writes an operation and its details to a log object created by class, where a failure to create
 * the log or open the operation is not answered to the caller. The BeginOperation overloads differ
 * only in how they set the log up before Begin opens the operation; later calls use the id kept
 * from there until EndOperation clears it.
 */
#include "framework/plugin/service/reportcreator.h"

namespace qx::flg {

HRESULT CReportCreator::EnableReport(BOOL on)
{
    m_bEnabled = on != FALSE;
    return S_OK;
}

template <class Bind>
void CReportCreator::Begin(const std::string& name, Bind bind)
{
    if (!m_bEnabled)
        return;
    // An earlier operation is dropped here without ZamknijOperacje, so EndOperation has to come
    // first.
    m_pLog.reset();
    m_nOperation = -1;
    m_bFailed = false;
    qx::com::ComPtr<IRaport> log;
    if (FAILED(log.createInstance(CLSID_CoRaport)))
        return;
    bind(*log);
    long id = -1;
    const auto running = log.tryAs<IRaport2>();
    if (FAILED(running ? running->OtworzOperacje(name.c_str(), "", &id) : log->NowaOperacja(name.c_str(), "", &id)))
        id = -1;
    m_pLog = std::move(log);
    m_nOperation = id;
}

void CReportCreator::BeginOperation(IUnknown* instance, const std::string& name)
{
    Begin(name, [instance](IRaport& log) { log.Init(instance); });
}

void CReportCreator::BeginOperation(IUnknown* instance, IDispatch* connection, const std::string& name)
{
    Begin(name, [instance, connection](IRaport& log) {
        log.Init(instance);
        log.put_Connection(connection);
    });
}

void CReportCreator::BeginOperation(IDispatch* connection, long userId, const std::string& name)
{
    Begin(name, [connection, userId](IRaport& log) {
        log.put_Connection(connection);
        log.put_IdUzytkownik(userId);
    });
}

HRESULT CReportCreator::AddDetail(long client, const std::string& status)
{
    return Writing() ? m_pLog->DodajSzczegol(m_nOperation, client, status.c_str()) : S_OK;
}

void CReportCreator::SetFailed()
{
    if (!Writing())
        return;
    m_pLog->UstawStatusy(m_nOperation, kOperationFailedStatus);
    m_bFailed = true;
}

void CReportCreator::EndOperation()
{
    // The -1 left by a failed open is skipped; a log without IRaport2 is only released.
    if (m_pLog && m_nOperation >= 1)
        if (const auto running = m_pLog.tryAs<IRaport2>())
            running->ZamknijOperacje(m_nOperation);
    m_pLog.reset();
    m_nOperation = -1;
    m_bFailed = false;
}

} // namespace qx::flg
