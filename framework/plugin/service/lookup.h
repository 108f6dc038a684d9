#pragma once
// The base of lookups: COM objects that let the user pick rows of a list in a modal dialog and hand
// the picks back as an in-memory recordset with the fields "ID" and "Nazwa" (and those a class adds).
// As a plain picker OK closes the dialog with the chosen row; with a receiver (a caller answering
// IFlgLookupTarget) every pick is handed over at once and the dialog stays open.

#include "interfaces/services.h"
#include "platform/ado/recordset.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"

#include <array>
#include <memory>
#include <string>

namespace qx::flg {

// What the lookup asks of its running dialog.
class CFlgLookupDialogLink {
public:
    virtual ~CFlgLookupDialogLink() = default;
    // Delivers a change notification now, or queues it (once per class and kind) while hidden.
    virtual void RefreshOrQueue(REFGUID clsid, long kind, const qx::com::Variant& id) = 0;
    virtual void FlushRefreshQueue() = 0;
    virtual QWidget* DialogWindow() = 0;
};

class CComFlgLookup : public qx::com::ObjectRoot,
                      public ISupportErrorInfo,
                      public IFlgLookup,
                      public IFlgView,
                      public IFlgRefresh {
public:
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
    // IFlgList, IFlgLookup
    HRESULT GetRecordset(IDispatch** recordset) override;
    HRESULT Select(IUnknown* instance, const qx::com::Variant& parameter) override;
    HRESULT GetFilter(qx::com::Bstr* filter) override;
    HRESULT SetFilter(const char* filter) override;
    // IFlgView
    HRESULT GetWindow(QWidget** window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Create(IUnknown* parent, IFlgInstance* unused) override;
    // IFlgRefresh
    HRESULT Refresh(REFGUID clsid, long kind, const qx::com::Variant& id) override;
    HRESULT SetActive(BOOL active) override;

    // Own operations of a lookup class.
    virtual void AddResultFields(qx::ado::Recordset&) {}
    virtual bool AcceptRow(qx::ado::Recordset&) { return true; }
    virtual void FillResultRow(qx::ado::Recordset& source) = 0;
    // Runs the lookup's dialog modally over `parent`; IDOK when a pick closed it.
    virtual int RunDialog(QWidget*) { return 0; }
    // Adds or refills the result row of the source's current row (its first field is the
    // identifier); false when that failed.
    virtual bool AddPickedRow(qx::ado::Recordset& source);

    // The running dialog registers itself here for its run.
    void SetDialog(CFlgLookupDialogLink* dialog) { m_pDlg = dialog; }
    bool HasTarget() const { return static_cast<bool>(m_pTarget); }
    bool IsRefreshActive() const { return m_bActive; }
    IFlgInstance* Instance() const { return m_pFlgInstance.get(); }
    const std::string& Filter() const { return m_strFilter; }
    std::shared_ptr<qx::ado::Recordset> Result() const { return m_pResult; }

protected:
    CComFlgLookup();
    ~CComFlgLookup() override;
    // A lookup class answers its own interface first, then calls this.
    IUnknown* findInterface(REFIID iid) override;

private:
    void PrepareResult();

    qx::com::ComPtr<IUnknown> m_pInstance;
    qx::com::ComPtr<IFlgLookupTarget> m_pTarget;
    std::shared_ptr<qx::ado::Recordset> m_pResult;
    qx::com::Variant m_varParam;
    qx::com::ComPtr<IFlgInstance> m_pFlgInstance;
    CFlgLookupDialogLink* m_pDlg = nullptr;
    std::string m_strFilter;
    bool m_bActive = true;
    // The interfaces whose failures carry rich error information.
    const std::array<IID, 3> m_arrErrorIids{IFlgLookup::iid, IFlgView::iid, IFlgList::iid};
};

} // namespace qx::flg
