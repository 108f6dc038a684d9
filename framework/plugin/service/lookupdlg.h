#pragma once
// The dialog of a lookup: a list of rows from which the user picks. As a plain picker OK (or a
// double click) takes the current row and closes the dialog; with a receiver every pick goes to it
// at once and the dialog stays open until "Zamknij". Changes of the list's classes announced while
// the dialog runs refresh the list, or wait (once per class and kind) while the lookup's refresh is
// off or the dialog hidden.

#include "controls/dialogs/flgdialog.h"
#include "framework/plugin/service/lookup.h"
#include "controls/grid/recordlistcnt.h"

#include <QtCore/QPointer>

#include <memory>
#include <string>
#include <vector>

namespace qx::flg {

class CFlgLookupDlg : public qx::controls::CFlgDialog, public CFlgLookupDialogLink {
public:
    CFlgLookupDlg(CComFlgLookup* lookup, UINT templateId, QWidget* parent);
    ~CFlgLookupDlg() override;

    virtual void SetSelectText(const char* text);
    // Refreshes the list for a change of one of its classes (or of all, GUID_NULL).
    virtual void OnRefresh(REFGUID clsid, long kind, const qx::com::Variant& id);
    void FlushRefreshQueue() override;
    // The selection panel's parameters of the list; none by default.
    virtual const char* GetSelectParams() { return nullptr; }
    // Hands the current row to the lookup; false without one or when the lookup refused it.
    virtual bool AddCurrentSelection();

    // A shown column: the field and its heading. The list's identifier is its rows' first field.
    using Column = qx::controls::CRecordListCnt::Column;
    // The list's placeholder control.
    virtual int ListControlId() const = 0;
    // The list, made in place of the placeholder: by default the rows of ListRows under
    // ListColumns. A lookup whose list the user arranges (columns, widths and order kept under its
    // section) makes a configured list of the grid kit instead. Null when it cannot be shown.
    virtual qx::controls::CListCnt* CreateList();
    // The columns of the default list and where its rows come from (read at the start and at every
    // refresh).
    virtual std::vector<Column> ListColumns() { return {}; }
    virtual std::shared_ptr<qx::ado::Recordset> ListRows() { return nullptr; }

    // CFlgLookupDialogLink
    void RefreshOrQueue(REFGUID clsid, long kind, const qx::com::Variant& id) override;
    QWidget* DialogWindow() override { return isCreated() ? this : nullptr; }

    void HandleOK() override;
    void OnRefreshDlg() override;

    // The list, made with the dialog's window and gone with it; null outside.
    qx::controls::CListCnt* List() const { return m_pList.data(); }
    // The list read again, standing on the same record where it still has it.
    void RefreshList();
    const std::string& SelectText() const { return m_strSelect; }
    bool RefreshPending() const { return m_bRefreshPending; }

    std::vector<CLSID> m_arrWatched;

protected:
    bool onInitDialog() override;
    void SubclassControls() override;

    CComFlgLookup* m_pLookup;
    // The dialog's window owns its controls and deletes them when it goes.
    QPointer<qx::controls::CListCnt> m_pList;
    std::string m_strSelect;

private:
    struct Pending {
        CLSID clsid;
        long kind;
        qx::com::Variant id;
    };
    bool m_bRefreshPending = false;
    std::vector<Pending> m_arrPending;
};

} // namespace qx::flg
