#pragma once
// The bulk operations object: the four operation wizards behind their rights, the refresh of the
// clients' database statuses (after a log-in in the background, so the log-in never waits on a
// client's server) and the update of a client's record from its company database.

#include "interfaces/office.h"
#include "platform/com/object.h"
#include "plugins/clients/common/classes.h"

namespace qx::entara {

class CCoOperacjeQv : public com::Implements<IOperacjeQv> {
public:
    static constexpr CLSID clsid = kOperacjeQv.clsid;

    HRESULT DeklaracjeSkarbowe(IUnknown* instance, QWidget* parent) override;
    HRESULT DeklaracjeZUS(IUnknown* instance, QWidget* parent) override;
    HRESULT WydrukKPiR(IUnknown* instance, QWidget* parent) override;
    HRESULT ParametrySlowniki(IUnknown* instance, QWidget* parent) override;
    // Statuses alone run in the background (see WaitForStatusRefresh); with the clients' data, or
    // with no statuses (a walk of the list), the call returns after the last client. Either shows
    // "Aktualizacja danych" in the host's progress window with a step a client.
    HRESULT ZbiorczaAktualizacjaDanych(IUnknown* pInstance, VARIANT_BOOL bStatusyBD, VARIANT_BOOL bDaneKlienta,
                                       VARIANT_BOOL bTylkoAktywne) override;
    HRESULT AktualizacjaDanychKlienta(IUnknown* pInstance, const com::Variant& vId) override;
};

// Waits for a background status refresh to end; the services' refresh it announces arrives through
// the event loop of the main thread.
void WaitForStatusRefresh();

} // namespace qx::entara
