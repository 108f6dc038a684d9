#pragma once
// The dictionary hub: the other services and the administration view open a dictionary's list
// dialog through it, by the dictionary's number.

#include "interfaces/office.h"
#include "interfaces/services.h"
#include "platform/com/object.h"

namespace qx::dellora {

class CCoAdministracja : public qx::com::ObjectRoot, public IAdministracja, public IFlgView {
public:
    static constexpr CLSID clsid = CLSID_CoAdministracja;

    HRESULT put_IdSlownik(long dictionary) override;
    HRESULT GetWindow(QWidget** window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // Runs the list dialog of the dictionary; S_OK when it was closed with "Zamknij".
    HRESULT Create(IUnknown* parent, IFlgInstance* instance) override;

    long Dictionary() const { return m_nDictionary; }

protected:
    IUnknown* findInterface(REFIID iid) override;

private:
    long m_nDictionary = 0;
};

} // namespace qx::dellora
