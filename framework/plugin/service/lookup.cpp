/*
 * Collects the rows a user picks in a modal dialog into one in-memory recordset. Select stores the
 * caller's instance and prepares the recordset; Create runs the dialog, which calls AddPickedRow
 * for a pick; GetRecordset hands the result out. Select comes before Create, because it opens the
 * recordset that AddPickedRow writes to. The result belongs to the object and gathers picks across
 * runs, while the receiver is taken anew by each Create.
 */
#include "framework/plugin/service/lookup.h"

#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"

#include <algorithm>

namespace qx::flg {

using qx::com::Variant;

CComFlgLookup::CComFlgLookup() : m_pResult(qx::ado::Recordset::create()) {}

CComFlgLookup::~CComFlgLookup() = default;

IUnknown* CComFlgLookup::findInterface(REFIID iid)
{
    using qx::com::AnsweredBy;
    return qx::com::interfaceFromMap<ISupportErrorInfo, IFlgLookup, AnsweredBy<IFlgList, IFlgLookup>, IFlgView,
                                     AnsweredBy<IFlgWnd, IFlgView>, AnsweredBy<IOleWindow, IFlgView>, IFlgRefresh>(this,
                                                                                                                 iid);
}

HRESULT CComFlgLookup::InterfaceSupportsErrorInfo(REFIID iid)
{
    return std::find(m_arrErrorIids.begin(), m_arrErrorIids.end(), iid) != m_arrErrorIids.end() ? S_OK : S_FALSE;
}

HRESULT CComFlgLookup::GetRecordset(IDispatch** recordset)
{
    if (!recordset) return E_INVALIDARG;
    *recordset = qx::ado::wrapRecordset(m_pResult).detach();
    return S_OK;
}

void CComFlgLookup::PrepareResult()
{
    // Earlier picks stay: a lookup keeps its result across runs.
    if (m_pResult->state() == qx::ado::adStateOpen) return;
    // ADO accepts new fields only while the recordset is closed, so a class's own fields must be
    // in before open. Opened without a command or connection, the recordset lives in memory alone.
    m_pResult->fields().append("ID", qx::ado::adInteger, 4, qx::ado::adFldUpdatable);
    m_pResult->fields().append("Nazwa", qx::ado::adVarChar, 256, qx::ado::adFldUpdatable);
    AddResultFields(*m_pResult);
    m_pResult->open();
}

HRESULT CComFlgLookup::Select(IUnknown* instance, const Variant& parameter)
{
    if (!instance) return E_INVALIDARG;
    m_pInstance = instance;
    m_pFlgInstance.reset();
    instance->QueryInterface(IFlgInstance::iid, m_pFlgInstance.putVoid());
    m_varParam = parameter;
    // A result that cannot be prepared shows at the first pick, which then fails.
    qx::com::guarded([&] { PrepareResult(); });
    return S_OK;
}

HRESULT CComFlgLookup::GetFilter(qx::com::Bstr* filter)
{
    if (!filter) return E_INVALIDARG;
    *filter = qx::com::Bstr(m_strFilter);
    return S_OK;
}

HRESULT CComFlgLookup::SetFilter(const char* filter)
{
    m_strFilter = filter ? filter : "";
    return S_OK;
}

HRESULT CComFlgLookup::GetWindow(QWidget** window)
{
    if (!window) return E_INVALIDARG;
    *window = m_pDlg ? m_pDlg->DialogWindow() : nullptr;
    return S_OK;
}

HRESULT CComFlgLookup::Create(IUnknown* parent, IFlgInstance*)
{
    return qx::com::guarded([&]() -> HRESULT {
        m_pTarget.reset();
        QWidget* window = nullptr;
        if (parent) {
            parent->QueryInterface(IFlgLookupTarget::iid, m_pTarget.putVoid());
            qx::com::ComPtr<IOleWindow> owner;
            if (SUCCEEDED(parent->QueryInterface(IOleWindow::iid, owner.putVoid()))) owner->GetWindow(&window);
        }
        const int result = RunDialog(window);
        m_pTarget.reset();
        // 1 is IDOK. A cancelled dialog, or the base RunDialog with its 0, gives S_FALSE, which is
        // still a success code, so a caller must compare with S_OK.
        return result == 1 ? S_OK : S_FALSE;
    });
}

HRESULT CComFlgLookup::Refresh(REFGUID clsid, long kind, const Variant& id)
{
    return qx::com::guarded([&] {
        if (m_pDlg) m_pDlg->RefreshOrQueue(clsid, kind, id);
    });
}

HRESULT CComFlgLookup::SetActive(BOOL active)
{
    const bool on = active != FALSE;
    // Only the change from off to on flushes the queue; a repeated TRUE does nothing.
    if (on == m_bActive) return S_OK;
    m_bActive = on;
    if (on && m_pDlg) return qx::com::guarded([&] { m_pDlg->FlushRefreshQueue(); });
    return S_OK;
}

bool CComFlgLookup::AddPickedRow(qx::ado::Recordset& source)
{
    try {
        const std::int32_t id = source.fields()[0].value().converted(VT_I4).get<VT_I4>();
        auto& result = *m_pResult;
        bool found = false;
        // ADO raises an error on moveFirst in an empty recordset, where bof and eof are both true.
        // The search runs onward from the current row, so it has to start at the first. With ids 5
        // and 7 present, a pick of 5 refills its row and a pick of 9 adds a third.
        if (!(result.bof() && result.eof())) {
            result.moveFirst();
            result.find("ID=" + std::to_string(id));
            found = !result.eof();
        }
        if (!found) {
            result.addNew();
            result.fields()["ID"].setValue(id);
            result.fields()["Nazwa"].setValue(Variant(""));
        }
        FillResultRow(source);
        if (!AcceptRow(source)) {
            // A refused row is dropped, or its old values restored, and still counts as handled:
            // false is kept for failures, which the dialog answers with a message.
            result.cancelUpdate();
            return true;
        }
        result.update();
        // The receiver gets the whole result, standing on the row just saved, so update must come
        // first.
        if (m_pTarget) m_pTarget->OnPicked(qx::ado::wrapRecordset(m_pResult).get());
        return true;
    } catch (const qx::base::Error&) {
        // A row half filled is no pick: the next pick's move would otherwise commit it.
        try {
            if (m_pResult && m_pResult->editMode() != qx::ado::adEditNone)
                m_pResult->cancelUpdate();
        } catch (const qx::base::Error&) {
            // the pick's own failure is the one that counts
        }
        return false;
    }
}

} // namespace qx::flg
