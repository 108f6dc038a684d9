#pragma once
// The root of every COM-like interface. Interfaces are abstract classes whose virtual functions keep
// the slot order of their Windows originals; each names its identifier in a static member `iid`.

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

#include <cstdint>

using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;

struct IUnknown {
    static constexpr IID iid = qx::base::guid("{00000000-0000-0000-C000-000000000046}");

    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Objects die through Release, never through an interface pointer.
    ~IUnknown() = default;
};

inline constexpr IID IID_IUnknown = IUnknown::iid;

namespace qx::com {

// The identifier bound to an interface type (what `__uuidof` gives on Windows).
template <class Interface>
constexpr const IID& uuidOf()
{
    return Interface::iid;
}

} // namespace qx::com
