#pragma once
// The process-wide interface table: an interface registered under a cookie can be taken back, with a
// reference of its own, from any thread until the cookie is revoked. The host registers its instance
// object here and keeps the cookie where plug-ins can read it, instead of handing out a raw pointer.
// Cookies are never 0 and never reused within a run, so a stale cookie cannot reach another object.

#include "platform/com/unknown.h"

struct IGlobalInterfaceTable : IUnknown {
    static constexpr IID iid = qx::base::guid("{00000146-0000-0000-C000-000000000046}");

    virtual HRESULT RegisterInterfaceInGlobal(IUnknown* object, REFIID iid, DWORD* cookie) = 0;
    virtual HRESULT RevokeInterfaceFromGlobal(DWORD cookie) = 0;
    virtual HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID iid, void** object) = 0;
};

// The class whose every instance is the one table of the process.
inline constexpr CLSID CLSID_StdGlobalInterfaceTable = qx::base::guid("{00000323-0000-0000-C000-000000000046}");

namespace qx::com {

// The table itself; it lives as long as the process, so no reference is needed to use it.
IGlobalInterfaceTable& interfaceTable();

} // namespace qx::com
