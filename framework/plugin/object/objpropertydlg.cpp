/*
 * Applies a tabbed record dialog: a record in one of the two read-only states is accepted
 * untouched, another goes through ApplyWithPages with the object's validation and error balloon
 * passed in as callbacks.
 */
#include "framework/plugin/object/objpropertydlg.h"

#include "framework/plugin/object/comflgobject.h"
#include "framework/plugin/object/propertydlg_impl.h"

namespace qx::flg {

CFlgObjectPropertyDlg::CFlgObjectPropertyDlg(CComFlgObject* object, UINT templateId, QWidget* parent, int initialPage,
                                             int placeholderId)
    : CFlgPropertyDlgTempl(PageSetup{initialPage, placeholderId}, object, templateId, parent)
{
}

bool CFlgObjectPropertyDlg::HandleApply()
{
    if (!m_pObject) return CFlgPropertyDlgTempl::HandleApply();
    const long state = m_pObject->State();
    if (state == FLG_STATE_NONE || state == FLG_STATE_LOADED) return true;
    try {
        return ApplyWithPages([this] { return ValidateForApply(); }, [this](HRESULT hr) { ShowObjectError(hr); });
    } catch (const qx::base::Error&) {
        return false;
    }
}

// The header declares the dialog template extern, so its users link against the instantiation made
// here.
template class CFlgPageT<CFlgObjectDlg>;
template class CFlgPropertyDlgTempl<CFlgObjectDlg, CFlgObjectPropertyPage>;

} // namespace qx::flg
