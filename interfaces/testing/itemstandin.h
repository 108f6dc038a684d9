#pragma once
// A data object for tests and pictures: every call of its life cycle and of its dialogs answers
// E_NOTIMPL, so that a stand-in overrides only the calls its case is about.

#include "interfaces/data.h"
#include "interfaces/services.h"
#include "platform/com/object.h"

namespace qx::interfaces::testing {

class ItemStandIn : public com::Implements<IFlgItem, IFlgItemView> {
public:
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT New(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT Load(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT NewCopy(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    // Edit and Delete each exist in two forms, one for the life cycle and one for the dialogs.
    // Overriding one form in a derived class hides the other from calls made through that class,
    // though both stay reachable through the interfaces.
    HRESULT Edit() override { return E_NOTIMPL; }
    HRESULT EndEdit() override { return E_NOTIMPL; }
    HRESULT Save() override { return E_NOTIMPL; }
    HRESULT Validate() override { return E_NOTIMPL; }
    HRESULT Delete(IUnknown*, const com::Variant&) override { return E_NOTIMPL; }
    // The count is left unwritten, so it means nothing unless the call is overridden.
    HRESULT GetErrorCount(long*) override { return E_NOTIMPL; }
    HRESULT GetErrorText(long, com::Bstr*) override { return E_NOTIMPL; }
    // E_NOTIMPL is a failure code, unlike S_FALSE, so a caller testing with SUCCEEDED takes it for
    // a refusal.
    HRESULT CanEdit() override { return E_NOTIMPL; }
    HRESULT CanDelete() override { return E_NOTIMPL; }
    HRESULT SetUseTransaction(long) override { return E_NOTIMPL; }
    HRESULT SetLockWhileEditing(long) override { return E_NOTIMPL; }
    HRESULT SetCheckRights(long) override { return E_NOTIMPL; }
    HRESULT SetCallerValue(long) override { return E_NOTIMPL; }
    HRESULT GetCallerValue(long*) override { return E_NOTIMPL; }

    HRESULT GetWindow(QWidget**) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Show(IUnknown*, IFlgInstance*) override { return E_NOTIMPL; }
    HRESULT Edit(IUnknown*, IFlgInstance*) override { return E_NOTIMPL; }
    HRESULT Delete(IUnknown*, IFlgInstance*) override { return E_NOTIMPL; }
    HRESULT Print(IUnknown*, IFlgInstance*) override { return E_NOTIMPL; }
};

} // namespace qx::interfaces::testing
