/*
 * Opens the list dialog of one dictionary on behalf of a COM client. put_IdSlownik has to come
 * before Create, which passes the remembered number to the dialog; without it the number is 0.
 */
#include "plugins/dictionaries/dialogs/administracja.h"

#include "platform/com/com_error.h"
#include "plugins/dictionaries/dialogs/slownikdlg.h"

namespace qx::dellora {

IUnknown* CCoAdministracja::findInterface(REFIID iid)
{
    using qx::com::AnsweredBy;
    return qx::com::interfaceFromMap<IAdministracja, IFlgView, AnsweredBy<IFlgWnd, IFlgView>,
                                     AnsweredBy<IOleWindow, IFlgView>>(this, iid);
}

HRESULT CCoAdministracja::put_IdSlownik(long dictionary)
{
    m_nDictionary = dictionary;
    return S_OK;
}

HRESULT CCoAdministracja::GetWindow(QWidget** window)
{
    if (!window) return E_INVALIDARG;
    *window = nullptr;
    return S_OK;
}

HRESULT CCoAdministracja::Create(IUnknown* parent, IFlgInstance* instance)
{
    if (!instance) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        QWidget* owner = nullptr;
        // The parent is optional, and one without IOleWindow leaves owner null as well.
        if (parent) {
            qx::com::ComPtr<IOleWindow> window;
            if (SUCCEEDED(parent->QueryInterface(IOleWindow::iid, window.putVoid())) && window) window->GetWindow(&owner);
        }
        CSlownikDlg dialog(instance, m_nDictionary, owner);
        // Closing with anything but IDOK gives S_FALSE, which still passes a SUCCEEDED test.
        return dialog.DoModal() == IDOK ? S_OK : S_FALSE;
    });
}

} // namespace qx::dellora
