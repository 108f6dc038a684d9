#pragma once
// Creating objects by class: the class identifier (CLSID) or the ProgID finds a class registered from
// code or named in a plug-in manifest; its class object (IClassFactory) makes the instance.
//
// Failures: REGDB_E_CLASSNOTREG for a class nobody registered, CO_E_CLASSSTRING for an unknown ProgID
// or malformed "{...}" text, CO_E_DLLNOTFOUND / CO_E_ERRORINDLL for a plug-in library that is missing,
// cannot be loaded or lacks its entry; the thread's error information then says which and why.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

#include <string_view>

namespace qx::com {

HRESULT getClassObject(REFCLSID clsid, REFIID iid, void** object);
// Aggregation is not supported: a non-null `outer` gives CLASS_E_NOAGGREGATION from the factories here.
HRESULT createInstance(REFCLSID clsid, IUnknown* outer, REFIID iid, void** object);

// ProgIDs are compared without case.
HRESULT clsidFromProgId(std::string_view progId, CLSID* clsid);
// Accepts the "{...}" text of a class identifier or a ProgID.
HRESULT clsidFromString(std::string_view text, CLSID* clsid);
// The class's first ProgID; REGDB_E_CLASSNOTREG when the class is unknown or has none.
HRESULT progIdFromClsid(REFCLSID clsid, Bstr* progId);

// Unloads the plug-in libraries whose DllCanUnloadNow answers S_OK.
void freeUnusedLibraries();

} // namespace qx::com
