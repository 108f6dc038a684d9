#pragma once
// The tabbed dialog of a record with much data: the property-dialog template over the object
// dialog. Its pages are object dialogs of their own bound to the same record, so an error the
// record reports for a control of any page is shown on that page; the apply saves the dialog's
// controls and every page shown into the record, then saves the record once.

#include "framework/plugin/object/objectdlg.h"
#include "framework/plugin/object/propertydlg.h"

namespace qx::flg {

class CFlgObjectPropertyPage : public CFlgPageT<CFlgObjectDlg> {
public:
    CFlgObjectPropertyPage(CComFlgObject* object, UINT templateId) : CFlgPageT(object, templateId, nullptr)
    {
        m_bIsPage = true;
    }
};

class CFlgObjectPropertyDlg : public CFlgPropertyDlgTempl<CFlgObjectDlg, CFlgObjectPropertyPage> {
public:
    CFlgObjectPropertyDlg(CComFlgObject* object, UINT templateId, QWidget* parent, int initialPage = 0,
                          int placeholderId = -1);

    // Nothing to save for a record only shown; otherwise the dialog and its pages into the record,
    // its validation (the page of the first error comes forward), then its save.
    bool HandleApply() override;
};

extern template class CFlgPropertyDlgTempl<CFlgObjectDlg, CFlgObjectPropertyPage>;

} // namespace qx::flg
