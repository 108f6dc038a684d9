#pragma once
// The interface under which automation objects (ADO's connections and recordsets among them) are
// handed around. Callers only query it for the object's real interfaces; late binding by name
// (GetIDsOfNames, Invoke) is not built, so the interface declares no methods of its own.

#include "platform/com/unknown.h"

struct IDispatch : IUnknown {
    static constexpr IID iid = qx::base::guid("{00020400-0000-0000-C000-000000000046}");
};
