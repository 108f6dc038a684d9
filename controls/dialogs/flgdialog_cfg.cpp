// The base dialog's per-user layout record: read when the window is created, written when it goes.
#include "controls/dialogs/flgdialog.h"

#include "controls/dialogs/viewcfg.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "platform/ui/guard.h"

#include <QtCore/QDebug>

namespace qx::controls {

void CFlgDialog::SetDataForCfgSave(qx::com::ComPtr<IFlgDataFactory> factory, const char* section)
{
    if (!factory)
        return;
    // A host without a database connection has no place for the layout: the window opens as
    // designed and keeps no layout, instead of failing to read one.
    auto connection = qx::interfaces::OfficeConnection(factory.get());
    if (!connection)
        return;
    m_pCfgConnection = std::move(connection);
    qx::com::ComPtr<IFlgLoginInfo> login;
    const HRESULT hr = factory->QueryInterface(IFlgLoginInfo::iid, login.putVoid());
    if (hr != E_NOINTERFACE)
        qx::com::check(hr);
    if (login) {
        long user = 0;
        qx::com::check(login->get_UserId(&user));
        m_nUser = user;
    }
    m_strSection = section ? section : "";
}

void CFlgDialog::SetDataForCfgSave(std::shared_ptr<qx::ado::Connection> connection, long user, const char* section)
{
    if (!connection)
        return;
    m_pCfgConnection = std::move(connection);
    m_nUser = user;
    m_strSection = section ? section : "";
}

bool CFlgDialog::LoadDlgCfg(qx::com::ComPtr<IStream>, long)
{
    return true;
}

bool CFlgDialog::SaveDlgCfg(qx::com::ComPtr<IStream>)
{
    return false;
}

bool CFlgDialog::LoadDlgCfg()
{
    if (m_strSection.empty())
        return true;
    std::optional<CfgRecord> record;
    try {
        record = ReadCfgRecord(m_pCfgConnection, CfgTable::view, m_strSection, static_cast<std::int32_t>(m_nUser),
                               static_cast<std::int32_t>(m_nCfgVersion));
    } catch (...) {
        // A database error: the derived dialog keeps its defaults, without a word.
        return false;
    }
    if (!record)
        return LoadDlgCfg(nullptr, m_nCfgVersion);
    if (!record->stream)
        return false;
    return LoadDlgCfg(record->stream, record->version);
}

void CFlgDialog::SaveDlgCfg()
{
    try {
        auto stream = NewCfgStream(static_cast<std::int32_t>(m_nCfgVersion));
        if (!SaveDlgCfg(stream) || m_strSection.empty())
            return;
        WriteCfgRecord(m_pCfgConnection, CfgTable::view, m_strSection, static_cast<std::int32_t>(m_nUser), stream.get());
    } catch (...) {
        // A database error skips the write without a word; the dialog closes as it would.
    }
}

} // namespace qx::controls
