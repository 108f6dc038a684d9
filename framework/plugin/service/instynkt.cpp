/*
 * Runs a type-ahead search over the host's database. Init takes the connection from the host and
 * makes one recordset, Find fills it with the statement the derived class builds, and GetRecordset
 * hands it out wrapped as a COM object. Init has to come first: Find and GetRecordset answer
 * E_POINTER without the recordset. Each search closes and refills that same recordset.
 */
#include "framework/plugin/service/instynkt.h"

#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"

namespace qx::flg {

// Typed "abc" becomes "abc%"; empty text becomes "%" alone, which matches every value but NULL.
std::string likePrefixPattern(std::string_view text)
{
    return std::string(text) + "%";
}

IUnknown* CComFlgInstynkt::findInterface(REFIID iid)
{
    return qx::com::interfaceFromMap<IFlgInstynkt, qx::com::AnsweredBy<IFlgList, IFlgInstynkt>, ISupportErrorInfo>(this, iid);
}

HRESULT CComFlgInstynkt::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == IFlgList::iid || iid == IFlgInstynkt::iid ? S_OK : S_FALSE;
}

HRESULT CComFlgInstynkt::GetRecordset(IDispatch** recordset)
{
    if (!recordset) return E_INVALIDARG;
    *recordset = nullptr;
    if (!m_pRecordset) return E_POINTER;
    *recordset = qx::ado::wrapRecordset(m_pRecordset).detach();
    return S_OK;
}

HRESULT CComFlgInstynkt::Init(IUnknown* host, const qx::com::Variant& parameters)
{
    if (!host) return E_INVALIDARG;
    return qx::com::guarded([&] {
        m_varParameters = parameters;
        m_pHost = host;
        m_pConnection.reset();
        // A host holding no connection yet is taken as it is: the search fails when it runs.
        m_pConnection = qx::interfaces::OfficeConnection(m_pHost.get());
        if (!m_pRecordset) m_pRecordset = qx::ado::Recordset::create();
    });
}

HRESULT CComFlgInstynkt::Find(const char* text, long maxRows)
{
    if (!m_pRecordset) return E_POINTER;
    return qx::com::guarded([&] {
        // ADO refuses to open a recordset that is already open, so the earlier result is closed
        // first.
        if (m_pRecordset->state() == qx::ado::adStateOpen) m_pRecordset->close();
        m_pRecordset->setCursorLocation(qx::ado::adUseClient);
        const FlgQuery query = BuildQuery(text ? text : "", maxRows);
        const auto command = boundCommand(m_pConnection, query.sql, query.inputs);
        m_pRecordset->open(*command, qx::ado::adOpenKeyset, qx::ado::adLockReadOnly);
        // Only a client-side cursor holds its rows itself and can be cut off from the connection,
        // so adUseClient must be set before open.
        m_pRecordset->setActiveConnection(nullptr);
    });
}

} // namespace qx::flg
